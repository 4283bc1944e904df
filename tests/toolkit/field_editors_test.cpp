#include "toolkit/field_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/toolkit_console.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {
namespace {

using platform::KeyStroke;
using testing::Key;
using testing::Repeat;
using testing::ToolkitTest;
namespace keys = platform::keys;

constexpr std::uint8_t kActive = 0x70;    // black on light grey
constexpr std::uint8_t kInactive = 0x5F;  // white on magenta
const std::string kFill = "\xB1";

// Every field of these tests stands at column 10 of row 5.
constexpr int kColumn = 10;
constexpr int kRow = 5;

class FieldEditorsTest : public ToolkitTest {
 protected:
  // Puts a fresh screen and key script in place for the next case of a table.
  void StartCase(const std::vector<KeyStroke>& keys) {
    toolkit::AttachConsole(console);
    console.frames.clear();
    PushKeys(keys);
  }

  std::string FieldText(int width) const { return TextAt(kColumn, kRow, width); }
  const testing::RecordingConsole::Frame& Frame(std::size_t keyIndex) const {
    return console.frames.at(keyIndex);
  }
};

TEST_F(FieldEditorsTest, EditLineInsertsMovesAndDeletesBeforeTheCursor) {
  PushKeys({Key('x'), keys::kLeft, keys::kLeft, keys::kBackspace, keys::kEnter});
  const std::string result = EditLine(kColumn, kRow, 10, 20, "ABC", false);

  EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 11), "ABC" + Repeat('\xB1', 7) + " ");
  EXPECT_EQ(Frame(0).AttributeAt(kColumn + 9, kRow), kActive);
  EXPECT_EQ(Frame(0).cursor.column, 13);
  EXPECT_TRUE(Frame(0).cursor.visible);
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 10), "ABCx" + Repeat('\xB1', 6));
  EXPECT_EQ(Frame(1).cursor.column, 14);
  EXPECT_EQ(Frame(4).TextAt(kColumn, kRow, 10), "ACx" + Repeat('\xB1', 7));
  EXPECT_EQ(Frame(4).cursor.column, 11);

  EXPECT_EQ(result, "ACx");
  EXPECT_EQ(LastExitKey(), 13);
  EXPECT_EQ(FieldText(10), "ACx" + Repeat(' ', 7));
  EXPECT_EQ(AttributeAt(kColumn + 9, kRow), kInactive);
  EXPECT_FALSE(CursorVisible());
}

struct LineCase {
  const char* name;
  int maxLength;
  std::string initial;
  bool upperCase;
  std::vector<KeyStroke> keys;
  std::string result;
  std::uint8_t exitKey;
};

TEST_F(FieldEditorsTest, EditLineCases) {
  const LineCase cases[] = {
      {"upper-case flag changes letters only",
       20,
       "",
       true,
       {Key('a'), Key('1'), Key('-'), Key('b'), keys::kEnter},
       "A1-B",
       13},
      {"as typed without the flag", 20, "", false, {Key('a'), Key('B'), keys::kEnter}, "aB", 13},
      {"Esc keeps what was typed", 20, "AB", false, {Key('c'), keys::kEsc}, "ABc", 27},
      {"insert in the middle", 20, "AC", false, {keys::kLeft, Key('B'), keys::kEnter}, "ABC", 13},
      {"full text ignores characters, Delete still works",
       3,
       "ABC",
       false,
       {Key('x'), keys::kLeft, keys::kDelete, Key('y'), keys::kEnter},
       "ABy",
       13},
      {"full text still moves",
       3,
       "ABC",
       false,
       {Key('x'), keys::kLeft, keys::kLeft, keys::kRight, keys::kBackspace, keys::kEnter},
       "AC",
       13},
      {"keys without a character insert nothing",
       20,
       "AB",
       false,
       {keys::kF1, keys::kKeypadInsNumLockOff, keys::kInsert, keys::kTab, keys::kEnter},
       "AB",
       13},
      {"keypad Delete deletes like the grey one",
       20,
       "ABC",
       false,
       {keys::kLeft, keys::kLeft, KeyStroke{0x00, 0x53}, keys::kEnter},
       "AC",
       13},
      {"Delete behind the text does nothing",
       20,
       "AB",
       false,
       {keys::kDelete, keys::kRight, keys::kEnter},
       "AB",
       13},
      {"Backspace at the start does nothing",
       20,
       "AB",
       false,
       {keys::kLeft, keys::kLeft, keys::kBackspace, keys::kLeft, Key('c'), keys::kEnter},
       "cAB",
       13},
      {"keypad down ends like the grey one",
       20,
       "AB",
       false,
       {Key('x'), keys::kKeypadDown},
       "ABx",
       0},
      {"grey up ends", 20, "AB", false, {keys::kUp}, "AB", 0xE0},
      {"keypad Enter ends", 20, "AB", false, {keys::kKeypadEnter}, "AB", 13},
      {"a keypad digit with NumLock on types and ends like its arrow",
       20,
       "AB",
       false,
       {KeyStroke{'2', 0x50}},
       "AB2",
       '2'},
  };
  for (const LineCase& c : cases) {
    StartCase(c.keys);
    EXPECT_EQ(EditLine(kColumn, kRow, 10, c.maxLength, c.initial, c.upperCase), c.result) << c.name;
    EXPECT_EQ(LastExitKey(), c.exitKey) << c.name;
    EXPECT_EQ(console.PendingKeys(), 0U) << c.name;
  }
}

