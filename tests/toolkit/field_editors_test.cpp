/*
 * Drives the line, number, yes/no, choice, flag and value-picker fields with scripted keys and
 * checks what they return and draw. A case queues its keys, calls one editor, which runs until an
 * ending key, and compares the returned value and key. The console records a frame at each key
 * read, so frame 0 is the field as opened and frame n the screen after n keys; the state after the
 * return is read from the live screen. Tables share one console, so every case must begin by
 * resetting it. The flag-letter and ending-key tests at the end work on plain values without a
 * console.
 */
#include "toolkit/field_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/toolkit_console.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {
namespace {

using platform::BitIsSet;
using platform::ClearBit;
using platform::FlagLetters;
using platform::FlagRow;
using platform::kFlagNames;
using platform::SetBit;

using platform::KeyStroke;
using testing::Key;
using testing::Repeat;
using testing::ToolkitTest;
namespace keys = platform::keys;

// The attribute tells whether a field is being edited: the tests expect this one in recorded
// frames and kInactive once the editor has returned.
constexpr std::uint8_t kActive = 0x70;    // black on light grey
constexpr std::uint8_t kInactive = 0x5F;  // white on magenta
// Marks the unused cells of a field while it is edited. After the return the same cells are
// expected to be blanks, so a text of 3 in a field of 10 has 7 of these in its frames and 7 spaces
// on the final screen.
const std::string kFill = "\xB1";

// Every field of these tests stands at column 10 of row 5.
constexpr int kColumn = 10;
constexpr int kRow = 5;

class FieldEditorsTest : public ToolkitTest {
 protected:
  // Puts a fresh screen and key script in place for the next case of a table.
  void StartCase(const std::vector<KeyStroke>& keys) {
    // The frames must be emptied too: without that, Frame(0) would still be the first frame of the
    // first case in the table, and later cases would be checked against the wrong recording.
    toolkit::AttachConsole(console);
    console.frames.clear();
    PushKeys(keys);
  }

  // Reads the screen as it is now, which after an editor's return is the field as left behind. For
  // the field during editing use Frame.
  std::string FieldText(int width) const { return TextAt(kColumn, kRow, width); }
  // The index is the number of keys already handled when the frame was taken. An index past the
  // last key read throws from at() and fails the test, so an editor that ends too early is
  // noticed.
  const testing::RecordingConsole::Frame& Frame(std::size_t keyIndex) const {
    return console.frames.at(keyIndex);
  }
};

// The cursor opens behind the text, at 10 + 3 = 13. Typing x gives "ABCx" and 14, two Lefts lead
// to 12, between B and C, and Backspace removes the B, leaving "ACx" with the cursor at 11.
TEST_F(FieldEditorsTest, EditLineInsertsMovesAndDeletesBeforeTheCursor) {
  PushKeys({Key('x'), keys::kLeft, keys::kLeft, keys::kBackspace, keys::kEnter});
  const auto [result, key] = EditLine(kColumn, kRow, 10, 20, "ABC", false);

  // Eleven cells are read for a field of ten: the blank at the end shows that the fill stops at
  // the field's width, although the text may grow to 20 characters.
  EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 11), "ABC" + Repeat('\xB1', 7) + " ");
  EXPECT_EQ(Frame(0).AttributeAt(kColumn + 9, kRow), kActive);
  EXPECT_EQ(Frame(0).cursor.column, 13);
  EXPECT_TRUE(Frame(0).cursor.visible);
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 10), "ABCx" + Repeat('\xB1', 6));
  EXPECT_EQ(Frame(1).cursor.column, 14);
  // Four keys have been handled here. The text closed up by one, so the fill grew from six cells
  // to seven.
  EXPECT_EQ(Frame(4).TextAt(kColumn, kRow, 10), "ACx" + Repeat('\xB1', 7));
  EXPECT_EQ(Frame(4).cursor.column, 11);

  EXPECT_EQ(result, "ACx");
  EXPECT_EQ(key, keys::kEnter);
  // Leaving the field turns the fill into blanks and the colour into the inactive one over the
  // whole width, down to the tenth cell.
  EXPECT_EQ(FieldText(10), "ACx" + Repeat(' ', 7));
  EXPECT_EQ(AttributeAt(kColumn + 9, kRow), kInactive);
  EXPECT_FALSE(CursorVisible());
}

