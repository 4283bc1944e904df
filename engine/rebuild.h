#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/area_file.h"
#include "engine/editor.h"

namespace zorvan::engine {

// Commands that change the number or order of records write the whole new file
// here first and rename it over the area file only once it is complete and flushed.
inline constexpr const char* kScratchFile = "ZORKAL.TMP";

// The signed 16-bit area number a message area stores at offset 0. Numbers are
// kept modulo 2^16, so position 32767 is stored as -32768, as a 16-bit count would.
std::int16_t StoredAreaNumber(std::span<const std::uint8_t> record);
void SetStoredAreaNumber(std::span<std::uint8_t> record, int number);
void AdjustStoredAreaNumber(std::span<std::uint8_t> record, int delta);

// Message areas: every record gets its position + 1. File areas carry no number.
void RenumberAreas(const AreaKind& kind, AreaBytes& records);

// Puts records (and, behind them, the bytes of an incomplete last record) in place of
// a file: all of it goes to the scratch file of that name, which is flushed and
// renamed over the file with the file's permissions. A failure ends the program with
// the run-time error and leaves the file as it was; the scratch file is removed if
// this call made it. For a symbolic link, the file it leads to is replaced.
void ReplaceFileContent(std::string_view target, std::string_view scratchName,
                        std::size_t recordSize, std::span<const std::uint8_t> records,
                        std::span<const std::uint8_t> tail = {});

// Puts the records (and, behind them, bytes of an incomplete last record) in place
// of the area file: all of it goes to the scratch file, which is flushed and renamed
// over the area file with the area file's permissions. A failure ends the program
// with the run-time error and leaves the area file as it was; the scratch file is
// removed if this call made it.
void ReplaceAreaFile(const AreaKind& kind, std::span<const std::uint8_t> records,
                     std::span<const std::uint8_t> tail = {});

}  // namespace zorvan::engine
