/*
 * Checks the drawing layer that the editors stand on: colours and attributes, text output with
 * control characters, boxes, the stack of saved screens, the cursor and key reading. Functions
 * share one current state of screen, cursor position, colours and stack, so the order of calls
 * matters, and several tests check which part of that state a call leaves alone. Columns and rows
 * count from 1.
 */
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include "platform/error_stop.h"
#include "platform/memory_console.h"
#include "tests/toolkit/toolkit_console.h"
#include "toolkit/program.h"

namespace zorvan::toolkit {
namespace {

using platform::KeyStroke;
using testing::Repeat;
using testing::ToolkitTest;
namespace keys = platform::keys;

using ScreenTest = ToolkitTest;

// Rows 1 to 24 full of 'x', so that what a drawing clears or leaves shows.
void FillWithMarks() {
  // The 80th character moves the cursor to the next row, so the last write ends on row 25, which
  // stays unmarked.
  for (int row = 1; row <= 24; ++row) WriteAt(1, row, 0, 7, Repeat('x', 80));
}

struct ColourCase {
  int background;
  int foreground;
  std::uint8_t attribute;
};

TEST_F(ScreenTest, ColoursBecomeTheAttributeAndForegroundsAbove15Blink) {
  // The background goes into bits 4 to 6 and only its lower three bits count, so 9 gives the same
  // blue as 1. For the foreground, 143 is 128 + 15: the low four bits are the colour and bit 7
  // becomes the blink, giving 0x80 + 0x40 + 0x0F = 0xCF.
  const ColourCase cases[] = {
      {4, 15, 0x4F}, {4, 143, 0xCF}, {0, 142, 0x8E}, {1, 14, 0x1E}, {9, 7, 0x17}, {7, 0, 0x70},
  };
  for (const ColourCase& c : cases) {
    WriteAt(10, 10, c.background, c.foreground, "A");
    EXPECT_EQ(AttributeAt(10, 10), c.attribute) << c.background << "/" << c.foreground;
  }
}

// The blink belongs to the foreground: a new background keeps it, while a foreground of 15 or less
// clears it.
TEST_F(ScreenTest, EachColourSettingLeavesTheOtherPartOfTheAttribute) {
  SetBackground(4);
  SetForeground(143);
  SetBackground(2);
  EXPECT_EQ(CurrentAttribute(), 0xAF);  // still blinking white
  SetForeground(14);
  EXPECT_EQ(CurrentAttribute(), 0x2E);  // blink cleared, green kept
}

TEST_F(ScreenTest, WriteAtLeavesCursorBehindTheTextAndTheColoursSet) {
  WriteAt(10, 5, 1, 14, "abc");
  EXPECT_EQ(TextAt(10, 5, 3), "abc");
  EXPECT_EQ(CursorColumn(), 13);
  EXPECT_EQ(CursorRow(), 5);
  // Without a position or colours of its own, the d goes to column 13 in the yellow on blue that
  // WriteAt left set.
  WriteText("d");
  EXPECT_EQ(AttributeAt(13, 5), 0x1E);
}

// The rows are compared over columns 1 to 6, so characters put too far left or right are noticed
// as well.
struct OutputCase {
  const char* name;
  std::string text;  // written from column 3 of row 5
  std::string row5;  // columns 1-6
  std::string row6;
  int column, row;  // the cursor afterwards
  int beeps;
};

TEST_F(ScreenTest, TextOutputSoundsSevenAndMovesForEightTenAndThirteen) {
  // Backspace moves without erasing; in "AB\bC" the C simply overwrites the B. A line feed alone
  // goes down one row and keeps column 4, so B stands at 4 of row 6; only a carriage return leads
  // back to column 1.
  const OutputCase cases[] = {
      {"bell", "A\aB", "  AB  ", "      ", 5, 5, 1},
      {"backspace", "AB\bC", "  AC  ", "      ", 5, 5, 0},
      {"line feed keeps the column", "A\nB", "  A   ", "   B  ", 5, 6, 0},
      {"carriage return", "AB\rC", "C AB  ", "      ", 2, 5, 0},
      {"CR LF", "A\r\nB", "  A   ", "B     ", 2, 6, 0},
  };
  for (const OutputCase& c : cases) {
    // Blanks the screen again, as the line feed case leaves a B on row 6 where the next case
    // expects blanks.
    AttachConsole(console);
    const int beepsBefore = console.Beeps();
    GotoXY(3, 5);
    WriteText(c.text);
    EXPECT_EQ(TextAt(1, 5, 6), c.row5) << c.name;
    EXPECT_EQ(TextAt(1, 6, 6), c.row6) << c.name;
    EXPECT_EQ(CursorColumn(), c.column) << c.name;
    EXPECT_EQ(CursorRow(), c.row) << c.name;
    EXPECT_EQ(console.Beeps() - beepsBefore, c.beeps) << c.name;
  }
}

// The A lands in column 1 of the same row, so the backspace neither left the row nor moved to the
// end of the one above.
TEST_F(ScreenTest, BackspaceInColumnOneStays) {
  GotoXY(1, 5);
  WriteText("\bA");
  EXPECT_EQ(CharAt(1, 5), 'A');
}

// The move happens as soon as column 80 is filled, not when the next character arrives: after "XY"
// the cursor is already at the start of row 6.
TEST_F(ScreenTest, WritingIntoColumn80MovesToTheNextRow) {
  WriteAt(79, 5, 0, 7, "XY");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 6);
  WriteAt(79, 7, 0, 7, "XYZ");
  EXPECT_EQ(TextAt(79, 7, 2), "XY");
  EXPECT_EQ(CharAt(1, 8), 'Z');
  EXPECT_EQ(CursorColumn(), 2);
}

TEST_F(ScreenTest, BoxRightBorderStandsOneColumnRightOfItsArgument) {
  FillWithMarks();
  // Called with 78 as its right edge, the box has its border in column 79 and an interior of 76
  // cells, from 3 to 78. The interior is cleared in the box's colours, and the marks outside
  // remain.
  DrawBox(0, 2, 2, 3, 78, 24);
  EXPECT_EQ(TextAt(1, 3, 4), "x\xDA\xC4\xC4");
  EXPECT_EQ(TextAt(77, 3, 4), "\xC4\xC4\xBFx");
  EXPECT_EQ(TextAt(1, 10, 3), "x\xB3 ");
  EXPECT_EQ(TextAt(3, 10, 76), Repeat(' ', 76));
  EXPECT_EQ(TextAt(78, 10, 3), " \xB3x");
  EXPECT_EQ(TextAt(1, 24, 3), "x\xC0\xC4");
  EXPECT_EQ(TextAt(78, 24, 3), "\xC4\xD9x");
  EXPECT_EQ(AttributeAt(79, 24), 0x02);
  EXPECT_EQ(AttributeAt(40, 10), 0x02);
  EXPECT_EQ(CharAt(40, 2), 'x');
}

// With no row between the lines there is nothing to clear, and row 7 must keep its marks.
TEST_F(ScreenTest, BoxTwoRowsHighHasOnlyItsTopAndBottomLines) {
  FillWithMarks();
  DrawBox(4, 15, 10, 5, 20, 6);
  EXPECT_EQ(TextAt(10, 5, 12), "\xDA" + Repeat('\xC4', 10) + "\xBF");
  EXPECT_EQ(TextAt(10, 6, 12), "\xC0" + Repeat('\xC4', 10) + "\xD9");
  EXPECT_EQ(TextAt(9, 7, 14), Repeat('x', 14));
}

TEST_F(ScreenTest, PopOnAnEmptyStackChangesNothing) {
  WriteAt(10, 5, 1, 14, "abc");
  const platform::ScreenImage before = ScreenImageNow();
  PopScreen();
  EXPECT_EQ(ScreenImageNow(), before);
  EXPECT_EQ(CursorColumn(), 13);
  EXPECT_EQ(ScreenStackDepth(), 0);
}

// Two levels are pushed, and each pop brings back the picture taken by the matching push. The
// colours are not part of what is saved, so the 0x20 of the innermost write is still current at
// the end.
TEST_F(ScreenTest, PopRestoresScreenAndCursorButKeepsTheLastColours) {
  WriteAt(10, 5, 1, 14, "abc");
  const platform::ScreenImage before = ScreenImageNow();
  PushScreen();
  WriteAt(1, 20, 4, 15, "over");
  PushScreen();
  WriteAt(30, 2, 2, 0, "inner");
  PopScreen();
  EXPECT_EQ(TextAt(1, 20, 4), "over");
  EXPECT_EQ(CharAt(30, 2), ' ');
  PopScreen();
  EXPECT_EQ(ScreenImageNow(), before);
  EXPECT_EQ(CursorColumn(), 13);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CurrentAttribute(), 0x20);
  EXPECT_EQ(ScreenStackDepth(), 0);
}