// One run of EditLine in a field ten cells wide. The keys must contain the ending key as their
// last entry, since the editor returns on nothing else.
struct LineCase {
  const char* name;
  int maxLength;
  std::string initial;
  bool upperCase;
  std::vector<KeyStroke> keys;
  std::string result;
  // The ascii half of the ending key: 13 for Enter, 27 for Esc, 0 for a keypad arrow and 0xE0 for
  // a grey one. The scan code is not compared.
  std::uint8_t exitKey;
};

TEST_F(FieldEditorsTest, EditLineCases) {
  // In "full text ignores characters" the x is refused at 3 of 3 characters, Left and Delete
  // remove the C, and only then is there room for y: "ABy". In "full text still moves" the cursor
  // goes from 3 to 1 and back to 2, so Backspace takes the B. The last case sends one key that
  // does two things: its character 2 is inserted first, then its scan code ends the field, so the
  // value is "AB2".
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
    const auto edited = EditLine(kColumn, kRow, 10, c.maxLength, c.initial, c.upperCase);
    EXPECT_EQ(edited.value, c.result) << c.name;
    EXPECT_EQ(edited.key.ascii, c.exitKey) << c.name;
    // An empty queue proves that the last key was the one that ended the field. Had an earlier key
    // ended it, the rest of the script would still be waiting.
    EXPECT_EQ(console.PendingKeys(), 0U) << c.name;
  }
}

TEST_F(FieldEditorsTest, EditLineTypesPrintableCharactersOnly) {
  // The keypad 4 case is the counterpart of the keypad 2 above: both type their digit, but 4
  // neither moves nor ends, so the x lands behind it as "AB4x". In the last case the upper-case
  // flag is on and the two codes above 0x7F still come back unchanged, while the stroke with 0xE0
  // adds nothing.
  const LineCase cases[] = {
      {"Ctrl+Z and other control codes are ignored",
       20,
       "A",
       false,
       {Key('\x1A'), Key('\x01'), KeyStroke{0x7F, 0x0E}, KeyStroke{0x0A, 0x1C}, keys::kEnter},
       "A",
       13},
      {"the keypad comma types a comma and deletes nothing",
       20,
       "AB",
       false,
       {keys::kLeft, keys::kKeypadDecimal, keys::kEnter},
       "A,B",
       13},
      {"keypad 4 with NumLock on types 4 and does not move",
       20,
       "AB",
       false,
       {KeyStroke{'4', 0x4B}, Key('x'), keys::kEnter},
       "AB4x",
       13},
      {"code page characters above 0x7F are typed, 0xE0 is not",
       20,
       "",
       true,
       {KeyStroke{0x82, 0}, KeyStroke{0xE1, 0}, KeyStroke{0xE0, 0x47}, keys::kEnter},
       "\x82\xE1",
       13},
  };
  for (const LineCase& c : cases) {
    StartCase(c.keys);
    const auto edited = EditLine(kColumn, kRow, 10, c.maxLength, c.initial, c.upperCase);
    EXPECT_EQ(edited.value, c.result) << c.name;
    EXPECT_EQ(edited.key.ascii, c.exitKey) << c.name;
  }
}

// Seven characters in five cells. The field opens on its first part with the cursor just behind
// the fifth cell, before the F, not at the end of the text. Right therefore moves the text by one,
// to "BCDEF", while the cursor column stays.
TEST_F(FieldEditorsTest, EditLineScrollsALongTextSideways) {
  PushKeys({keys::kRight, keys::kLeft, keys::kLeft, keys::kLeft, keys::kLeft, keys::kLeft,
            keys::kLeft, keys::kEnter});
  EditLine(kColumn, kRow, 5, 20, "ABCDEFG", false);
  EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 6), "ABCDE ");
  EXPECT_EQ(Frame(0).cursor.column, kColumn + 5);
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 6), "BCDEF ");
  EXPECT_EQ(Frame(1).cursor.column, kColumn + 5);
  // Five Lefts have brought the cursor from the right edge to the first cell without moving the
  // text; it scrolls only when the cursor would leave the field. The sixth Left does that and
  // brings the A back.
  EXPECT_EQ(Frame(6).TextAt(kColumn, kRow, 5), "BCDEF");
  EXPECT_EQ(Frame(6).cursor.column, kColumn);
  EXPECT_EQ(Frame(7).TextAt(kColumn, kRow, 5), "ABCDE");
  EXPECT_EQ(Frame(7).cursor.column, kColumn);
}

