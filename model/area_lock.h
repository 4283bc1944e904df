#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/area_kind.h"
#include "platform/file_lock.h"

namespace zorvan::engine {

// The exit code of a program refused because another holds the area file: EX_TEMPFAIL,
// "try again later", which a script tells from bad input (1) and wrong usage (2).
inline constexpr int kFileBusy = 75;

// One editor, or one command that writes, per area file at a time: the lock lies
// beside the file a link leads to, so two directories linking one file share it, and
// its name stays while rebuilds replace the area file. While another holds it, the
// program is refused with one line and kFileBusy before it touches a file.
std::unique_ptr<platform::ExclusiveLock> LockAreaFile(const AreaKind& kind);

// Why the area file, or the directory the lock and the backups go to, or a lock file
// there, cannot be written by this user (the system's words: "Permission denied",
// "Read-only file system"; "MESSAGES.ZLK: Permission denied" for the lock file); empty
// when all can.
std::string WhyAreaFileIsReadOnly(const AreaKind& kind);

// Before a write: nothing while the lock still holds the lock file under its name (a
// removed or replaced one is taken again when nobody else holds it), else the
// one-line message that another program edits the file now and nothing was written.
std::optional<std::string> LockLost(platform::ExclusiveLock& lock, const AreaKind& kind);
// The same for the command line: a lost lock ends the command with kFileBusy.
// Without a lock (a dry run), nothing.
void RequireLockBeforeWriting(platform::ExclusiveLock* lock, const AreaKind& kind);

}  // namespace zorvan::engine
