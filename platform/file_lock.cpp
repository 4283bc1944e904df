#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/error_stop.h"
#include "platform/replacement_file.h"

namespace zorvan::platform {

namespace {

[[noreturn]] void StopOnLockFile(int error, const std::string& path) {
  RuntimeErrorStop(error, "lock " + path);
}

// O_NONBLOCK: a FIFO planted under the name must not make the open wait.
int OpenLockFile(const std::string& path, const std::string& attributesFrom) {
  constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | kFlags | O_CREAT | O_EXCL, 0666);
  if (fd >= 0 && !attributesFrom.empty()) TakeOverAttributes(fd, attributesFrom, path);
  if (fd < 0 && errno == EEXIST) fd = OpenToLock(path, kFlags);
  if (fd < 0) {
    const int error = errno;
    StopOnLockFile(error, path);
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    StopOnLockFile(kNotARegularFile, path);
  }
  return fd;
}

// The process /proc/locks names as holding a whole-file lock on the file open at fd.
pid_t FindLockHolder(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return 0;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; waiting locks have "->".
    if (line.find("->") != std::string::npos) continue;
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    pid_t pid = 0;
    if (fields >> number >> kind >> mode >> access >> pid >> device && kind == "FLOCK" &&
        device == wanted) {
      return pid;
    }
  }
  return 0;
}

}  // namespace

int OpenToLock(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDWR | flags);
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  return ::open(path.c_str(), O_RDONLY | flags);
}

ExclusiveLock::ExclusiveLock(const std::string& path, const std::string& attributesFrom)
    : fd_(OpenLockFile(path, attributesFrom)) {
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    held_ = true;
    return;
  }
  const int error = errno;
  if (error != EWOULDBLOCK) StopOnLockFile(error, path);
  holder_ = FindLockHolder(fd_);
}

ExclusiveLock::~ExclusiveLock() { ::close(fd_); }

std::string ProgramNameOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace zorvan::platform
