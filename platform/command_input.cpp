#include "platform/command_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_stop.h"

namespace zorvan::platform {

namespace {

[[noreturn]] void CannotRead(const std::string& path, const std::string& why) {
  throw ProgramExit{1, VisibleText("cannot read " + path + ": " + why)};
}

class InputDescriptor {
 public:
  explicit InputDescriptor(const std::string& path)
      : fd_(path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC)), owned_(path != "-") {}
  ~InputDescriptor() {
    if (owned_ && fd_ >= 0) close(fd_);
  }
  InputDescriptor(const InputDescriptor&) = delete;
  InputDescriptor& operator=(const InputDescriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

}  // namespace

std::optional<std::string> EnterDirectory(const std::string& path) {
  if (chdir(path.c_str()) == 0) return std::nullopt;
  const int error = errno;
  return std::string(std::strerror(error));
}

std::string ReadInputFile(const std::string& path) {
  const InputDescriptor input(path);
  if (input.fd() < 0) {
    const int error = errno;
    CannotRead(path, std::strerror(error));
  }
  std::string content;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = read(input.fd(), block, sizeof block);
    if (got == 0) return content;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      CannotRead(path, std::strerror(error));
    }
    if (content.size() + static_cast<std::size_t>(got) > kLargestInput) {
      CannotRead(path, "larger than " + std::to_string(kLargestInput >> 20) + " MiB");
    }
    content.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace zorvan::platform
