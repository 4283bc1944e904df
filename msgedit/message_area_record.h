#pragma once

#include <cstdint>
#include <span>

namespace zorvan::msgedit {

inline constexpr std::size_t kMessageAreaSize = 500;

// Empties a message area in place; areaNumber, the kept tail and the text bytes
// behind the new terminators keep what the buffer held.
void BlankMessageArea(std::span<std::uint8_t> record);

}  // namespace zorvan::msgedit
