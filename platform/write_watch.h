#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/file_identity.h"

namespace zorvan::platform {

// Tells whether anyone has written to a file since the watch was set, at the cost of
// one system call and no look at its content: a change notification (inotify) on the
// file itself, whatever name it comes to have, and the file held open, so that its
// identity is always that of the file watched. All watches share one notification
// instance for the life of the process: closing one waits for the system to retire
// it, which can take many milliseconds.
class WriteWatch {
 public:
  // Watches the file open at fd from now on; none where the system gives no watch
  // (too many watches, no inotify), for the caller to compare content instead.
  static std::shared_ptr<WriteWatch> On(int fd, const std::string& name);
  ~WriteWatch();
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;

  // True once the file has been written or truncated since the watch was set, or
  // the watch can no longer tell (lost events, the file system gone).
  bool Written();
  // The watched file as it is now.
  FileIdentity Identity() const;

 private:
  WriteWatch(int file, int watch, std::uint64_t eventsBefore, std::string name)
      : file_(file), watch_(watch), eventsBefore_(eventsBefore), name_(std::move(name)) {}

  int file_;
  int watch_;  // the watch descriptor, shared by the watches of one file
  std::uint64_t eventsBefore_;  // the file's events when this watch was set
  std::string name_;
};

}  // namespace zorvan::platform
