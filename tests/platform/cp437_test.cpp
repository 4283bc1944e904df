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
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // the ohm sign, for capital omega
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 0xFF);
}

}  // namespace
}  // namespace zorvan::platform
