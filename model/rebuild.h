#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/area_file.h"
#include "model/editor.h"

namespace zorvan::engine {

// The signed 16-bit area number a message area stores at offset 0. Numbers are
// kept modulo 2^16, so position 32767 is stored as -32768, as a 16-bit count would.
std::int16_t StoredAreaNumber(const AreaKind& kind, std::span<const std::uint8_t> record);
void SetStoredAreaNumber(const AreaKind& kind, std::span<std::uint8_t> record, int number);
void AdjustStoredAreaNumber(const AreaKind& kind, std::span<std::uint8_t> record, int delta);

// The records of a rebuilt area file in their new order, as pieces of the buffers
// they lie in, so that they are written out from there without being moved first;
// records that follow each other in a buffer make one piece.
class NewAreaOrder {
 public:
  explicit NewAreaOrder(const AreaKind& kind) : kind_(kind) {}

  // Message areas are given their position in the new file + 1 as they come in.
  void AddRenumbered(std::span<std::uint8_t> records);
  // Taken as they are.
  void Add(std::span<const std::uint8_t> records);
  // Room for that many pieces, for an order known to scatter the records.
  void Reserve(std::size_t pieces) { pieces_.reserve(pieces); }

  int count() const { return count_; }
  const std::vector<std::span<const std::uint8_t>>& pieces() const { return pieces_; }

 private:
  const AreaKind& kind_;
  std::vector<std::span<const std::uint8_t>> pieces_;
  int count_ = 0;
};

}  // namespace zorvan::engine