// The stack holds 25 screens. One push more ends the program from inside the function, so its 42
// is not returned; the exit code is 0 and there is no message.
TEST(ScreenStack, The26thPushEndsSilentlyWithAClearedScreen) {
  platform::MemoryConsole console;
  int depthReached = 0;
  // Starts with a text so that the empty string found afterwards proves the message was set.
  std::string message = "untouched";
  const int code = RunProgram(
      console,
      [&] {
        // Sets other colours than those the program started with, so that clearing in the current
        // colours would be told apart from clearing in 0x07.
        WriteAt(1, 1, 4, 143, "something to clear");
        for (int i = 0; i < kScreenStackLimit; ++i) PushScreen();
        depthReached = ScreenStackDepth();
        PushScreen();
        return 42;
      },
      &message);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(message, "");
  EXPECT_EQ(depthReached, 25);
  platform::ScreenImage cleared;
  // The image holds two bytes per cell, the character and then its attribute.
  for (std::size_t i = 0; i < cleared.size(); i += 2) {
    cleared[i] = ' ';
    cleared[i + 1] = 0x07;  // the attribute the program started with
  }
  EXPECT_EQ(console.LastPresented(), cleared);
}

// HideCursor records whether the cursor was visible, and ShowCursor returns to what was recorded.
// The second hide therefore records a hidden cursor, and the show after it leaves it hidden. Hides
// must not be doubled if the cursor is to come back.
TEST_F(ScreenTest, HidingTwiceRecordsTheHiddenCursor) {
  HideCursor();
  ShowCursor();
  EXPECT_TRUE(CursorVisible());
  HideCursor();
  HideCursor();
  ShowCursor();
  EXPECT_FALSE(CursorVisible());
  console.PushKey(keys::kEnter);
  ReadKey();
  EXPECT_FALSE(console.LastCursor().visible);
}

