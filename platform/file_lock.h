#pragma once

#include <sys/types.h>

#include <string>

namespace zorvan::platform {

// An exclusive lock on a lock file, held while the object lives: a write lock on the
// whole file (an open-file-description lock, F_OFD_SETLK), which only a descriptor
// open for writing can take, so a user who may merely read the lock file can take no
// lock that keeps an editor out. The system drops it when the process ends, however
// it ends, so a crashed program leaves nothing to clear by hand. The holder writes
// its process id into the lock file, for the refusal of the next one to name it.
class ExclusiveLock {
 public:
  // Opens the lock file for writing, creating it exclusively when it is missing and
  // never through a symbolic link, and takes the lock if no other open file holds
  // it. A lock file it creates takes the permission bits (as root also the owner
  // and group) of the file attributesFrom names, so that everyone who may edit that
  // file may lock it; without one, its mode comes from the umask. A read lock in the
  // way is no editor's: that lock file is replaced by a new one, which is locked.
  // A failure to open ends the program with the run-time error stop.
  explicit ExclusiveLock(const std::string& path, const std::string& attributesFrom = "");
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  bool Held() const { return held_; }
  // When not held: the process that holds the lock, 0 when it cannot be told.
  pid_t HolderId() const { return holder_; }

  // Before a write: true when the lock file under the name is still the one locked.
  // One removed or replaced meanwhile is re-created (or opened) and locked again
  // when nobody else holds it; false when another does (HolderId names it).
  bool StillHeld();

 private:
  void Take();

  std::string path_;
  std::string attributesFrom_;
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
