#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/area_file.h"
#include "model/command_outcome.h"
#include "model/editor.h"
#include "model/rebuild.h"
#include "platform/file_lock.h"
#include "platform/replacement_file.h"

namespace zorvan::engine {

// Every write of an area file, and of its backups, is made here, for the editor and
// the command line alike. The editor keeps the file as it found it as the newest
// backup when it starts; the command line keeps what each write replaces.

// The command line's write of content it read puts the records, and behind them the
// bytes of an incomplete last record, in place of the area file in one rename
// (platform::ReplacementFile): the area file is at every moment the old content or
// the new. For a symbolic link, the file it leads to is replaced. A failure ends the
// program with the run-time error and leaves the area file as it was. Just before the rename,
// the lock (when one is held) must still hold the lock file under its name and the
// file must be as it was read (asRead; result.known is what asRead knows); else the
// command ends with exit code 1, nothing written. Then asRead becomes the newest
// backup (KeepAsNewestBackup), so the generations move only once the new content is
// on disk and `restore` takes the command back; what that returns.
int ReplaceReadAreaFile(const AreaKind& kind, const AreaFileContent& asRead,
                        const AreaFileContent& result, platform::ExclusiveLock* lock);
// The same for a restore, with no content in the program: the new content is the
// whole of the open file `content` (a backup generation), copied by the system, and
// the area file as read, open at `asRead`, becomes the newest backup
// (KeepFileAsNewestBackup). Without an area file, ReplaceAreaFileWithCopy makes it.
int ReplaceReadAreaFileWithCopy(const AreaKind& kind, KnownAreaFile known,
                                const platform::RecordFile& asRead,
                                const platform::RecordFile& content, bool newestDiffers,
                                platform::ExclusiveLock* lock);
void ReplaceAreaFileWithCopy(const AreaKind& kind, const platform::RecordFile& content);

// The same replacement for the running editor's commands: the records in their new
// order, then the tail the editor's buffer read. The old file is held in the
// editor's retired files, for the key loop to let go once the result is shown. The
// last look at the file may stop it, nothing written; an editor that reads the file
// read only refuses, and says why.
[[nodiscard]] FileCheck ReplaceAreaFile(Editor& editor, const NewAreaOrder& order);

// The backups, newest first: the kind's backup file (generation 0), then the same name
// ending in 1 to 9. The oldest falls away when a new one is made.
inline constexpr int kBackupGenerations = 10;
std::string BackupFileName(const AreaKind& kind, int generation);
// Makes the file's pieces, one after the other, the newest backup, the older ones
// moved down, unless the newest already holds them; a generation that falls away is
// held in `retired`. The generation the moves ended in (those before it are now one
// step older, it is the oldest's when that fell away), or -1 when nothing was written.
int KeepAsNewestBackup(const AreaKind& kind, std::span<const std::span<const std::uint8_t>> file,
                       platform::RetiredFiles& retired);
// The same for the whole of the open file, the area file as read, the caller having
// just looked that the name still leads to it unchanged: it becomes the backup by a
// second name of its own where the directory allows, else by a copy the system makes.
// With newestDiffers, the newest backup is known not to hold it, and is not read.
int KeepFileAsNewestBackup(const AreaKind& kind, const platform::RecordFile& file,
                           bool newestDiffers, platform::RetiredFiles& retired);
// Copies the area file to the kind's backup when the newest
// backup does not already hold it; the older backups move one generation down first.
[[nodiscard]] FileCheck BackUpAreaFile(Editor& editor);

}  // namespace zorvan::engine