TEST_F(ScreenTest, WaitNoticeIsCentredBlinkingInARedBoxAndShownAtOnce) {
  const struct {
    int length;
    // Where the text must begin. With 30 characters, 25 columns stay free on each side; with 27
    // the odd one goes to the left, 27 before and 26 after.
    int column;
  } cases[] = {{27, 28}, {30, 26}};
  for (const auto& c : cases) {
    AttachConsole(console);
    const std::string text = Repeat('W', c.length);
    ShowWaitNotice(text);
    // No key is queued or read here, so the notice itself must have sent the screen to the
    // console.
    const auto& shown = console.LastPresented();
    EXPECT_EQ(shown, ScreenImageNow()) << "shown before any key is read";
    EXPECT_EQ(TextAt(c.column - 1, 13, c.length + 2), " " + text + " ") << c.length;
    EXPECT_TRUE(BlinksAt(c.column, 13));
    EXPECT_EQ(ForegroundAt(c.column, 13), 15);
    EXPECT_EQ(BackgroundAt(c.column, 13), 4);
    EXPECT_EQ(TextAt(15, 12, 52), "\xDA" + Repeat('\xC4', 50) + "\xBF");
    EXPECT_EQ(TextAt(15, 14, 52), "\xC0" + Repeat('\xC4', 50) + "\xD9");
    EXPECT_FALSE(BlinksAt(15, 13));
    EXPECT_EQ(ScreenStackDepth(), 0);
  }
}

TEST_F(ScreenTest, KeyReadReturnsTheKeyAsTheConsoleGaveIt) {
  const KeyStroke cases[] = {keys::kInsert, keys::kKeypadInsNumLockOff, keys::kKeypadIns};
  for (KeyStroke key : cases) {
    console.PushKey(key);
    EXPECT_EQ(ReadKey(), key);
  }
  // An empty script throws instead of waiting, so a test whose code reads one key too many fails
  // rather than hangs.
  EXPECT_THROW(ReadKey(), platform::KeysExhausted);
}

TEST(CharacterCodes, NonCharacterKeysGiveZeroThenTheirScanCode) {
  // The grey Down key carries 0xE0 as its character, yet its first code is 0 like that of the
  // keypad key.
  for (const KeyStroke key : {keys::kF1, keys::kDown, keys::kKeypadDown}) {
    const platform::CharacterCodes codes = platform::CharacterCodesOf(key);
    EXPECT_EQ(codes.count, 2);
    EXPECT_EQ(codes.first, 0);
    EXPECT_EQ(codes.second, key.scan);
  }
  const platform::CharacterCodes a = platform::CharacterCodesOf(testing::Key('a'));
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.first, 'a');
}

// A key pushed as typed ahead is already waiting when the flush comes, while one pushed normally
// counts as pressed later and must survive it.
TEST_F(ScreenTest, FlushDropsKeysTypedAheadOnly) {
  console.PushTypeAhead(testing::Key('a'));
  console.PushKey(testing::Key('b'));
  FlushKeyboard();
  EXPECT_EQ(ReadKey(), testing::Key('b'));
  EXPECT_FALSE(KeyPressed());
}

TEST(TitleLine, IsOneFullRowNamingProductAndVersionInItsMiddle) {
  for (const int columns : {80, 132}) {
    SCOPED_TRACE(columns);
    const std::string line = TitleLine(columns);
    EXPECT_EQ(line.size(), static_cast<std::size_t>(columns));
    const std::size_t left = line.find("ZORVAN v1.6");
    // Counts the blanks behind the last word, whose length is 7. Both counts are unsigned, so if
    // the left side were the larger the difference would wrap to a huge number: an odd blank has
    // to be on the right.
    const std::size_t right = line.size() - (line.find("manager") + 7);
    EXPECT_LE(right - left, 1u) << line;
  }
  EXPECT_EQ(TitleLine(), TitleLine(80));
}

}  // namespace
}  // namespace zorvan::toolkit
