#include "model/backup_restore.h"

#include <algorithm>

#include "model/area_file.h"
#include "model/area_store.h"
#include "model/rebuild.h"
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

// Where a generation lies once the moves that ended in movesEnded are made: the
// generations before it one step older, the one there (only ever the oldest, when
// all are there) gone, those behind a gap where they were.
int GenerationAfterMoves(int generation, int movesEnded) {
  if (movesEnded < 0 || generation > movesEnded) return generation;
  return generation < movesEnded ? generation + 1 : -1;
}

}  // namespace

// Only a regular file of the name is a backup, as for the editors' start: a link in
// its place is never read through.
AreaBytes ReadBackupGeneration(const AreaKind& kind, int generation) {
  const std::string name = BackupFileName(kind, generation);
  if (!platform::IsRegularFile(name)) Refuse("no backup " + name + " (no plain file of that name)");
  platform::RecordFile file = platform::RecordFile::OpenForReading(name, 1);
  if (file.SizeInRecords() > static_cast<std::int64_t>(LargestAreaFileSize(kind))) {
    Refuse(name + " is larger than any area file");
  }
  return ReadWhole(std::move(file));
}

AreaBytes ReadAreaFileBytes(const AreaKind& kind) {
  AreaFileContent content = ReadAreaFileContent(kind);
  content.records.insert(content.records.end(), content.tail.begin(), content.tail.end());
  return std::move(content.records);
}

// Two contents are held, the backup and the area file, and no copy of either: the
// backup's records are what is written.
RestoreOutcome RestoreBackupGeneration(const AreaKind& kind, int generation, bool dryRun,
                                       platform::ExclusiveLock* lock) {
  AreaBytes chosen = ReadBackupGeneration(kind, generation);
  // An area file that is gone (deleted by mistake) is made again from the backup.
  const bool areaFileThere = platform::NameTaken(kind.areaFile);
  const AreaFileContent present = areaFileThere ? ReadAreaFileContent(kind) : AreaFileContent{};
  // Only a file with an incomplete last record is joined up for the comparison.
  AreaBytes joined;
  std::span<const std::uint8_t> presentBytes = present.records;
  if (!present.tail.empty()) {
    joined = present.records;
    joined.insert(joined.end(), present.tail.begin(), present.tail.end());
    presentBytes = joined;
  }
  RestoreOutcome outcome{DiffAreaContents(kind, presentBytes, chosen), areaFileThere,
                         areaFileThere && std::ranges::equal(presentBytes, chosen), false};
  AreaBytes().swap(joined);
  if (dryRun || outcome.alreadyHeld) return outcome;
  outcome.restoredNow = generation;
  if (!areaFileThere) {
    ReplaceAreaFile(kind, chosen);
  } else {
    // The generation written in place of the content just read, and only of that,
    // which becomes the newest backup.
    const std::size_t whole = chosen.size() - chosen.size() % kind.recordSize;
    AreaFileContent replacement{{}, AreaBytes(chosen.begin() + static_cast<long>(whole), chosen.end()),
                                present.known};
    chosen.resize(whole);
    replacement.records = std::move(chosen);
    outcome.restoredNow =
        GenerationAfterMoves(generation, ReplaceReadAreaFile(kind, present, replacement, lock));
  }
  outcome.written = true;
  return outcome;
}

}  // namespace zorvan::engine
