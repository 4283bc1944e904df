/*
 * Builds the new content of an area file and swaps it in whole. NewAreaOrder collects views of
 * records in their new order, and ReplaceAreaFile writes those pieces followed by the tail. The
 * views own nothing, so the record memory has to stay in place and unchanged until the write is
 * finished.
 */
#include "engine/rebuild.h"

#include "engine/record_bytes.h"
#include "platform/replacement_file.h"

namespace zorvan::engine {

std::int16_t StoredAreaNumber(std::span<const std::uint8_t> record) {
  return record_bytes::ReadInt16(record, 0);
}

void SetStoredAreaNumber(std::span<std::uint8_t> record, int number) {
  record_bytes::WriteWord(record, 0, static_cast<std::uint16_t>(number));
}

void AdjustStoredAreaNumber(std::span<std::uint8_t> record, int delta) {
  SetStoredAreaNumber(record, StoredAreaNumber(record) + delta);
}

namespace {

void ReplaceWithPieces(const AreaKind& kind, std::span<const std::span<const std::uint8_t>> pieces,
                       std::span<const std::uint8_t> tail, platform::RetiredFiles* retired) {
  platform::ReplacementFile file(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  file.AppendPieces(pieces);
  file.Append(tail);
  file.Commit(retired);
}

}  // namespace

void ReplaceAreaFile(const AreaKind& kind, std::span<const std::uint8_t> records,
                     std::span<const std::uint8_t> tail) {
  ReplaceWithPieces(kind, {&records, 1}, tail, nullptr);
}

void NewAreaOrder::AddRenumbered(std::span<std::uint8_t> records) {
  if (kind_.numbersAreas) {
    const int added = static_cast<int>(records.size() / kind_.recordSize);
    for (int i = 0; i < added; ++i) {
      // count_ still holds only the areas added earlier, so numbering comes before Add raises it:
      // after 3 areas, the first new record gets 4.
      SetStoredAreaNumber(records.subspan(static_cast<std::size_t>(i) * kind_.recordSize,
                                          kind_.recordSize),
                          count_ + i + 1);
    }
  }
  Add(records);
}

void NewAreaOrder::Add(std::span<const std::uint8_t> records) {
  if (records.empty()) return;
  count_ += static_cast<int>(records.size() / kind_.recordSize);
  // Records that start where the last piece ends in memory extend that piece, so areas kept in
  // sequence are written as one span.
  if (!pieces_.empty() && pieces_.back().data() + pieces_.back().size() == records.data()) {
    pieces_.back() = {pieces_.back().data(), pieces_.back().size() + records.size()};
  } else {
    pieces_.push_back(records);
  }
}

void ReplaceAreaFile(Editor& editor, const NewAreaOrder& order) {
  editor.wholeFile.Forget();
  ReplaceWithPieces(*editor.kind, order.pieces(), editor.wholeFile.tail(), &editor.retiredFiles);
}

}  // namespace zorvan::engine
