#pragma once

#include <sys/resource.h>

#include <functional>

namespace zorvan::testing {

// Runs a command that must end with the run-time error stop and gives its code (the
// message checked to name it); 0, and a failure, when the command ends normally.
int StopCodeOf(const std::function<void()>& command);

// While it lives, files may grow to this many bytes only and a write beyond that
// comes up short, as on a full file system.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int);
};

}  // namespace zorvan::testing
