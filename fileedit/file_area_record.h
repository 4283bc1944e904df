#pragma once

#include <cstdint>
#include <span>

namespace zorvan::fileedit {

inline constexpr std::size_t kFileAreaSize = 266;

// Empties a file area in place; dateFormat, the kept tail and the text bytes behind
// the new terminators keep what the buffer held.
void BlankFileArea(std::span<std::uint8_t> record);

}  // namespace zorvan::fileedit
