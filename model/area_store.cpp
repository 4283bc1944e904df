#include "model/area_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/area_file_watch.h"
#include "model/area_lock.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

using platform::RecordFile;
using Piece = std::span<const std::uint8_t>;

namespace {

using Pieces = std::span<const Piece>;

platform::ContentHash HashOf(Pieces pieces, Piece tail) {
  platform::ContentHash hash;
  for (const auto& piece : pieces) hash.Add(piece);
  hash.Add(tail);
  return hash;
}

// How many bytes at the front and at the back the new content has in common with
// the old, the two never overlapping in either.
struct CommonEnds {
  std::size_t front = 0;
  std::size_t back = 0;
};

// How many of the first `length` bytes of a and b agree, from the front or, with
// `fromBack`, from the back: compared a page at a time (memcmp is many times a loop
// over bytes), the page that differs then byte by byte.
std::size_t AgreeingBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t length,
                          bool fromBack) {
  constexpr std::size_t kPage = 4096;
  std::size_t agree = 0;
  while (agree < length) {
    const std::size_t part = std::min(kPage, length - agree);
    const std::size_t at = fromBack ? length - agree - part : agree;
    if (std::memcmp(a + at, b + at, part) == 0) {
      agree += part;
      continue;
    }
    for (std::size_t i = 0; i < part; ++i) {
      const std::size_t byte = fromBack ? at + part - 1 - i : at + i;
      if (a[byte] != b[byte]) return agree + i;
    }
  }
  return agree;
}

CommonEnds CommonEndsOf(Pieces pieces, Piece old) {
  std::size_t total = 0;
  for (const auto& piece : pieces) total += piece.size();
  CommonEnds ends;
  for (const auto& piece : pieces) {
    const std::size_t length = std::min(piece.size(), old.size() - ends.front);
    const std::size_t agree = AgreeingBytes(piece.data(), old.data() + ends.front, length, false);
    ends.front += agree;
    if (agree != piece.size()) break;
  }
  const std::size_t room = std::min(total, old.size()) - ends.front;
  for (auto piece = pieces.rbegin(); piece != pieces.rend() && ends.back < room; ++piece) {
    const std::size_t length = std::min(piece->size(), room - ends.back);
    const std::size_t agree =
        AgreeingBytes(piece->data() + piece->size() - length,
                      old.data() + old.size() - ends.back - length, length, true);
    ends.back += agree;
    if (agree != piece->size()) break;
  }
  return ends;
}

// The pieces' bytes from `from` to `to`, as pieces.
std::vector<Piece> PiecesBetween(Pieces pieces, std::size_t from, std::size_t to) {
  std::vector<Piece> between;
  std::size_t at = 0;
  for (const auto& piece : pieces) {
    const std::size_t start = std::max(from, at);
    const std::size_t end = std::min(to, at + piece.size());
    if (start < end) between.push_back(piece.subspan(start - at, end - start));
    at += piece.size();
  }
  return between;
}

// The records, where the file system shares blocks and the old records are known:
// what the new file has in common with the old at its front and its back is shared
// with the old file, and only the rest written.
bool AppendSharingWithOld(platform::ReplacementFile& file, const AreaKind& kind, Pieces pieces,
                          Piece old) {
  const RecordFile oldFile = RecordFile::OpenForReading(kind.areaFile, 1);
  if (!platform::MayShareBlocks(oldFile.descriptor()) ||
      oldFile.SizeInRecords() != static_cast<std::int64_t>(old.size())) {
    return false;
  }
  std::size_t total = 0;
  for (const auto& piece : pieces) total += piece.size();
  const CommonEnds ends = CommonEndsOf(pieces, old);
  file.AppendShared(old.first(ends.front), oldFile.descriptor(), 0);
  file.AppendPieces(PiecesBetween(pieces, ends.front, total - ends.back));
  file.AppendShared(old.last(ends.back), oldFile.descriptor(),
                    static_cast<std::int64_t>(old.size() - ends.back));
  return true;
}

// lastLook, when given, runs once the new content is on disk, just before the rename;
// what it stops keeps the old file, and the scratch file goes. hash, when given,
// takes the content as it is written; oldRecords, when known, lets the file share
// the blocks the new content has in common with them.
FileCheck ReplaceWithPieces(const AreaKind& kind, Pieces pieces, Piece tail,
                            platform::RetiredFiles* retired,
                            const std::function<FileCheck(platform::ReplacementFile&)>& lastLook = nullptr,
                            platform::ContentHash* hash = nullptr,
                            std::optional<Piece> oldRecords = std::nullopt) {
  platform::ReplacementFile file(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  if (hash) file.HashWhatIsAppended(*hash);
  if (!oldRecords || !tail.empty() || !AppendSharingWithOld(file, kind, pieces, *oldRecords)) {
    file.AppendPieces(pieces);
  }
  file.Append(tail);
  if (lastLook) {
    file.Flush();
    if (FileCheck stop = lastLook(file)) return stop;
  }
  file.Commit(retired);
  return std::nullopt;
}

}  // namespace