// With exactly five characters the cursor already stands behind the last cell, so inserting F must
// scroll to keep it in view. The return shows the text from its start again, which hides the F
// although the value holds it.
TEST_F(FieldEditorsTest, EditLineInsertAtTheRightEdgeScrollsAndShowsTheFirstPartAfter) {
  PushKeys({Key('F'), keys::kEnter});
  EXPECT_EQ(EditLine(kColumn, kRow, 5, 20, "ABCDE", false).value, "ABCDEF");
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 6), "BCDEF ");
  EXPECT_EQ(Frame(1).cursor.column, kColumn + 5);
  EXPECT_EQ(FieldText(6), "ABCDE ");
}

// The cursor opens before the F, so Backspace removes the E. The last cell then shows the fill
// even though F and G follow in the text: the returned "ABCDFG" is complete, and only the picture
// lacks them.
TEST_F(FieldEditorsTest, EditLineDeletionInAFullFieldShowsTheFillInItsLastCell) {
  PushKeys({keys::kBackspace, keys::kEnter});
  EXPECT_EQ(EditLine(kColumn, kRow, 5, 20, "ABCDEFG", false).value, "ABCDFG");
  EXPECT_EQ(Frame(1).TextAt(kColumn, kRow, 5), "ABCD" + kFill);
  EXPECT_EQ(Frame(1).cursor.column, kColumn + 4);
}

// The stored 10 opens as two digits and one fill cell with the cursor behind them. Backspace must
// put the fill back into the freed cell, where the cursor now stands, or the erased 0 would stay
// visible.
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

// One run of EditNumber. The limit is 32 bits wide while the value has 16, and the digits typed
// may exceed either.
struct NumberCase {
  const char* name;
  std::uint16_t initial;
  int maxDigits;
  std::uint32_t maxValue;
  std::vector<KeyStroke> keys;
  std::uint16_t result;
  // Sounds made during this case alone; the loop takes the difference, because the console's
  // counter is not set back between cases.
  int beeps;
  std::string shown;  // the field afterwards
  std::uint8_t exitKey;
};

// Takes the leading keys by value and extends that copy: each digit becomes one keystroke, then
// the ending key follows. Typed({bs}, "9") is Backspace, 9, Enter.
std::vector<KeyStroke> Typed(std::vector<KeyStroke> keys, const std::string& digits,
                             KeyStroke end = keys::kEnter) {
  for (char digit : digits) keys.push_back(Key(digit));
  keys.push_back(end);
  return keys;
}

TEST_F(FieldEditorsTest, EditNumberCases) {
  const KeyStroke bs = keys::kBackspace;
  // A refused number gives back the stored one with one beep: 10 is erased, 250 exceeds 200, and
  // 10 is returned and shown again. Digits beyond the width are dropped silently, so 10 with 5 and
  // 9 typed is 105. The large inputs guard the comparison itself: cut to 16 bits, 65536 would be 0
  // and 99999 would be 34463, both below 65000 and wrongly accepted. An untouched 0xFFFF passes
  // without a beep although the limit is 999, and 5000 opens as "500", so one Backspace makes it
  // 50.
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
      // A stored value the field cannot hold shows cut to the field and passes unchanged.
      {"a value above the largest passes unchanged", 0xFFFF, 3, 999, {keys::kDown}, 0xFFFF, 0,
       "655", 0xE0},
      {"digits typed over it are taken", 5000, 3, 999, Typed({bs, bs, bs, bs}, "12"), 12, 0,
       "12 ", 13},
      {"erasing a digit edits the digits shown", 5000, 3, 999, Typed({bs}, ""), 50, 0, "50 ", 13},
  };
  for (const NumberCase& c : cases) {
    StartCase(c.keys);
    const int beepsBefore = console.Beeps();
    const auto edited = EditNumber(kColumn, kRow, c.initial, c.maxDigits, c.maxValue);
    EXPECT_EQ(edited.value, c.result) << c.name;
    EXPECT_EQ(console.Beeps() - beepsBefore, c.beeps) << c.name;
    // One cell more than the field is read, so a digit or fill written past its right end would
    // show up in place of the blank.
    EXPECT_EQ(FieldText(c.maxDigits + 1), c.shown + " ") << c.name << ": nothing past the field";
    EXPECT_EQ(AttributeAt(kColumn, kRow), kInactive) << c.name;
    EXPECT_EQ(edited.key.ascii, c.exitKey) << c.name;
  }
}

