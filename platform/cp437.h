#pragma once

#include <cstdint>
#include <optional>

namespace zorvan::platform {

// The character a CP437 code shows on screen. 0x00 and 0xFF show as a blank; the
// control codes 0x01..0x1F and 0x7F show as their glyphs (0x01 is U+263A, 0x7F U+2302).
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a typed character, if the code page has it. Only printable codes
// come back, never a control byte 0x00..0x1F or 0x7F, so text cannot pose as a key.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

}  // namespace zorvan::platform
