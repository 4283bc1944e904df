#include "platform/write_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <unordered_map>

namespace zorvan::platform {

namespace {

// The process's one notification instance and its watches: one watch descriptor per
// file however many watches it has, and the events seen on each so far.
struct Watched {
  int watches = 0;
  std::uint64_t events = 0;
};

struct Notifications {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  std::unordered_map<int, Watched> files;
  std::uint64_t overflows = 0;

  // Takes the events waiting. Only writes are asked for, so any event at all (a
  // write, the watch dropped with its file system) counts; an overflowed queue
  // counts for every file.
  void Take() {
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t got = ::read(fd, events, sizeof events);
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & IN_Q_OVERFLOW) {
          ++overflows;
        } else if (const auto file = files.find(event->wd); file != files.end()) {
          ++file->second.events;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }
};

Notifications& TheNotifications() {
  static Notifications notifications;
  return notifications;
}

}  // namespace

// The watch is set through the descriptor's own entry in /proc, which leads to the
// open file and not to whatever a name leads to now. What came before it is taken
// first, so that an earlier write to the same file is not laid to this watch.
std::shared_ptr<WriteWatch> WriteWatch::On(int fd, const std::string& name) {
  Notifications& notifications = TheNotifications();
  if (notifications.fd < 0) return nullptr;
  const int file = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (file < 0) return nullptr;
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  const int watch = inotify_add_watch(notifications.fd, self.c_str(), IN_MODIFY);
  if (watch < 0) {
    ::close(file);
    return nullptr;
  }
  notifications.Take();
  Watched& watched = notifications.files[watch];
  ++watched.watches;
  return std::shared_ptr<WriteWatch>(
      new WriteWatch(file, watch, watched.events + notifications.overflows, name));
}

WriteWatch::~WriteWatch() {
  Notifications& notifications = TheNotifications();
  const auto watched = notifications.files.find(watch_);
  if (--watched->second.watches == 0) {
    notifications.files.erase(watched);
    inotify_rm_watch(notifications.fd, watch_);
  }
  ::close(file_);
}

bool WriteWatch::Written() {
  Notifications& notifications = TheNotifications();
  notifications.Take();
  return notifications.files[watch_].events + notifications.overflows != eventsBefore_;
}

FileIdentity WriteWatch::Identity() const { return IdentityOf(file_, name_); }

}  // namespace zorvan::platform
