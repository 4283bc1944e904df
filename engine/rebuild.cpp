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

void RenumberAreas(const AreaKind& kind, AreaBytes& records) {
  if (!kind.numbersAreas) return;
  const int count = RecordCount(kind, records);
  for (int i = 0; i < count; ++i) SetStoredAreaNumber(RecordAt(kind, records, i), i + 1);
}

void ReplaceAreaFile(const AreaKind& kind, std::span<const std::uint8_t> records,
                     std::span<const std::uint8_t> tail) {
  platform::ReplacementFile file(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  file.Append(records);
  file.Append(tail);
  file.Commit();
}

}  // namespace zorvan::engine
