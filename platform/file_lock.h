#pragma once

#include <sys/types.h>

#include <string>

namespace zorvan::platform {

// An exclusive advisory lock (flock) on a lock file, held while the object lives.
// The system drops it when the process ends, however it ends, so a crashed program
// leaves nothing to clear by hand. The lock file stays where it is: its name, not
// its content, is what programs agree on, and it is never written.
class ExclusiveLock {
 public:
  // Opens the lock file, creating it exclusively when it is missing and never through
  // a symbolic link, and takes the lock if no other open file holds it. A lock file
  // it creates takes the permission bits (as root also the owner and group) of the
  // file attributesFrom names, so that everyone who may edit that file may lock it;
  // without one, its mode comes from the umask. A failure to open ends the program
  // with the run-time error stop.
  explicit ExclusiveLock(const std::string& path, const std::string& attributesFrom = "");
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  bool Held() const { return held_; }
  // When not held: the process that holds the lock, 0 when it cannot be told (the
  // holder on another machine of a network file system).
  pid_t HolderId() const { return holder_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  pid_t holder_ = 0;
};

// Opens a file to take a flock on it: for reading and writing, since a network file
// system grants an exclusive lock only on a file open for writing; read-only where
// it may not be written (a lock file another user made, a read-only mount), which
// serves the local file systems. flags are added to the access mode.
int OpenToLock(const std::string& path, int flags);

// The program name of a process ("zorma"), "" when it cannot be read.
std::string ProgramNameOf(pid_t pid);

}  // namespace zorvan::platform
