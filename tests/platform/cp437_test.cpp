/*
 * Checks the two directions between code page 437 bytes and Unicode, first for single codes, then
 * for whole texts. The text test sends its bytes through Cp437TextToUtf8 and back through
 * Utf8ToCp437Text. The two levels treat control codes differently: UnicodeToCp437 refuses their
 * glyphs, while the text conversion accepts them.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace zorvan::platform {
namespace {

TEST(Cp437, GlyphsOfLandmarkCodes) {
  const std::pair<std::uint8_t, char32_t> landmarks[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x0F, U'☼'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'},
      {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'}, {0x82, U'é'}, {0x9C, U'£'},
      {0x9E, U'₧'}, {0xA4, U'ñ'}, {0xA8, U'¿'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'},
      {0xC9, U'╔'}, {0xCE, U'╬'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'α'},
      {0xE1, U'ß'}, {0xE3, U'π'}, {0xF0, U'≡'}, {0xFB, U'√'}, {0xFE, U'■'}, {0xFF, U' '},
  };
  for (auto [code, glyph] : landmarks) {
    EXPECT_EQ(Cp437ToUnicode(code), glyph) << "code " << int(code);
  }
}

TEST(Cp437, EveryPrintableCodeComesBackFromItsGlyph) {
  for (int code = 0x20; code <= 0xFE; ++code) {
    // The glyph of 0x7F has no way back: the next test expects UnicodeToCp437 to refuse it.
    if (code == 0x7F) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << "code " << code;
  }
}

TEST(Cp437, TypedCharactersNeverBecomeControlCodes) {
  // The glyphs of the control codes, control characters themselves and characters
  // the code page lacks have no code.
  for (char32_t character : {U'☺', U'▼', U'¶', U'§', U'⌂', U'\t', U'\r', char32_t{0x7F},
                             char32_t{0}, U'€', U'😀', char32_t{0x85}}) {
    EXPECT_EQ(UnicodeToCp437(character), std::nullopt) << "U+" << std::hex << int(character);
  }
  // Beta shares 0xE1 with ß, the glyph this code decodes to, so the lookup takes more characters
  // than decoding gives.
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // the ohm sign, for capital omega
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 0xFF);
}

TEST(Cp437, TextsGoToUtf8AndBackByteForByte) {
  std::string every;
  // Zero is left out because its glyph is the same blank as that of 0x20.
  for (int code = 0x01; code <= 0xFF; ++code) every += static_cast<char>(code);
  const std::string utf8 = Cp437TextToUtf8(every);
  EXPECT_EQ(Cp437TextToUtf8("\x01\xFF\x7F\x84"), "\u263A\u00A0\u2302\u00E4");
  const Cp437Text back = Utf8ToCp437Text(utf8);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.codes, every);
  EXPECT_EQ(Utf8ToCp437Text("\u03B2").codes, "\xE1");  // a look-alike typed for its code
}

TEST(Cp437, TextsWithoutCodesAreRefusedNamingTheCharacter) {
  // An empty second value marks malformed UTF-8, where there is no character to name.
  const std::pair<std::string_view, std::optional<char32_t>> refused[] = {
      {"ok\tno", U'\t'},      {"line\nbreak", U'\n'}, {"euro \u20AC", U'\u20AC'},
      {"del\x7F", char32_t{0x7F}}, {"c1 \u0085", char32_t{0x85}},
      {"cut \xC3", std::nullopt},  {"overlong \xC0\xAF", std::nullopt},
      {"surrogate \xED\xA0\x80", std::nullopt},
  };
  for (auto [text, character] : refused) {
    const Cp437Text result = Utf8ToCp437Text(text);
    EXPECT_FALSE(result.ok) << text;
    EXPECT_EQ(result.refused, character) << text;
  }
}

}  // namespace
}  // namespace zorvan::platform