namespace {

[[noreturn]] void ChangedMeanwhile(const AreaKind& kind) {
  throw platform::ProgramExit{
      1, kind.areaFile + " was changed by another program meanwhile; nothing was written."};
}

// The command line's last look ends the command rather than stop the write.
void RequireStillAsRead(const AreaKind& kind, KnownAreaFile& known, platform::ExclusiveLock* lock) {
  RequireLockBeforeWriting(lock, kind);
  if (!StillAsKnown(known, kind)) ChangedMeanwhile(kind);
}

}  // namespace

int ReplaceReadAreaFile(const AreaKind& kind, const AreaFileContent& asRead,
                        const AreaFileContent& result, platform::ExclusiveLock* lock) {
  const Piece records = result.records;
  const Piece asReadFile[] = {asRead.records, asRead.tail};
  KnownAreaFile known = asRead.known;
  platform::RetiredFiles retired;
  int movesEnded = -1;
  ReplaceWithPieces(kind, {&records, 1}, result.tail, nullptr, [&](platform::ReplacementFile&) {
    RequireStillAsRead(kind, known, lock);
    movesEnded = KeepAsNewestBackup(kind, asReadFile, retired);
    return FileCheck{};
  });
  return movesEnded;
}

void ReplaceAreaFileWithCopy(const AreaKind& kind, const RecordFile& content) {
  platform::ReplacementFile file(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  file.AppendCopyOf(content, 0, content.SizeInRecords());
  file.Commit();
}

int ReplaceReadAreaFileWithCopy(const AreaKind& kind, KnownAreaFile known,
                                const RecordFile& asRead, const RecordFile& content,
                                bool newestDiffers, platform::ExclusiveLock* lock) {
  platform::RetiredFiles retired;
  platform::ReplacementFile file(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  file.AppendCopyOf(content, 0, content.SizeInRecords());
  file.Flush();
  RequireStillAsRead(kind, known, lock);
  const int movesEnded = KeepFileAsNewestBackup(kind, asRead, newestDiffers, retired);
  file.Commit();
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
  // A scattered order is gathered once, where the buffer then takes it from.
  const std::optional<Piece> gathered = editor.wholeFile.GatheredIfScattered(order.pieces());
  const std::span<const Piece> pieces = gathered ? std::span(&*gathered, 1) : order.pieces();
  const auto tail = editor.wholeFile.tail();
  editor.undo.BeforeWrite(*editor.kind);
  platform::ContentHash hash;
  // Where the file last written could be watched, this one will be too, and the hash
  // is not taken while writing; should the watch fail, the last look takes it.
  platform::ContentHash* const hashWhileWriting = editor.known.watch ? nullptr : &hash;
  std::shared_ptr<platform::WriteWatch> watch;
  const auto lastLook = [&](platform::ReplacementFile& file) -> FileCheck {
    if (FileCheck stop = LastLookBeforeWrite(editor)) return stop;
    watch = platform::WriteWatch::On(file.descriptor(), editor.kind->areaFile);
    if (!watch && !(hashWhileWriting && file.hashHoldsAll())) hash = HashOf(pieces, tail);
    return std::nullopt;
  };
  if (FileCheck stop = ReplaceWithPieces(*editor.kind, pieces, tail, &editor.retiredFiles,
                                         lastLook, hashWhileWriting, editor.undo.RecordsNow())) {
    return stop;
  }
  NoteAreaFileWritten(editor, hash.Value(), std::move(watch));
  if (editor.known.identity) editor.wholeFile.HoldWritten(pieces, *editor.known.identity);
  editor.undo.AfterWrite();
  return std::nullopt;
}

std::string BackupFileName(const AreaKind& kind, int generation) {
  if (generation == 0) return kind.backupFile;
  return kind.backupFile.substr(0, kind.backupFile.size() - 1) + std::to_string(generation);
}

namespace {

constexpr std::size_t kComparedPiece = std::size_t{1} << 20;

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

// Whether the bytes at `at` are those of the file the newest backup should hold.
using HoldsAt = std::function<bool(std::size_t at, std::span<const std::uint8_t> bytes)>;

// Only a regular file of that name counts as a backup; a link or anything else in
// its place is replaced, never read through. A backup of another size differs
// without a read. It is compared a large piece at a time, so that no second copy of
// the file is made for the comparison, the last piece first: areas added or changed
// at the end of the list show there.
bool NewestBackupHolds(const AreaKind& kind, std::size_t size, const HoldsAt& holdsAt) {
  const std::string newest = BackupFileName(kind, 0);
  if (!platform::IsRegularFile(newest)) return false;
  RecordFile backup = RecordFile::OpenForReading(newest, 1);
  if (backup.SizeInRecords() != static_cast<std::int64_t>(size)) return false;
  if (size == 0) return true;
  const std::size_t pieces = (size + kComparedPiece - 1) / kComparedPiece;
  std::unique_ptr<std::uint8_t[]> held(new std::uint8_t[std::min(size, kComparedPiece)]);
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t piece = i == 0 ? pieces - 1 : i - 1;
    const std::size_t at = piece * kComparedPiece;
    const std::span<std::uint8_t> bytes(held.get(), std::min(kComparedPiece, size - at));
    backup.Read(static_cast<std::int64_t>(at), bytes);
    if (!holdsAt(at, bytes)) return false;
  }
  backup.Close();
  return true;
}

// The same for a file, read a piece at a time beside the backup's.
bool NewestBackupHoldsFile(const AreaKind& kind, const RecordFile& file, std::size_t size) {
  AreaBytes own(std::min(size, kComparedPiece));
  return NewestBackupHolds(kind, size, [&](std::size_t at, Piece bytes) {
    const std::span<std::uint8_t> part = std::span(own).first(bytes.size());
    file.Read(static_cast<std::int64_t>(at), part);
    return std::ranges::equal(part, bytes);
  });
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

// The new backup, complete and flushed by the caller before the generations move, is
// renamed into place, and every move is a rename, so a failure at any step loses no
// generation. Only the generations before a gap move: the next start fills it rather
// than pushing it down the chain. The oldest generation, when the moves drop it, is
// held for the editor to let go after the list shows. The generation the moves
// ended in.
template <class NewBackup>
int PutNewBackupGenerationInPlace(const AreaKind& kind, NewBackup& backup,
                                  platform::RetiredFiles& retired) {
  const int fill = FirstGenerationToFill(kind);
  if (fill == kBackupGenerations - 1) retired.Hold(BackupFileName(kind, fill));
  for (int generation = fill; generation > 0; --generation) {
    platform::RenameIfPresent(BackupFileName(kind, generation - 1),
                              BackupFileName(kind, generation));
  }
  backup.Commit(&retired);
  return fill;
}

// A backup is as private or as shared as the area file it copies.
platform::ReplacementFile NewBackupFile(const AreaKind& kind) {
  return platform::ReplacementFile(kind.backupFile, platform::LinkRule::kReplaceTheLink,
                                   platform::RealFileName(kind.areaFile));
}

}  // namespace

int KeepAsNewestBackup(const AreaKind& kind, std::span<const Piece> file,
                       platform::RetiredFiles& retired) {
  std::size_t size = 0;
  for (const Piece& part : file) size += part.size();
  const auto holdsAt = [file](std::size_t at, Piece bytes) {
    return PiecesHoldAt(file, at, bytes);
  };
  if (NewestBackupHolds(kind, size, holdsAt)) return -1;
  platform::ReplacementFile backup = NewBackupFile(kind);
  backup.AppendPieces(file);
  backup.Flush();
  return PutNewBackupGenerationInPlace(kind, backup, retired);
}

// The file as read is the very file the name holds (the caller looked just before),
// so a second name for it is the backup, which then keeps the area file's rights and
// owner; where the directory gives no such name, its bytes are copied by the system.
int KeepFileAsNewestBackup(const AreaKind& kind, const RecordFile& file, bool newestDiffers,
                           platform::RetiredFiles& retired) {
  const auto size = static_cast<std::size_t>(file.SizeInRecords());
  if (!newestDiffers && NewestBackupHoldsFile(kind, file, size)) return -1;
  if (auto link = platform::ReplacementLink::Make(
          kind.backupFile, platform::ResolveFileName(kind.areaFile), file.descriptor())) {
    return PutNewBackupGenerationInPlace(kind, *link, retired);
  }
  platform::ReplacementFile backup = NewBackupFile(kind);
  backup.AppendCopyOf(file, 0, static_cast<std::int64_t>(size));
  backup.Flush();
  return PutNewBackupGenerationInPlace(kind, backup, retired);
}

// The backup is the whole-file buffer's first read, which faults its pages in for
// the commands that follow. It holds every byte of the file, those of an incomplete
// last record too, so that copying it back gives the file as it was.
FileCheck BackUpAreaFile(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  if (FileCheck stop = ReadKnownAreaFile(editor, BufferUse::kOnlyRead)) return stop;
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
