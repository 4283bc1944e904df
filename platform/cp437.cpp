#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/utf8.h"

namespace zorvan::platform {

namespace {

// What each code of the PC character set shows, 0x00..0xFF.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00: blank, then the glyphs the PC shows for the control codes
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20..0x7E: ASCII
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80: accented letters and currency
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0: shades, box drawing and blocks
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0: Greek and mathematics; 0xFF (a non-breaking space) shows as a blank
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' ',
};

// Characters that look like a code's glyph and are typed for it.
constexpr std::pair<char32_t, std::uint8_t> kLookalikes[] = {
    {U'\u00A0', 0xFF},  // no-break space
    {U'β', 0xE1},       // the PC uses sharp s for beta
    {U'μ', 0xE6},       // Greek mu for the micro sign
    {U'\u2126', 0xEA},  // ohm sign
};

using CodeOf = std::pair<char32_t, std::uint8_t>;

// Every printable code by character, sorted for binary search.
std::vector<CodeOf> BuildReverseTable() {
  std::vector<CodeOf> table;
  for (int code = 0x80; code <= 0xFE; ++code) {
    table.emplace_back(kGlyphs[code], static_cast<std::uint8_t>(code));
  }
  table.insert(table.end(), std::begin(kLookalikes), std::end(kLookalikes));
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return kGlyphs[code]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character >= 0x20 && character <= 0x7E) return static_cast<std::uint8_t>(character);
  static const std::vector<CodeOf> reverse = BuildReverseTable();
  auto found = std::lower_bound(reverse.begin(), reverse.end(), CodeOf{character, 0});
  if (found == reverse.end() || found->first != character) return std::nullopt;
  return found->second;
}

namespace {

constexpr std::uint8_t kNoBreakSpace = 0xFF;

std::optional<std::uint8_t> ControlCodeOfGlyph(char32_t character) {
  for (int code = 0x01; code < 0x20; ++code) {
    if (kGlyphs[code] == character) return static_cast<std::uint8_t>(code);
  }
  if (kGlyphs[0x7F] == character) return std::uint8_t{0x7F};
  return std::nullopt;
}

}  // namespace

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char byte : text) {
    const auto code = static_cast<std::uint8_t>(byte);
    AppendUtf8(out, code == kNoBreakSpace ? U'\u00A0' : kGlyphs[code]);
  }
  return out;
}

Cp437Text Utf8ToCp437Text(std::string_view text) {
  Cp437Text result;
  result.codes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> character = NextUtf8(text, at);
    if (!character) return {.codes = {}, .ok = false, .refused = std::nullopt};
    std::optional<std::uint8_t> code = UnicodeToCp437(*character);
    if (!code) code = ControlCodeOfGlyph(*character);
    if (!code) return {.codes = {}, .ok = false, .refused = *character};
    result.codes += static_cast<char>(*code);
  }
  return result;
}

bool IsControlCode(std::uint8_t code) { return code < 0x20 || code == 0x7F; }

std::optional<std::uint8_t> FirstControlCode(std::string_view codes) {
  for (char byte : codes) {
    if (IsControlCode(static_cast<std::uint8_t>(byte))) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

}  // namespace zorvan::platform
