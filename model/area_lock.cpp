#include "model/area_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/replacement_file.h"

namespace zorvan::engine {

namespace {

std::string HeldBy(const platform::ExclusiveLock& lock) {
  const pid_t holder = lock.HolderId();
  if (holder <= 0) return " by another process";
  std::string by = " by process " + std::to_string(holder);
  const std::string program = platform::ProgramNameOf(holder);
  if (!program.empty()) by += " (" + program + ")";
  return by;
}

// The system's words for why this user may not write an existing path; nothing when
// it may, or when the path is missing.
std::optional<std::string> WhyNotWritable(const std::string& path) {
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return std::nullopt;
  const int error = errno;
  if (error == EACCES || error == EPERM || error == EROFS) return std::strerror(error);
  return std::nullopt;
}

// What a killed editor or command left beside the area file and the programs' own
// files, cleared once the lock says no editor of this file is at work.
void RemoveLeftScratchFiles(const AreaKind& kind, const std::string& areaFile) {
  const std::string beside = platform::DirectoryOf(areaFile);
  platform::RemoveAbandonedScratchFiles(beside);
  const std::string own = platform::DirectoryOf(platform::ResolveFileName(kind.backupFile));
  if (own != beside) platform::RemoveAbandonedScratchFiles(own);
}

}  // namespace

std::unique_ptr<platform::ExclusiveLock> LockAreaFile(const AreaKind& kind) {
  // A lock file made here is as shared as the area file, so every user who may edit
  // the file can take it.
  const std::string areaFile = platform::RealFileName(kind.areaFile);
  auto lock = std::make_unique<platform::ExclusiveLock>(
      platform::DirectoryOf(areaFile) + kind.lockFile, areaFile);
  if (lock->Held()) {
    RemoveLeftScratchFiles(kind, areaFile);
    return lock;
  }
  throw platform::ProgramExit{
      kFileBusy, platform::VisibleText(platform::ResolveFileName(kind.areaFile) + " is being edited" +
                               HeldBy(*lock) + "; it can be edited here once that has ended.")};
}

std::string WhyAreaFileIsReadOnly(const AreaKind& kind) {
  const std::string areaFile = platform::RealFileName(kind.areaFile);
  const std::string directory = platform::DirectoryOf(areaFile);
  for (const std::string& path : {areaFile, directory.empty() ? std::string(".") : directory}) {
    if (const auto why = WhyNotWritable(path)) return *why;
  }
  // A lock file another user left that this one may not write takes no lock: the
  // editor only shows, as where the area file cannot be written.
  const std::string lockFile = directory + kind.lockFile;
  if (const auto why = WhyNotWritable(lockFile)) return kind.lockFile + ": " + *why;
  return "";
}

std::optional<std::string> LockLost(platform::ExclusiveLock& lock, const AreaKind& kind) {
  if (lock.StillHeld()) return std::nullopt;
  return platform::VisibleText(platform::ResolveFileName(kind.areaFile) + " is now being edited" +
                               HeldBy(lock) + "; nothing was written.");
}

void RequireLockBeforeWriting(platform::ExclusiveLock* lock, const AreaKind& kind) {
  if (!lock) return;
  if (const auto lost = LockLost(*lock, kind)) throw platform::ProgramExit{kFileBusy, *lost};
}

}  // namespace zorvan::engine