// Room beside the field shows a longer stored number whole, and it is edited from
// there; typing still stops at the field's digits.
TEST_F(FieldEditorsTest, EditNumberShowsAStoredNumberWholeWhereTheRoomHoldsIt) {
  const KeyStroke bs = keys::kBackspace;
  // The room widens what is shown, not what may be typed. From 1000, one Backspace leaves "100",
  // already three digits, so the 7 is ignored; after two Backspaces "10" takes it and gives 107.
  // For 12 the fill covers one cell only, up to the field's three digits, not the five cells of
  // room.
  const struct {
    const char* name;
    std::uint16_t initial;
    int room;
    std::vector<KeyStroke> keys;
    std::uint16_t result;
    // The field in frame 0, before any key, and below it the field after the return. Both are read
    // with one more cell, which must be blank.
    std::string opened;
    std::string shown;
  } cases[] = {
      {"passes unchanged", 0xFFFF, 5, {keys::kDown}, 0xFFFF, "65535", "65535"},
      {"one Backspace", 1000, 5, Typed({bs}, ""), 100, "1000", "100 "},
      {"Backspace then a digit", 1000, 5, Typed({bs}, "7"), 100, "1000", "100 "},
      {"two Backspaces then a digit", 1000, 5, Typed({bs, bs}, "7"), 107, "1000", "107 "},
      {"too little room cuts to the room", 0xFFFF, 4, {keys::kDown}, 0xFFFF, "6553", "6553"},
      {"a number that fits needs no room", 12, 5, {keys::kDown}, 12, "12" + kFill, "12 "},
  };
  for (const auto& c : cases) {
    StartCase(c.keys);
    const auto edited = EditNumber(kColumn, kRow, c.initial, 3, 999, c.room);
    EXPECT_EQ(edited.value, c.result) << c.name;
    EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, static_cast<int>(c.opened.size()) + 1),
              c.opened + " ")
        << c.name;
    // "100 " carries its own blank: the fourth cell, which held the last digit of 1000, must be
    // cleared as well.
    EXPECT_EQ(FieldText(static_cast<int>(c.shown.size()) + 1), c.shown + " ") << c.name;
  }
}

// The minus sign takes a cell like a digit, so "-1" leaves one free and the 5 still fits. The
// resulting -15 is refused with a beep and the stored -1 returns as a signed number, not as 65535.
TEST_F(FieldEditorsTest, EditNumberRefusesAStoredNegativeValueWithDigitsTypedBehindIt) {
  StartCase({Key('5'), keys::kEnter});
  const auto negative = EditNumber(kColumn, kRow, -1, 3, 999);
  EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 3), "-1" + kFill);
  EXPECT_EQ(negative.value, -1) << "-15 is refused";
  EXPECT_EQ(FieldText(3), "-1 ");
  EXPECT_EQ(console.Beeps(), 1);
}

// One run of EditYesNo with an explicit meaning, which decides both how the stored byte is shown
// and which byte an arrow stores.
struct MeaningCase {
  const char* name;
  YesNoMeaning meaning;
  std::uint8_t value;
  std::vector<KeyStroke> keys;
  std::uint8_t result;
  std::string shownFirst;
};

TEST_F(FieldEditorsTest, YesNoFieldsReadTheirByteByTheirMeaning) {
  // Left chooses No and Right chooses Yes under either meaning; the meaning then picks the byte,
  // so Left stores 0 in the first and 1 in the inverted one. Without an arrow the byte is not
  // rewritten: a 2 stays 2 and is not turned into 1.
  const MeaningCase cases[] = {
      {"nonzero: 2 shows Yes and passes unchanged", YesNoMeaning::kNonzeroIsYes, 2,
       {keys::kDown}, 2, "Yes"},
      {"nonzero: Left stores 0", YesNoMeaning::kNonzeroIsYes, 2, {keys::kLeft, keys::kEnter}, 0,
       "Yes"},
      {"nonzero: Right stores 1", YesNoMeaning::kNonzeroIsYes, 0, {keys::kRight, keys::kEnter}, 1,
       "No" + kFill},
      {"inverted: 0 shows Yes, Left stores 1", YesNoMeaning::kZeroIsYes, 0,
       {keys::kLeft, keys::kEnter}, 1, "Yes"},
      {"inverted: Right stores 0", YesNoMeaning::kZeroIsYes, 1, {keys::kRight, keys::kUp}, 0,
       "No" + kFill},
  };
  for (const MeaningCase& c : cases) {
    StartCase(c.keys);
    const auto edited = EditYesNo(kColumn, kRow, c.value, c.meaning);
    EXPECT_EQ(edited.value, c.result) << c.name;
    EXPECT_EQ(edited.key, c.keys.back()) << c.name;
    EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 3), c.shownFirst) << c.name;
    // The expected text is worked out from the resulting byte, so the value returned and the word
    // left on the screen must agree.
    EXPECT_EQ(FieldText(3), ReadsAsYes(c.meaning, c.result) ? "Yes" : "No ") << c.name;
  }
}

