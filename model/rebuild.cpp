#include "model/rebuild.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "model/area_file_watch.h"
#include "model/area_lock.h"
#include "model/record_bytes.h"
#include "platform/error_stop.h"
#include "platform/replacement_file.h"

namespace zorvan::engine {

std::int16_t StoredAreaNumber(const AreaKind& kind, std::span<const std::uint8_t> record) {
  return static_cast<std::int16_t>(ReadNumber(record, *kind.areaNumber));
}

// The number is stored in its 16 bits, so 32768 comes back as -32768.
void SetStoredAreaNumber(const AreaKind& kind, std::span<std::uint8_t> record, int number) {
  WriteNumber(record, *kind.areaNumber, static_cast<std::int16_t>(number));
}

void AdjustStoredAreaNumber(const AreaKind& kind, std::span<std::uint8_t> record, int delta) {
  SetStoredAreaNumber(kind, record, StoredAreaNumber(kind, record) + delta);
}

namespace {

using Pieces = std::span<const std::span<const std::uint8_t>>;

platform::ContentHash HashOf(Pieces pieces, std::span<const std::uint8_t> tail) {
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

CommonEnds CommonEndsOf(Pieces pieces, std::span<const std::uint8_t> old) {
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
std::vector<std::span<const std::uint8_t>> PiecesBetween(Pieces pieces, std::size_t from,
                                                          std::size_t to) {
  std::vector<std::span<const std::uint8_t>> between;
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
                          std::span<const std::uint8_t> old) {
  const platform::RecordFile oldFile = platform::RecordFile::OpenForReading(kind.areaFile, 1);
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
// it throws to keep the old file. hash, when given, takes the content as it is written.
void ReplaceWithPieces(const AreaKind& kind, std::span<const std::span<const std::uint8_t>> pieces,
                       std::span<const std::uint8_t> tail, platform::RetiredFiles* retired,
                       const std::function<void(platform::ReplacementFile&)>& lastLook = nullptr,
                       platform::ContentHash* hash = nullptr,
                       std::optional<std::span<const std::uint8_t>> oldRecords = std::nullopt) {
  platform::ReplacementFile file(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  if (hash) file.HashWhatIsAppended(*hash);
  if (!oldRecords || !tail.empty() || !AppendSharingWithOld(file, kind, pieces, *oldRecords)) {
    file.AppendPieces(pieces);
  }
  file.Append(tail);
  if (lastLook) {
    file.Flush();
    lastLook(file);
  }
  file.Commit(retired);
}

}  // namespace

void ReplaceAreaFile(const AreaKind& kind, std::span<const std::uint8_t> records,
                     std::span<const std::uint8_t> tail) {
  ReplaceWithPieces(kind, {&records, 1}, tail, nullptr);
}

void ReplaceReadAreaFile(const AreaKind& kind, const AreaFileContent& content,
                         platform::ExclusiveLock* lock,
                         const std::function<void()>& beforeRename) {
  const std::span<const std::uint8_t> records = content.records;
  KnownAreaFile known = content.known;
  ReplaceWithPieces(kind, {&records, 1}, content.tail, nullptr, [&](platform::ReplacementFile&) {
    RequireLockBeforeWriting(lock, kind);
    if (!StillAsKnown(known, kind)) {
      throw platform::ProgramExit{
          1, kind.areaFile + " was changed by another program meanwhile; nothing was written."};
    }
    if (beforeRename) beforeRename();
  });
}

int ReplaceKeepingBackup(const AreaKind& kind, const AreaFileContent& asRead,
                         const AreaFileContent& result, platform::ExclusiveLock* lock) {
  platform::RetiredFiles retired;
  const std::span<const std::uint8_t> asReadFile[] = {asRead.records, asRead.tail};
  int movesEnded = -1;
  ReplaceReadAreaFile(kind, result, lock,
                      [&] { movesEnded = KeepAsNewestBackup(kind, asReadFile, retired); });
  return movesEnded;
}

void NewAreaOrder::AddRenumbered(std::span<std::uint8_t> records) {
  if (kind_.areaNumber) {
    const int added = static_cast<int>(records.size() / kind_.recordSize);
    for (int i = 0; i < added; ++i) {
      SetStoredAreaNumber(kind_, records.subspan(static_cast<std::size_t>(i) * kind_.recordSize,
                                          kind_.recordSize),
                          count_ + i + 1);
    }
  }
  Add(records);
}

void NewAreaOrder::Add(std::span<const std::uint8_t> records) {
  if (records.empty()) return;
  count_ += static_cast<int>(records.size() / kind_.recordSize);
  if (!pieces_.empty() && pieces_.back().data() + pieces_.back().size() == records.data()) {
    pieces_.back() = {pieces_.back().data(), pieces_.back().size() + records.size()};
  } else {
    pieces_.push_back(records);
  }
}

// The last look at the area file comes once the new content is written and flushed,
// just before the rename, so that the moment another program's change could be lost
// in is as short as it can be.
void ReplaceAreaFile(Editor& editor, const NewAreaOrder& order) {
  // The buffer the order is gathered from may no longer hold the file once it is
  // replaced, so the searches read the file again.
  editor.wholeFile.Forget();
  if (!editor.readOnly.empty()) RefuseToWrite(editor);
  const auto tail = editor.wholeFile.tail();
  editor.undo.BeforeWrite(*editor.kind);
  platform::ContentHash hash;
  std::shared_ptr<platform::WriteWatch> watch;
  ReplaceWithPieces(
      *editor.kind, order.pieces(), tail, &editor.retiredFiles,
      [&](platform::ReplacementFile& file) {
        RequireAreaFileAsKnown(editor);
        watch = platform::WriteWatch::On(file.descriptor(), editor.kind->areaFile);
        if (!watch && !file.hashHoldsAll()) hash = HashOf(order.pieces(), tail);
      },
      &hash, editor.undo.RecordsNow());
  NoteAreaFileWritten(editor, hash.Value(), std::move(watch));
  editor.undo.AfterWrite();
}

}  // namespace zorvan::engine