TEST_F(FieldEditorsTest, EditLineScrollsALongTextSideways) {
  PushKeys({keys::kRight, keys::kLeft, keys::kLeft, keys::kLeft, keys::kLeft, keys::kLeft,
            keys::kLeft, keys::kEnter});
  EditLine(kColumn, kRow, 5, 20, "ABCDEFG", false);
  EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 6), "ABCDE ");
  EXPECT_EQ(Frame(0).cursor.column, kColumn + 5);
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 6), "BCDEF ");
  EXPECT_EQ(Frame(1).cursor.column, kColumn + 5);
  EXPECT_EQ(Frame(6).TextAt(kColumn, kRow, 5), "BCDEF");
  EXPECT_EQ(Frame(6).cursor.column, kColumn);
  EXPECT_EQ(Frame(7).TextAt(kColumn, kRow, 5), "ABCDE");
  EXPECT_EQ(Frame(7).cursor.column, kColumn);
}

TEST_F(FieldEditorsTest, EditLineInsertAtTheRightEdgeScrollsAndShowsTheFirstPartAfter) {
  PushKeys({Key('F'), keys::kEnter});
  EXPECT_EQ(EditLine(kColumn, kRow, 5, 20, "ABCDE", false), "ABCDEF");
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 6), "BCDEF ");
  EXPECT_EQ(Frame(1).cursor.column, kColumn + 5);
  EXPECT_EQ(FieldText(6), "ABCDE ");
}

TEST_F(FieldEditorsTest, EditLineDeletionInAFullFieldShowsTheFillInItsLastCell) {
  PushKeys({keys::kBackspace, keys::kEnter});
  EXPECT_EQ(EditLine(kColumn, kRow, 5, 20, "ABCDEFG", false), "ABCDFG");
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 5), "ABCD" + kFill);
  EXPECT_EQ(Frame(1).cursor.column, kColumn + 4);
}

TEST_F(FieldEditorsTest, EditNumberBackspaceLeavesTheFillUnderTheCursor) {
  PushKeys({keys::kBackspace, keys::kEnter});
  EditNumber(kColumn, kRow, 10, 3, 200);
  EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 4), "10" + kFill + " ");
  EXPECT_EQ(Frame(0).cursor.column, kColumn + 2);
  EXPECT_TRUE(Frame(0).cursor.visible);
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 3), "1" + kFill + kFill);
  EXPECT_EQ(Frame(1).cursor.column, kColumn + 1);
  EXPECT_FALSE(CursorVisible());
}

struct NumberCase {
  const char* name;
  std::uint16_t initial;
  int maxDigits;
  std::uint32_t maxValue;
  std::vector<KeyStroke> keys;
  std::uint16_t result;
  int beeps;
  std::string shown;  // the field afterwards
  std::uint8_t exitKey;
};

std::vector<KeyStroke> Typed(std::vector<KeyStroke> keys, const std::string& digits,
                             KeyStroke end = keys::kEnter) {
  for (char digit : digits) keys.push_back(Key(digit));
  keys.push_back(end);
  return keys;
}