const std::string_view kFormats[] = {"MM\\DD\\YY", "YY\\MM\\DD", "DD\\MM\\YY"};
// The number is the width of the field in cells. The three formats fill all eight, and a shorter
// text such as "Code 5" is followed by two fill cells.
const ValueChoices kFormatChoices{kFormats, 8};

TEST_F(FieldEditorsTest, StepThroughChoicesMovesOneChoiceAndNoFurtherThanTheEnds) {
  struct StepCase {
    int value;
    std::vector<KeyStroke> keys;
    int result;
    std::string shownFirst;
  };
  // The first case runs against both ends: Left at 0 stays, and the third Right stays at 2. In the
  // last one 5 lies beyond the choices: Right does not raise it, and each Left lowers it by one,
  // through 4 to 3, rather than jumping to the last choice.
  const StepCase cases[] = {
      {0, {keys::kLeft, keys::kRight, keys::kRight, keys::kRight, keys::kEnter}, 2, "MM\\DD\\YY"},
      {2, {keys::kLeft, keys::kEsc}, 1, "DD\\MM\\YY"},
      {5, {keys::kRight, keys::kLeft, keys::kLeft, keys::kDown}, 3, "Code 5" + kFill + kFill},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.value);
    StartCase(c.keys);
    const auto stepped = StepThroughChoices(kColumn, kRow, kFormatChoices, c.value);
    EXPECT_EQ(stepped.value, c.result);
    EXPECT_EQ(stepped.key, c.keys.back());
    EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 8), c.shownFirst);
    // A result without a text of its own, as the 3 of the last case, is covered too, because the
    // expectation comes from ChoiceText. Padding to nine also demands a blank behind the field.
    std::string shownAfter = ChoiceText(kFormatChoices, c.result);
    shownAfter.resize(9, ' ');
    EXPECT_EQ(FieldText(9), shownAfter);
  }
}

const std::string_view kKinds[] = {"Local", "Netmail", "Echomail", "Pvt Echomail"};
// One cell wider than the longest text, "Pvt Echomail" with 12 characters, so the field covers
// columns 19 to 31.
const ValueChoices kKindChoices{kKinds, 13};

// The value picker at 19, 7: its list rows are screen rows 9 to 12 from column 20.
class ValuePickerTest : public FieldEditorsTest {
 protected:
  // Goes through StartCase, so a test may pick several times and Frame(0) is the unopened field of
  // the latest pick.
  FieldResult<int> Pick(int code, const std::vector<KeyStroke>& keys) {
    StartCase(keys);
    return pickValue(19, 7, kKindChoices, code);
  }
  // Reads the 14 cells between the box's borders at columns 19 and 34.
  static std::string ListRow(const testing::RecordingConsole::Frame& frame, int listRow) {
    return frame.TextAt(20, 9 + listRow, 14);
  }
  // A list row as drawn: one blank, the text, then blanks up to 14, which is the longest text and
  // two.
  static std::string Line(std::string_view text) {
    std::string line = " " + std::string(text);
    line.resize(14, ' ');
    return line;
  }
};

