#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvan::platform {

// The character a CP437 code shows on screen. 0x00 and 0xFF show as a blank; the
// control codes 0x01..0x1F and 0x7F show as their glyphs (0x01 is U+263A, 0x7F U+2302).
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a typed character, if the code page has it. Only printable codes
// come back, never a control byte 0x00..0x1F or 0x7F, so text cannot pose as a key.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// A text of a data file as UTF-8 for other programs: every code as the character it
// shows, the control codes as their glyphs and 0xFF as the no-break space it is, so
// that no two codes share a character and the text reads back to the same bytes.
std::string Cp437TextToUtf8(std::string_view text);

// The codes of a UTF-8 text, the reverse of Cp437TextToUtf8 (the look-alikes typed
// for a code count too). A control character, a character the code page lacks, or
// malformed UTF-8 makes it fail, naming the first such character.
struct Cp437Text {
  std::string codes;
  bool ok = true;
  std::optional<char32_t> refused;  // when not ok: the character, none for bad UTF-8
};
Cp437Text Utf8ToCp437Text(std::string_view text);

// The control codes 0x00..0x1F and 0x7F: no text of a data file the forms write holds
// one, since it would drive the terminal or printer the text is shown on.
bool IsControlCode(std::uint8_t code);
// The first control code of a CP437 text, if it holds one.
std::optional<std::uint8_t> FirstControlCode(std::string_view codes);

}  // namespace zorvan::platform
