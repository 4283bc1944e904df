#include "engine/area_file.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/replacement_file.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

using platform::RecordFile;

std::span<std::uint8_t> RecordAt(const AreaKind& kind, std::span<std::uint8_t> records, int index) {
  return records.subspan(static_cast<std::size_t>(index) * kind.recordSize, kind.recordSize);
}

std::span<const std::uint8_t> RecordAt(const AreaKind& kind, std::span<const std::uint8_t> records,
                                       int index) {
  return records.subspan(static_cast<std::size_t>(index) * kind.recordSize, kind.recordSize);
}

int RecordCount(const AreaKind& kind, std::span<const std::uint8_t> records) {
  return static_cast<int>(records.size() / kind.recordSize);
}

int LastAreaIndex(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  auto count = file.SizeInRecords();
  file.Close();
  return static_cast<int>(count) - 1;
}

void ReadCurrentArea(Editor& editor) {
  RecordFile file = RecordFile::Open(editor.kind->areaFile, editor.kind->recordSize);
  file.Read(editor.cursorIndex, editor.current);
  file.Close();
}

void WriteCurrentArea(Editor& editor) {
  editor.wholeFile.Forget();
  RecordFile file = RecordFile::Open(editor.kind->areaFile, editor.kind->recordSize);
  file.Write(editor.cursorIndex, editor.current);
  file.Close();
}

AreaBytes ReadAreas(const AreaKind& kind, int first, int count) {
  AreaBytes records(static_cast<std::size_t>(count) * kind.recordSize);
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  if (count > 0) file.Read(first, records);
  file.Close();
  return records;
}

AreaBytes ReadAllAreas(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  AreaBytes records(static_cast<std::size_t>(file.SizeInRecords()) * kind.recordSize);
  if (!records.empty()) file.Read(0, records);
  file.Close();
  return records;
}

AreaFileContent ReadAreaFileContent(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, 1);
  const auto size = static_cast<std::size_t>(file.SizeInRecords());
  const std::size_t whole = size - size % kind.recordSize;
  AreaFileContent content;
  content.records.resize(whole);
  content.tail.resize(size - whole);
  if (whole > 0) file.Read(0, content.records);
  if (size > whole) file.Read(static_cast<std::int64_t>(whole), content.tail);
  file.Close();
  return content;
}

std::string BackupFileName(const AreaKind& kind, int generation) {
  if (generation == 0) return kind.backupFile;
  return kind.backupFile.substr(0, kind.backupFile.size() - 1) + std::to_string(generation);
}

namespace {

// Only a regular file of that name counts as a backup; a link or anything else in
// its place is replaced, never read through. A backup of another size differs
// without a read. It is compared a large piece at a time, so that no second copy of
// the file is made for the comparison, the last piece first: areas added or changed
// at the end of the list show there.
bool NewestBackupHolds(const AreaKind& kind, std::span<const std::uint8_t> records) {
  const std::string newest = BackupFileName(kind, 0);
  if (!platform::IsRegularFile(newest)) return false;
  RecordFile backup = RecordFile::OpenForReading(newest, 1);
  if (backup.SizeInRecords() != static_cast<std::int64_t>(records.size())) return false;
  if (records.empty()) return true;
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t pieces = (records.size() + kPiece - 1) / kPiece;
  std::unique_ptr<std::uint8_t[]> held(new std::uint8_t[std::min(records.size(), kPiece)]);
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t piece = i == 0 ? pieces - 1 : i - 1;
    const auto expected = records.subspan(piece * kPiece).first(
        std::min(kPiece, records.size() - piece * kPiece));
    backup.Read(static_cast<std::int64_t>(piece * kPiece), {held.get(), expected.size()});
    if (!std::equal(expected.begin(), expected.end(), held.get())) return false;
  }
  backup.Close();
  return true;
}

// The generation the move down ends in: the first one missing, which a start stopped
// between two moves leaves, else the oldest, which falls away.
int FirstGenerationToFill(const AreaKind& kind) {
  int generation = 0;
  while (generation < kBackupGenerations - 1 &&
         platform::NameTaken(BackupFileName(kind, generation))) {
    ++generation;
  }
  return generation;
}

// The new backup is complete and flushed before the generations move, and every move
// is a rename, so a failure at any step loses no generation. Only the generations
// before a gap move: the next start fills it rather than pushing it down the chain.
// A backup is as private or as shared as the area file it copies. The oldest
// generation, when the moves drop it, is held for the editor to let go after the
// list shows.
void WriteNewBackupGeneration(Editor& editor, std::span<const std::uint8_t> records) {
  const AreaKind& kind = *editor.kind;
  platform::ReplacementFile backup(kind.backupFile, platform::LinkRule::kReplaceTheLink,
                                   platform::RealFileName(kind.areaFile));
  backup.Append(records);
  backup.Flush();
  const int fill = FirstGenerationToFill(kind);
  if (fill == kBackupGenerations - 1) editor.retiredFiles.Hold(BackupFileName(kind, fill));
  for (int generation = fill; generation > 0; --generation) {
    platform::RenameIfPresent(BackupFileName(kind, generation - 1),
                              BackupFileName(kind, generation));
  }
  backup.Commit(&editor.retiredFiles);
}

}  // namespace

// The backup is the whole-file buffer's first read, which faults its pages in for
// the commands that follow.
void BackUpAreaFile(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  toolkit::PushScreen();
  toolkit::ShowWaitNotice("Backing up areas ! Please wait ...");
  editor.wholeFile.Read(kind);
  const auto records = editor.wholeFile.records();
  if (!NewestBackupHolds(kind, records)) WriteNewBackupGeneration(editor, records);
  if (!records.empty()) {
    std::copy(records.begin(), records.begin() + static_cast<long>(kind.recordSize),
              editor.current.begin());
  }
  toolkit::PopScreen();
}

}  // namespace zorvan::engine
