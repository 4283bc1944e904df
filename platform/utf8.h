#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvan::platform {

// The UTF-8 bytes of one character.
void AppendUtf8(std::string& out, char32_t character);

// The character at the start of the bytes, well-formed only. Its length is 0 when the
// bytes end inside a sequence that may yet be completed; a malformed one (overlong, a
// surrogate, above U+10FFFF, a bad byte) has the length of the bytes to drop, those
// before the first bad one (at least the lead byte).
struct Utf8Unit {
  std::size_t length = 0;
  char32_t character = 0;
  bool malformed = false;
};
Utf8Unit ReadUtf8Unit(std::string_view bytes);

// The well-formed character that starts at `at`, which then stands behind it; nothing
// for a malformed, overlong, surrogate or cut-off sequence, and `at` stays.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at);

// The text without the byte order mark some editors put in front of UTF-8.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace zorvan::platform
