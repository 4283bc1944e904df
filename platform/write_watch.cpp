#include "platform/write_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include <string>

namespace zorvan::platform {

// The watch is set through the descriptor's own entry in /proc, which leads to the
// open file and not to whatever a name leads to now.
std::shared_ptr<WriteWatch> WriteWatch::On(int fd, const std::string& name) {
  const int file = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (file < 0) return nullptr;
  const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  if (notify < 0 || inotify_add_watch(notify, self.c_str(), IN_MODIFY) < 0) {
    if (notify >= 0) ::close(notify);
    ::close(file);
    return nullptr;
  }
  return std::shared_ptr<WriteWatch>(new WriteWatch(file, notify, name));
}

WriteWatch::~WriteWatch() {
  ::close(notify_);
  ::close(file_);
}

// Only writes are asked for, so any event at all (a write, the watch dropped, the
// queue overflowed) means the file may no longer be what was written.
bool WriteWatch::Written() {
  if (written_) return true;
  alignas(inotify_event) char events[4096];
  const ssize_t got = ::read(notify_, events, sizeof events);
  written_ = got != 0 && !(got < 0 && errno == EAGAIN);
  return written_;
}

FileIdentity WriteWatch::Identity() const { return IdentityOf(file_, name_); }

}  // namespace zorvan::platform
