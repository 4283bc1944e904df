#include "model/area_file.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "model/area_file_watch.h"
#include "model/rebuild.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/replacement_file.h"

namespace zorvan::engine {

using platform::RecordFile;
using Piece = std::span<const std::uint8_t>;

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

std::string AreaName(const AreaKind& kind, std::span<const std::uint8_t> record) {
  return ReadTextField(record, *kind.name);
}

int LastAreaIndex(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  const auto count = file.SizeInRecords();
  file.Close();
  RefuseMoreAreasThanAnEditorTakes(kind, count);
  return static_cast<int>(count) - 1;
}

void RefuseMoreAreasThanAnEditorTakes(const AreaKind& kind, std::int64_t areas) {
  if (areas <= kMaxAreas) return;
  throw platform::ProgramExit{1, kind.areaFile + " holds " + std::to_string(areas) +
                                     " areas; at most " + std::to_string(kMaxAreas) +
                                     " can be edited."};
}

FileCheck ReadCurrentArea(Editor& editor) {
  std::optional<RecordFile> file = OpenKnownAreaFile(editor);
  if (!file) return FileChanged();
  file->Read(editor.cursorIndex, editor.current);
  file->Close();
  return std::nullopt;
}

// One record changed is a rebuild like any other: the file is the old content or the
// new one at every moment, and on disk once the editor shows the change.
FileCheck WriteCurrentArea(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  if (FileCheck stop = ReadKnownAreaFile(editor)) return stop;
  if (editor.cursorIndex >= editor.wholeFile.count()) return FileChanged();
  const auto records = editor.wholeFile.records();
  std::ranges::copy(editor.current, RecordAt(kind, records, editor.cursorIndex).begin());
  NewAreaOrder order(kind);
  order.Add(records);
  return ReplaceAreaFile(editor, order);
}

std::optional<AreaBytes> ReadKnownAreas(const Editor& editor, int first, int count) {
  AreaBytes records(static_cast<std::size_t>(count) * editor.kind->recordSize);
  std::optional<RecordFile> file = OpenKnownAreaFile(editor);
  if (!file) return std::nullopt;
  if (count > 0) file->Read(first, records);
  file->Close();
  return records;
}

AreaBytes ReadAllAreas(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  RefuseMoreAreasThanAnEditorTakes(kind, file.SizeInRecords());
  AreaBytes records(static_cast<std::size_t>(file.SizeInRecords()) * kind.recordSize);
  if (!records.empty()) file.Read(0, records);
  file.Close();
  return records;
}

// A file another program writes while it is read is read again.
AreaFileContent ReadAreaFileContent(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, 1);
  for (;;) {
    const platform::FileIdentity before = platform::IdentityOf(file.descriptor(), file.name());
    const auto size = static_cast<std::size_t>(before.size);
    RefuseMoreAreasThanAnEditorTakes(kind, static_cast<std::int64_t>(size / kind.recordSize));
    const std::size_t whole = size - size % kind.recordSize;
    AreaFileContent content;
    content.records.resize(whole);
    content.tail.resize(size - whole);
    if (whole > 0) file.Read(0, content.records);
    if (size > whole) file.Read(static_cast<std::int64_t>(whole), content.tail);
    if (platform::IdentityOf(file.descriptor(), file.name()) == before) {
      file.Close();
      content.known = KnownContent(before, content.records, content.tail);
      return content;
    }
  }
}

std::string BackupFileName(const AreaKind& kind, int generation) {
  if (generation == 0) return kind.backupFile;
  return kind.backupFile.substr(0, kind.backupFile.size() - 1) + std::to_string(generation);
}

namespace {

// Whether the bytes are those of the file's pieces, laid one after the other, from
// `at` on.
bool PiecesHoldAt(std::span<const Piece> file, std::size_t at, std::span<const std::uint8_t> bytes) {
  for (const Piece& part : file) {
    if (bytes.empty()) break;
    if (at >= part.size()) {
      at -= part.size();
      continue;
    }
    const std::size_t shared = std::min(part.size() - at, bytes.size());
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<long>(shared),
                    part.begin() + static_cast<long>(at))) {
      return false;
    }
    bytes = bytes.subspan(shared);
    at = 0;
  }
  return bytes.empty();
}

// Only a regular file of that name counts as a backup; a link or anything else in
// its place is replaced, never read through. A backup of another size differs
// without a read. It is compared a large piece at a time, so that no second copy of
// the file is made for the comparison, the last piece first: areas added or changed
// at the end of the list show there.
bool NewestBackupHolds(const AreaKind& kind, std::span<const Piece> file) {
  const std::string newest = BackupFileName(kind, 0);
  if (!platform::IsRegularFile(newest)) return false;
  RecordFile backup = RecordFile::OpenForReading(newest, 1);
  std::size_t size = 0;
  for (const Piece& part : file) size += part.size();
  if (backup.SizeInRecords() != static_cast<std::int64_t>(size)) return false;
  if (size == 0) return true;
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t pieces = (size + kPiece - 1) / kPiece;
  std::unique_ptr<std::uint8_t[]> held(new std::uint8_t[std::min(size, kPiece)]);
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t piece = i == 0 ? pieces - 1 : i - 1;
    const std::size_t at = piece * kPiece;
    const std::span<std::uint8_t> bytes(held.get(), std::min(kPiece, size - at));
    backup.Read(static_cast<std::int64_t>(at), bytes);
    if (!PiecesHoldAt(file, at, bytes)) return false;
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
void WriteNewBackupGeneration(const AreaKind& kind, std::span<const Piece> file,
                              platform::RetiredFiles& retired) {
  platform::ReplacementFile backup(kind.backupFile, platform::LinkRule::kReplaceTheLink,
                                   platform::RealFileName(kind.areaFile));
  backup.AppendPieces(file);
  backup.Flush();
  const int fill = FirstGenerationToFill(kind);
  if (fill == kBackupGenerations - 1) retired.Hold(BackupFileName(kind, fill));
  for (int generation = fill; generation > 0; --generation) {
    platform::RenameIfPresent(BackupFileName(kind, generation - 1),
                              BackupFileName(kind, generation));
  }
  backup.Commit(&retired);
}

}  // namespace

void KeepAsNewestBackup(const AreaKind& kind, std::span<const Piece> file,
                        platform::RetiredFiles& retired) {
  if (!NewestBackupHolds(kind, file)) WriteNewBackupGeneration(kind, file, retired);
}

// The backup is the whole-file buffer's first read, which faults its pages in for
// the commands that follow. It holds every byte of the file, those of an incomplete
// last record too, so that copying it back gives the file as it was.
FileCheck BackUpAreaFile(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  if (FileCheck stop = ReadKnownAreaFile(editor)) return stop;
  const auto records = editor.wholeFile.records();
  const Piece file[] = {records, editor.wholeFile.tail()};
  KeepAsNewestBackup(kind, file, editor.retiredFiles);
  if (!records.empty()) {
    std::copy(records.begin(), records.begin() + static_cast<long>(kind.recordSize),
              editor.current.begin());
  }
  return std::nullopt;
}

}  // namespace zorvan::engine
