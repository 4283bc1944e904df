#include "model/rebuild.h"

#include "model/record_bytes.h"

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

}  // namespace zorvan::engine
