#include "engine/backup_restore.h"

#include "engine/area_file.h"
#include "engine/rebuild.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

namespace {

[[noreturn]] void Refuse(const std::string& why) {
  throw platform::ProgramExit{1, platform::VisibleText(why)};
}

AreaBytes ReadWhole(platform::RecordFile file) {
  const auto size = static_cast<std::size_t>(file.SizeInRecords());
  AreaBytes bytes(size);
  if (size > 0) file.Read(0, bytes);
  file.Close();
  return bytes;
}

}  // namespace

// Only a regular file of the name is a backup, as for the editors' start: a link in
// its place is never read through.
AreaBytes ReadBackupGeneration(const AreaKind& kind, int generation) {
  const std::string name = BackupFileName(kind, generation);
  if (!platform::IsRegularFile(name)) Refuse("no backup " + name + " (no plain file of that name)");
  platform::RecordFile file = platform::RecordFile::OpenForReading(name, 1);
  const auto largest = static_cast<std::int64_t>(kind.recordSize) * (kMaxAreas + 1);
  if (file.SizeInRecords() > largest) Refuse(name + " is larger than any area file");
  return ReadWhole(std::move(file));
}

AreaBytes ReadAreaFileBytes(const AreaKind& kind) {
  return ReadWhole(platform::RecordFile::OpenForReading(kind.areaFile, 1));
}

RestoreOutcome RestoreBackupGeneration(const AreaKind& kind, int generation, bool dryRun) {
  const AreaBytes chosen = ReadBackupGeneration(kind, generation);
  // An area file that is gone (deleted by mistake) is made again from the backup.
  const bool areaFileThere = platform::NameTaken(kind.areaFile);
  const AreaBytes present = areaFileThere ? ReadAreaFileBytes(kind) : AreaBytes{};
  RestoreOutcome outcome{DiffAreaContents(kind, present, chosen), areaFileThere,
                         areaFileThere && present == chosen, false};
  if (dryRun || outcome.alreadyHeld) return outcome;
  platform::RetiredFiles retired;
  const std::span<const std::uint8_t> presentFile[] = {present};
  if (areaFileThere) KeepAsNewestBackup(kind, presentFile, retired);
  ReplaceAreaFile(kind, chosen);
  outcome.written = true;
  return outcome;
}

}  // namespace zorvan::engine
