/*
 * Converts between code points and UTF-8 bytes and keeps no state. One strict decoder does the
 * validating; the reader that advances a position is a thin layer over it and merges malformed and
 * cut-off input into one empty result, so code that must tell the two apart needs the decoder
 * itself. The encoder leaves range checks to its caller.
 */
#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>

namespace zorvan::platform {

void AppendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    // U+20AC becomes E2 82 AC: the top four bits, then six and six.
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

Utf8Unit ReadUtf8Unit(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {1, lead, false};
  std::size_t length;
  char32_t character;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only begin overlong forms, so they end in the last branch, as stray
  // continuation bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {1, 0, true};
  }
  for (std::size_t at = 1; at < length; ++at) {
    // E2 82 alone gives length 0, while E2 41 is malformed with length 1, which leaves the 41 to
    // be read as a character.
    if (at >= bytes.size()) return {};
    const auto next = static_cast<std::uint8_t>(bytes[at]);
    if (next < low || next > high) return {at, 0, true};
    character = (character << 6) | (next & 0x3F);
    // Only the second byte has a narrowed range.
    low = 0x80, high = 0xBF;
  }
  return {length, character, false};
}

std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at) {
  // substr throws for a start past the end; clamped, such a position reads as empty.
  const Utf8Unit unit = ReadUtf8Unit(text.substr(std::min(at, text.size())));
  if (unit.length == 0 || unit.malformed) return std::nullopt;
  at += unit.length;
  return unit.character;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

}  // namespace zorvan::platform
