#include "engine/area_lock.h"

#include <string>

#include "platform/error_stop.h"
#include "platform/files.h"

namespace zorvan::engine {

std::unique_ptr<platform::ExclusiveLock> LockAreaFile(const AreaKind& kind) {
  // A lock file made here is as shared as the area file, so every user who may edit
  // the file can take it.
  const std::string areaFile = platform::RealFileName(kind.areaFile);
  auto lock = std::make_unique<platform::ExclusiveLock>(
      platform::DirectoryOf(areaFile) + kind.lockFile, areaFile);
  if (lock->Held()) return lock;
  const pid_t holder = lock->HolderId();
  std::string by = " by another process";
  if (holder > 0) {
    by = " by process " + std::to_string(holder);
    const std::string program = platform::ProgramNameOf(holder);
    if (!program.empty()) by += " (" + program + ")";
  }
  throw platform::ProgramExit{
      1, platform::VisibleText(platform::ResolveFileName(kind.areaFile) + " is being edited" + by +
                               "; it can be edited here once that has ended.")};
}

}  // namespace zorvan::engine