// The first Enter only opens the list, so frame 1 is the open box. Two Downs move the highlight
// from row 9 to row 11, seen in frame 3, and the second Enter takes that choice.
TEST_F(ValuePickerTest, EnterDownDownEnterPicksTheThirdChoiceAndStaysOnTheField) {
  const auto picked = Pick(0, {keys::kEnter, keys::kDown, keys::kDown, keys::kEnter});
  EXPECT_EQ(picked.value, 2);
  EXPECT_EQ(picked.key, keys::kEnter) << "neither moves nor ends the form";
  EXPECT_EQ(Frame(0).TextAt(19, 7, 6), "Local ");
  EXPECT_EQ(Frame(0).AttributeAt(19, 7), kActive);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(ListRow(Frame(1), row), Line(kKinds[row]));
  EXPECT_EQ(Frame(1).AttributeAt(20, 9), kActive) << "the present code highlighted";
  EXPECT_EQ(Frame(1).AttributeAt(33, 10), 0x1E) << "the others yellow on blue";
  EXPECT_EQ(Frame(1).CharAt(19, 8), 0xDA) << "the box below the value";
  EXPECT_EQ(Frame(1).CharAt(34, 8), 0xBF) << "as wide as the longest text and two";
  EXPECT_EQ(Frame(3).AttributeAt(20, 11), kActive);
  EXPECT_EQ(TextAt(19, 7, 14), "Echomail      ");
  EXPECT_EQ(AttributeAt(31, 7), kInactive);
  // Covers both borders' columns as well, and the stack depth below shows that no saved screen was
  // left behind.
  EXPECT_EQ(TextAt(19, 9, 16), Repeat(' ', 16)) << "the list is gone";
  EXPECT_EQ(ScreenStackDepth(), 0);
}

// The Esc is used up by the list. The empty key returned in its place keeps the form around the
// field from taking it as its own Esc.
TEST_F(ValuePickerTest, EscInTheListKeepsTheCodeAndGoesNoFurther) {
  const auto picked = Pick(3, {keys::kEnter, keys::kUp, keys::kUp, keys::kEsc});
  EXPECT_EQ(picked.value, 3);
  EXPECT_EQ(picked.key, KeyStroke{});
  EXPECT_EQ(TextAt(19, 7, 13), "Pvt Echomail ");
}

TEST_F(ValuePickerTest, DownUpOrEscOnTheFieldOpenNoList) {
  for (KeyStroke end : {keys::kDown, keys::kUp, keys::kEsc}) {
    const auto picked = Pick(1, {Key('x'), keys::kLeft, end});
    EXPECT_EQ(picked.value, 1);
    EXPECT_EQ(picked.key, end);
    // Three keys, three reads: x and Left were passed over on the field, and no list read a key
    // after the ending one.
    EXPECT_EQ(console.frames.size(), 3U);
  }
}

// With no choice to match 7, the highlight starts on the first row. Esc still returns the 7
// untouched, while Down and Enter count from that first row and give 1.
TEST_F(ValuePickerTest, ACodeBeyondTheChoicesShowsItsNumberAndOpensTheListOnTheFirst) {
  auto picked = Pick(7, {keys::kEnter, keys::kEsc});
  EXPECT_EQ(Frame(0).TextAt(19, 7, 7), "Code 7 ");
  EXPECT_EQ(Frame(1).AttributeAt(20, 9), kActive);
  EXPECT_EQ(picked.value, 7);
  EXPECT_EQ(TextAt(19, 7, 13), "Code 7       ");

  picked = Pick(7, {keys::kEnter, keys::kDown, keys::kEnter});
  EXPECT_EQ(picked.value, 1);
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
  // Called without a meaning, the editor shows a 2 as No, unlike kNonzeroIsYes above. The byte is
  // replaced only when an arrow is pressed, so Enter alone hands the 2 back, and Right makes it 1.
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
    const auto edited = EditYesNo(kColumn, kRow, c.value);
    EXPECT_EQ(edited.value, c.result) << c.name;
    EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 3), c.shownFirst) << c.name;
    EXPECT_EQ(Frame(0).AttributeAt(kColumn, kRow), kActive) << c.name;
    EXPECT_EQ(FieldText(3), c.shownAfter) << c.name;
    EXPECT_EQ(AttributeAt(kColumn + 2, kRow), kInactive) << c.name;
    EXPECT_EQ(edited.key, c.keys.back()) << c.name;
    EXPECT_EQ(console.PendingKeys(), 0U) << c.name;
  }
}

