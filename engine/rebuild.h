#pragma once

#include <cstdint>
#include <span>

#include "engine/area_file.h"
#include "engine/editor.h"

namespace zorvan::engine {

// The signed 16-bit area number a message area stores at offset 0. Numbers are
// kept modulo 2^16, so position 32767 is stored as -32768, as a 16-bit count would.
std::int16_t StoredAreaNumber(std::span<const std::uint8_t> record);
void SetStoredAreaNumber(std::span<std::uint8_t> record, int number);
void AdjustStoredAreaNumber(std::span<std::uint8_t> record, int delta);

// Message areas: every record gets its position + 1. File areas carry no number.
void RenumberAreas(const AreaKind& kind, AreaBytes& records);

// Puts the records, and behind them the bytes of an incomplete last record, in place
// of the area file in one rename (platform::ReplacementFile): the area file is at
// every moment the old content or the new. For a symbolic link, the file it leads to
// is replaced. A failure ends the program with the run-time error and leaves the
// area file as it was.
void ReplaceAreaFile(const AreaKind& kind, std::span<const std::uint8_t> records,
                     std::span<const std::uint8_t> tail = {});

}  // namespace zorvan::engine
