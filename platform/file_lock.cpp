#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/error_stop.h"
#include "platform/replacement_file.h"

namespace zorvan::platform {

namespace {

[[noreturn]] void StopOnLockFile(int error, const std::string& path) {
  RuntimeErrorStop(error, "lock " + path);
}

// O_NONBLOCK: a FIFO planted under the name must not make the open wait.
constexpr int kLockFileFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

int OpenLockFile(const std::string& path, const std::string& attributesFrom) {
  int fd = ::open(path.c_str(), O_RDWR | kLockFileFlags | O_CREAT | O_EXCL, 0666);
  if (fd >= 0 && !attributesFrom.empty()) TakeOverAttributes(fd, attributesFrom, path);
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDWR | kLockFileFlags);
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

struct flock WholeFile(short type) {
  struct flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}

// The type of the lock in the way of a write lock, F_UNLCK when there is none.
short LockInTheWay(int fd) {
  struct flock range = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_GETLK, &range) != 0) return F_UNLCK;
  return range.l_type;
}

// The process id a holder wrote into the lock file, when that process is alive.
pid_t HolderNamedIn(int fd) {
  char text[24] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  const long pid = std::strtol(text, nullptr, 10);
  if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return 0;
  return static_cast<pid_t>(pid);
}

void WriteHolder(int fd) {
  const std::string text = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int OpenToLock(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDWR | flags);
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  return ::open(path.c_str(), O_RDONLY | flags);
}

ExclusiveLock::ExclusiveLock(const std::string& path, const std::string& attributesFrom)
    : path_(path), attributesFrom_(attributesFrom) {
  Take();
  // A read lock is taken by someone who may only read the file, never by an editor:
  // a new lock file under the name leaves it behind.
  if (!held_ && LockInTheWay(fd_) == F_RDLCK && ::unlink(path_.c_str()) == 0) {
    ::close(fd_);
    Take();
  }
}

void ExclusiveLock::Take() {
  fd_ = OpenLockFile(path_, attributesFrom_);
  struct flock range = WholeFile(F_WRLCK);
  held_ = fcntl(fd_, F_OFD_SETLK, &range) == 0;
  holder_ = 0;
  if (held_) {
    WriteHolder(fd_);
    return;
  }
  const int error = errno;
  if (error != EAGAIN && error != EACCES) StopOnLockFile(error, path_);
  holder_ = HolderNamedIn(fd_);
}

bool ExclusiveLock::StillHeld() {
  struct stat named, locked;
  if (held_ && ::lstat(path_.c_str(), &named) == 0 && fstat(fd_, &locked) == 0 &&
      SameFile(named, locked)) {
    return true;
  }
  ::close(fd_);
  Take();
  return held_;
}

ExclusiveLock::~ExclusiveLock() { ::close(fd_); }

std::string ProgramNameOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace zorvan::platform
