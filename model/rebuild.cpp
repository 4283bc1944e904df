#include "model/rebuild.h"

#include <functional>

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

void ReplaceReadAreaFile(const AreaKind& kind, const AreaFileContent& content,
                         platform::ExclusiveLock* lock) {
  const std::span<const std::uint8_t> records = content.records;
  KnownAreaFile known = content.known;
  // The command line's last look ends the command rather than stop the write.
  ReplaceWithPieces(kind, {&records, 1}, content.tail, nullptr, [&] {
    RequireLockBeforeWriting(lock, kind);
    if (!StillAsKnown(known, kind)) {
      throw platform::ProgramExit{
          1, kind.areaFile + " was changed by another program meanwhile; nothing was written."};
    }
    return FileCheck{};
  });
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
FileCheck ReplaceAreaFile(Editor& editor, const NewAreaOrder& order) {
  // The buffer the order is gathered from may no longer hold the file once it is
  // replaced, so the searches read the file again.
  editor.wholeFile.Forget();
  const auto tail = editor.wholeFile.tail();
  editor.undo.BeforeWrite(*editor.kind);
  if (FileCheck stop = ReplaceWithPieces(*editor.kind, order.pieces(), tail, &editor.retiredFiles,
                                         [&] { return LastLookBeforeWrite(editor); })) {
    return stop;
  }
  NoteAreaFileWritten(editor, order.pieces(), tail);
  editor.undo.AfterWrite();
  return std::nullopt;
}

}  // namespace zorvan::engine