TEST_F(FieldEditorsTest, EditNumberCases) {
  const KeyStroke bs = keys::kBackspace;
  const NumberCase cases[] = {
      {"above the maximum is refused", 10, 3, 200, Typed({bs, bs}, "250"), 10, 1, "10 ", 13},
      {"nothing left reads as 0", 10, 3, 200, Typed({bs, bs}, ""), 0, 0, "   ", 13},
      {"leading zeros stay shown", 10, 3, 200, Typed({bs, bs}, "007"), 7, 0, "007", 13},
      {"digits are appended up to the width", 10, 3, 200, Typed({}, "59"), 105, 0, "105", 13},
      {"keys without a digit do nothing",
       10,
       3,
       200,
       {keys::kF1, Key('a'), keys::kLeft, keys::kEnter},
       10,
       0,
       "10 ",
       13},
      {"Backspace on an empty field does nothing", 0, 3, 200, Typed({bs, bs}, "4"), 4, 0, "4  ",
       13},
      {"Esc keeps what was typed", 10, 3, 200, Typed({bs}, "9", keys::kEsc), 19, 0, "19 ", 27},
      {"cursor down ends", 10, 3, 200, Typed({}, "3", keys::kDown), 103, 0, "103", 0xE0},
      {"just above 65000", 100, 5, 65000, Typed({bs, bs, bs}, "65001"), 100, 1, "100  ", 13},
      {"above 65535", 100, 5, 65000, Typed({bs, bs, bs}, "65536"), 100, 1, "100  ", 13},
      {"99999", 100, 5, 65000, Typed({bs, bs, bs}, "99999"), 100, 1, "100  ", 13},
      {"the maximum itself", 100, 5, 65000, Typed({bs, bs, bs}, "65000"), 65000, 0, "65000", 13},
  };
  for (const NumberCase& c : cases) {
    StartCase(c.keys);
    const int beepsBefore = console.Beeps();
    EXPECT_EQ(EditNumber(kColumn, kRow, c.initial, c.maxDigits, c.maxValue), c.result) << c.name;
    EXPECT_EQ(console.Beeps() - beepsBefore, c.beeps) << c.name;
    EXPECT_EQ(FieldText(c.maxDigits), c.shown) << c.name;
    EXPECT_EQ(AttributeAt(kColumn, kRow), kInactive) << c.name;
    EXPECT_EQ(LastExitKey(), c.exitKey) << c.name;
  }
}

struct YesNoCase {
  const char* name;
  std::uint8_t value;
  std::vector<KeyStroke> keys;
  std::uint8_t result;
  std::string shownFirst;
  std::string shownAfter;
};

TEST_F(FieldEditorsTest, EditYesNoCases) {
  const YesNoCase cases[] = {
      {"a stored 2 shows No and comes back", 2, {keys::kEnter}, 2, "No" + kFill, "No "},
      {"Right makes it Yes", 2, {keys::kRight, keys::kEnter}, 1, "No" + kFill, "Yes"},
      {"Left makes it No", 1, {keys::kLeft, keys::kEsc}, 0, "Yes", "No "},
      {"the last arrow counts",
       0,
       {keys::kRight, keys::kLeft, keys::kDown},
       0,
       "No" + kFill,
       "No "},
      {"other keys do nothing",
       1,
       {Key('x'), keys::kTab, keys::kBackspace, keys::kUp},
       1,
       "Yes",
       "Yes"},
  };
  for (const YesNoCase& c : cases) {
    StartCase(c.keys);
    LastExitKey() = 99;
    EXPECT_EQ(EditYesNo(kColumn, kRow, c.value), c.result) << c.name;
    EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 3), c.shownFirst) << c.name;
    EXPECT_EQ(Frame(0).AttributeAt(kColumn, kRow), kActive) << c.name;
    EXPECT_EQ(FieldText(3), c.shownAfter) << c.name;
    EXPECT_EQ(AttributeAt(kColumn + 2, kRow), kInactive) << c.name;
    EXPECT_EQ(LastExitKey(), 99) << c.name;
    EXPECT_EQ(console.PendingKeys(), 0U) << c.name;
  }
}

