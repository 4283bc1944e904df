#include "platform/command_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error_stop.h"
#include "platform/files.h"

namespace zorvan::platform {

namespace {

[[noreturn]] void CannotRead(const std::string& path, const std::string& why) {
  throw ProgramExit{1, VisibleText("cannot read " + path + ": " + why)};
}

}  // namespace

std::optional<std::string> EnterDirectory(const std::string& path) {
  if (chdir(path.c_str()) == 0) return std::nullopt;
  // errno is copied first, since building the string may change it.
  const int error = errno;
  return std::string(std::strerror(error));
}

InputPieces::InputPieces(std::string path, std::size_t largest)
    : path_(std::move(path)),
      fd_(path_ == "-" ? STDIN_FILENO
                       : open(FollowedPath(path_).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)),
      block_(std::size_t{1} << 16),
      largest_(largest) {
  if (fd_ < 0) {
    const int error = errno;
    CannotRead(path_, std::strerror(error));
  }
  try {
    first_ = ReadPiece();
  } catch (...) {
    if (fd_ != STDIN_FILENO) close(fd_);
    throw;
  }
}

InputPieces::~InputPieces() {
  if (fd_ != STDIN_FILENO) close(fd_);
}

std::string_view InputPieces::Next() {
  // For an empty input first_ is empty too, but ended_ is already set, so no second read follows.
  if (!first_.empty()) return std::exchange(first_, {});
  return ended_ ? std::string_view() : ReadPiece();
}

std::string_view InputPieces::ReadPiece() {
  for (;;) {
    const ssize_t got = read(fd_, block_.data(), block_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      CannotRead(path_, std::strerror(error));
    }
    ended_ = got == 0;
    total_ += static_cast<std::size_t>(got);
    if (total_ > largest_) {
      CannotRead(path_, "larger than the most areas take (" + std::to_string(largest_) + " bytes)");
    }
    return {block_.data(), static_cast<std::size_t>(got)};
  }
}

std::string WholeInput(BytePieces& pieces) {
  std::string content;
  for (std::string_view piece; !(piece = pieces.Next()).empty();) content.append(piece);
  return content;
}

}  // namespace zorvan::platform