TEST_F(FieldEditorsTest, EditFlagsShowsTheFlagRowAndEndsWithoutTheBox) {
  // 0x80000001 has the highest and the lowest bit set, which are the first and the last of the 32
  // cells.
  const std::string row = "A" + Repeat('-', 30) + "6";
  for (const std::vector<KeyStroke>& keys : std::vector<std::vector<KeyStroke>>{
           {keys::kDown}, {keys::kUp}, {keys::kEsc}, {Key('b'), keys::kKeypadDown}}) {
    StartCase(keys);
    const auto edited = EditFlags(kColumn, kRow, 0x80000001);
    EXPECT_EQ(edited.value, 0x80000001U);
    EXPECT_EQ(edited.key, keys.back());
    EXPECT_EQ(Frame(0).TextAt(kColumn, kRow, 32), row);
    EXPECT_EQ(Frame(0).AttributeAt(kColumn + 31, kRow), kActive);
    EXPECT_EQ(FieldText(32), row);
    EXPECT_EQ(AttributeAt(kColumn + 31, kRow), kInactive);
    // As many frames as keys means nothing was read beyond the ending key. The b in the last
    // script comes before any box is open and must flip nothing.
    EXPECT_EQ(console.frames.size(), keys.size());
  }
}

TEST_F(FieldEditorsTest, EditFlagsBoxFlipsTypedFlagsUntilEnterEndsBoxAndEditor) {
  // Marks the rows above, on and below the field, so that both the extent of the box and the
  // restoring of what it covered can be checked.
  for (int row = kRow - 1; row <= kRow + 1; ++row) WriteAt(1, row, 0, 7, Repeat('x', 80));
  // Enter opens the box; the two a's clear and set A again; 7 names no flag; Esc is passed over
  // inside the box; b and 1 set their flags. The second Enter closes box and editor together, so
  // the c must remain unread.
  PushKeys({keys::kEnter, Key('a'), Key('a'), Key('7'), keys::kEsc, Key('b'), Key('1'),
            keys::kEnter, Key('c')});
  const auto [result, key] = EditFlags(kColumn, kRow, 0x80000001);
  EXPECT_EQ(key, keys::kEnter);
  // Bits 31 and 0 were there, B adds bit 30 and 1 adds bit 5.
  EXPECT_EQ(result, 0xC0000021U);  // A as it was, B and 1 set
  EXPECT_EQ(console.PendingKeys(), 1U);

  const auto& opened = Frame(1);
  // The borders stand one column outside the 32 flags, at 9 and 42. The x on either side shows
  // that the box reaches no further.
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
  // A character's place in the row, counted from 0, is 31 minus its bit: 0x40 is bit 6, so place
  // 25, the Z, and 0x20 is bit 5, place 26, the 1. FlagLetters gives the same names without the
  // dashes.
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

// Bit 31 is tried in each function because it is the sign bit of a signed 32-bit number; the
// results must stay plain unsigned values.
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

namespace zorvan::toolkit {
namespace {

// Bits as in kFieldEndKeys: Enter, Up, Down, Esc.
TEST(FieldEnds, KeysOfOneMeaningShareAnEntryWithTheArrowsSideBySide) {
  // The lowest bit is Enter, so 0b0101 is Enter and Down. Arrows are joined without a blank, and
  // other neighbours are separated by one.
  const std::pair<unsigned, std::string_view> cases[] = {
      {0b0001, "Enter"},       {0b0111, "Enter \x18\x19"}, {0b0101, "Enter \x19"},
      {0b1100, "\x19 Esc"},    {0b1010, "\x18 Esc"},       {0b1111, "Enter \x18\x19 Esc"},
      {0b1000, "Esc"},
  };
  for (const auto& [keys, names] : cases) EXPECT_EQ(FieldEndKeyNames(keys), names) << keys;
}

TEST(FieldEnds, RowTwentyFiveHasAnEntryForEachNamedMeaningThatAKeyHas) {
  enum class Move { kOn, kBack, kUnnamed, kNone };
  // Two words must drop out: no key has the meaning kNone, and kUnnamed has an empty text. The
  // order here differs from that of the keys, which shows that the line follows the words: Back
  // comes before On.
  const FieldEndWord<Move> words[] = {
      {Move::kNone, "Nothing"}, {Move::kBack, "Back"}, {Move::kUnnamed, ""}, {Move::kOn, "On"}};
  // Enter and Down both fall through to kOn, so they share one entry, while Up has the unnamed
  // meaning and appears nowhere.
  const std::vector<KeyLineEntry> line = FieldEndsLine<Move>(words, [](KeyStroke key) {
    if (IsEsc(key)) return Move::kBack;
    return MovesUp(key) ? Move::kUnnamed : Move::kOn;
  });
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].key, "Esc");
  EXPECT_EQ(line[0].word, "Back");
  EXPECT_EQ(line[1].key, "Enter \x19");
  EXPECT_EQ(line[1].word, "On");
}

}  // namespace
}  // namespace zorvan::toolkit
