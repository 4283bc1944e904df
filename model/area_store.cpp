#include "model/area_store.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "model/area_file_watch.h"
#include "model/area_lock.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

using platform::RecordFile;
using Piece = std::span<const std::uint8_t>;

namespace {

// lastLook, when given, runs once the new content is on disk, just before the rename;
// what it stops keeps the old file, and the scratch file goes.
FileCheck ReplaceWithPieces(const AreaKind& kind, std::span<const std::span<const std::uint8_t>> pieces,
                            std::span<const std::uint8_t> tail, platform::RetiredFiles* retired,
                            const std::function<FileCheck()>& lastLook = nullptr) {
  platform::ReplacementFile file(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  file.AppendPieces(pieces);
  file.Append(tail);
  if (lastLook) {
    file.Flush();
    if (FileCheck stop = lastLook()) return stop;
  }
  file.Commit(retired);
  return std::nullopt;
}

}  // namespace

void ReplaceAreaFile(const AreaKind& kind, std::span<const std::uint8_t> records,
                     std::span<const std::uint8_t> tail) {
  ReplaceWithPieces(kind, {&records, 1}, tail, nullptr);
}

namespace {

[[noreturn]] void ChangedMeanwhile(const AreaKind& kind) {
  throw platform::ProgramExit{
      1, kind.areaFile + " was changed by another program meanwhile; nothing was written."};
}

// The last look of a command line's write: the file must still hold the content the
// command read, which becomes the newest backup. The command changed its own copy, so
// the backup is read from the file, the whole of it compared with what was read.
int KeepReadContentAsBackup(const AreaKind& kind, const KnownAreaFile& known) {
  const AreaFileContent there = ReadAreaFileContent(kind);
  if (there.known.identity != known.identity || there.known.contentHash != known.contentHash) {
    ChangedMeanwhile(kind);
  }
  const Piece file[] = {there.records, there.tail};
  platform::RetiredFiles retired;
  return KeepAsNewestBackup(kind, file, retired);
}

}  // namespace

// The command line's last look ends the command rather than stop the write.
int ReplaceReadAreaFile(const AreaKind& kind, const AreaFileContent& content,
                        platform::ExclusiveLock* lock) {
  const std::span<const std::uint8_t> records = content.records;
  int movesEnded = -1;
  ReplaceWithPieces(kind, {&records, 1}, content.tail, nullptr, [&] {
    RequireLockBeforeWriting(lock, kind);
    movesEnded = KeepReadContentAsBackup(kind, content.known);
    return FileCheck{};
  });
  return movesEnded;
}

// The last look at the area file comes once the new content is written and flushed,
// just before the rename, so that the moment another program's change could be lost
// in is as short as it can be.
FileCheck ReplaceAreaFile(Editor& editor, const NewAreaOrder& order) {
  // The buffer the order is gathered from may no longer hold the file once it is
  // replaced, so the searches read the file again.
  editor.wholeFile.Forget();
  if (!editor.readOnly.empty()) return RefuseToWrite(editor);
  const auto tail = editor.wholeFile.tail();
  editor.undo.BeforeWrite(*editor.kind);
  if (FileCheck stop = ReplaceWithPieces(*editor.kind, order.pieces(), tail, &editor.retiredFiles,
                                         [&] { return LastLookBeforeWrite(editor); })) {
    return stop;
  }
  NoteAreaFileWritten(editor, order.pieces(), tail);
  editor.findingsAsKnown.reset();
  if (editor.known.identity) editor.wholeFile.HoldWritten(order.pieces(), *editor.known.identity);
  editor.undo.AfterWrite();
  return std::nullopt;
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
int WriteNewBackupGeneration(const AreaKind& kind, std::span<const Piece> file,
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
  return fill;
}

}  // namespace

int KeepAsNewestBackup(const AreaKind& kind, std::span<const Piece> file,
                       platform::RetiredFiles& retired) {
  return NewestBackupHolds(kind, file) ? -1 : WriteNewBackupGeneration(kind, file, retired);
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