TEST_F(FieldEditorsTest, EditFlagsShowsTheFlagRowAndEndsWithoutTheBox) {
  const std::string row = "A" + Repeat('-', 30) + "6";
  for (const std::vector<KeyStroke>& keys : std::vector<std::vector<KeyStroke>>{
           {keys::kDown}, {keys::kUp}, {keys::kEsc}, {Key('b'), keys::kKeypadDown}}) {
    StartCase(keys);
    LastExitKey() = 99;
    EXPECT_EQ(EditFlags(kColumn, kRow, 0x80000001), 0x80000001U);
    EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 32), row);
    EXPECT_EQ(Frame(0).AttributeAt(kColumn + 31, kRow), kActive);
    EXPECT_EQ(FieldText(32), row);
    EXPECT_EQ(AttributeAt(kColumn + 31, kRow), kInactive);
    EXPECT_EQ(console.frames.size(), keys.size());
    EXPECT_EQ(LastExitKey(), 99);
  }
}

TEST_F(FieldEditorsTest, EditFlagsBoxFlipsTypedFlagsUntilEnterEndsBoxAndEditor) {
  for (int row = kRow - 1; row <= kRow + 1; ++row) WriteAt(1, row, 0, 7, Repeat('x', 80));
  PushKeys({keys::kEnter, Key('a'), Key('a'), Key('7'), keys::kEsc, Key('b'), Key('1'),
            keys::kEnter, Key('c')});
  const std::uint32_t result = EditFlags(kColumn, kRow, 0x80000001);
  EXPECT_EQ(result, 0xC0000021U);  // A as it was, B and 1 set
  EXPECT_EQ(console.PendingKeys(), 1U);

  const auto& opened = Frame(1);
  EXPECT_EQ(opened.TextAt(kColumn - 2, kRow - 1, 36), "x\xDA" + Repeat('\xC4', 32) + "\xBFx");
  EXPECT_EQ(opened.TextAt(kColumn - 1, kRow, 34), "\xB3" + FlagRow(0x80000001) + "\xB3");
  EXPECT_EQ(opened.TextAt(kColumn - 2, kRow + 1, 36), "x\xC0" + Repeat('\xC4', 32) + "\xD9x");
  EXPECT_EQ(opened.AttributeAt(kColumn, kRow), 0x1F);
  EXPECT_EQ(Frame(2).TextAt(kColumn, kRow, 1), "-");
  EXPECT_EQ(Frame(7).TextAt(kColumn, kRow, 32), FlagRow(0xC0000021));

  EXPECT_EQ(TextAt(1, kRow - 1, 80), Repeat('x', 80));
  EXPECT_EQ(TextAt(1, kRow + 1, 80), Repeat('x', 80));
  EXPECT_EQ(FieldText(32), FlagRow(result));
  EXPECT_EQ(AttributeAt(kColumn, kRow), kInactive);
  EXPECT_EQ(TextAt(kColumn - 1, kRow, 1), "x");
  EXPECT_EQ(ScreenStackDepth(), 0);
}

struct FlagCase {
  std::uint32_t flags;
  std::string row;
  std::string letters;
};

TEST(AccessFlags, RowAndLettersNameBit31AsAAndBit0As6) {
  const FlagCase cases[] = {
      {0, Repeat('-', 32), ""},
      {0xFFFFFFFF, std::string(kFlagNames), std::string(kFlagNames)},
      {0x80000001, "A" + Repeat('-', 30) + "6", "A6"},
      {0x00000040, Repeat('-', 25) + "Z" + Repeat('-', 6), "Z"},
      {0x00000020, Repeat('-', 26) + "1" + Repeat('-', 5), "1"},
      {0x40000400, "-B" + Repeat('-', 19) + "V" + Repeat('-', 10), "BV"},
  };
  for (const FlagCase& c : cases) {
    EXPECT_EQ(FlagRow(c.flags), c.row) << std::hex << c.flags;
    EXPECT_EQ(FlagLetters(c.flags), c.letters) << std::hex << c.flags;
  }
}

TEST(AccessFlags, SetAndClearChangeOneBit) {
  EXPECT_EQ(SetBit(0, 31), 0x80000000U);
  EXPECT_EQ(SetBit(0x80000000, 0), 0x80000001U);
  EXPECT_EQ(ClearBit(0xFFFFFFFF, 31), 0x7FFFFFFFU);
  EXPECT_EQ(ClearBit(0x00000041, 6), 0x00000001U);
  EXPECT_TRUE(BitIsSet(0x40, 6));
  EXPECT_FALSE(BitIsSet(0x40, 5));
  EXPECT_TRUE(BitIsSet(0x80000000, 31));
}

}  // namespace
}  // namespace zorvan::toolkit
