#include "model/backup_restore.h"

#include <utility>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/area_store.h"
#include "model/rebuild.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/write_watch.h"

namespace zorvan::engine {

namespace {

[[noreturn]] void Refuse(const std::string& why) {
  throw platform::ProgramExit{1, platform::VisibleText(why)};
}

AreaBytes ReadWhole(const platform::RecordFile& file) {
  const auto size = static_cast<std::size_t>(file.SizeInRecords());
  AreaBytes bytes(size);
  if (size > 0) file.Read(0, bytes);
  return bytes;
}

// Where a generation lies once the moves that ended in movesEnded are made: the
// generations before it one step older, the one there (only ever the oldest, when
// all are there) gone, those behind a gap where they were.
int GenerationAfterMoves(int generation, int movesEnded) {
  if (movesEnded < 0 || generation > movesEnded) return generation;
  return generation < movesEnded ? generation + 1 : -1;
}

// Only a regular file of the name is a backup, as for the editors' start: a link in
// its place is never read through.
platform::RecordFile OpenBackupGeneration(const AreaKind& kind, int generation) {
  const std::string name = BackupFileName(kind, generation);
  if (!platform::IsRegularFile(name)) Refuse("no backup " + name + " (no plain file of that name)");
  platform::RecordFile file = platform::RecordFile::OpenForReading(name, 1);
  if (file.SizeInRecords() > static_cast<std::int64_t>(LargestAreaFileSize(kind))) {
    Refuse(name + " is larger than any area file");
  }
  return file;
}

}  // namespace

AreaBytes ReadBackupGeneration(const AreaKind& kind, int generation) {
  return ReadWhole(OpenBackupGeneration(kind, generation));
}

AreaBytes ReadAreaFileBytes(const AreaKind& kind) {
  AreaFileContent content = ReadAreaFileContent(kind);
  content.records.insert(content.records.end(), content.tail.begin(), content.tail.end());
  return std::move(content.records);
}

namespace {

// The area file open as it was read for the comparison with the generation, and
// what tells that state from any later one; read again when it changed meanwhile.
struct AreaFileAsRead {
  platform::RecordFile file;
  KnownAreaFile known;
  AreaDiff changes;
};

AreaFileAsRead CompareAreaFileWith(const AreaKind& kind, const platform::RecordFile& generation) {
  for (;;) {
    platform::RecordFile file = platform::RecordFile::OpenForReading(kind.areaFile, 1);
    auto watch = platform::WriteWatch::On(file.descriptor(), file.name());
    const platform::FileIdentity before = platform::IdentityOf(file.descriptor(), file.name());
    PartsOfAreaFile(kind, before.size);  // a file of too many areas is refused unread
    AreaDiff changes = DiffAreaFiles(kind, file, generation);
    KnownAreaFile known = KnownFileContent(before, file, std::move(watch));
    if (platform::IdentityOf(file.descriptor(), file.name()) == before) {
      return {std::move(file), std::move(known), std::move(changes)};
    }
  }
}

}  // namespace

// Neither content is held: the comparison reads both files in pieces (and holds only
// the areas between their equal ends), and the system copies the generation's bytes.
RestoreOutcome RestoreBackupGeneration(const AreaKind& kind, int generation, bool dryRun,
                                       platform::ExclusiveLock* lock) {
  const platform::RecordFile chosen = OpenBackupGeneration(kind, generation);
  // An area file that is gone (deleted by mistake) is made again from the backup.
  if (!platform::NameTaken(kind.areaFile)) {
    RestoreOutcome outcome{DiffAreaContents(kind, {}, ReadWhole(chosen)),
                           false, false, false, generation};
    if (dryRun) return outcome;
    ReplaceAreaFileWithCopy(kind, chosen);
    outcome.written = true;
    return outcome;
  }
  AreaFileAsRead present = CompareAreaFileWith(kind, chosen);
  RestoreOutcome outcome{std::move(present.changes), true, false, false};
  outcome.alreadyHeld = outcome.changes.sameBytes;
  if (dryRun || outcome.alreadyHeld) return outcome;
  // The newest generation, when it is the one restored, differs from the file.
  const int movesEnded = ReplaceReadAreaFileWithCopy(kind, std::move(present.known), present.file,
                                                     chosen, generation == 0, lock);
  outcome.restoredNow = GenerationAfterMoves(generation, movesEnded);
  outcome.written = true;
  return outcome;
}

}  // namespace zorvan::engine
