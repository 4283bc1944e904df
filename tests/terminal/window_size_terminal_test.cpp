// The programs in windows of other sizes than 80 x 25, across resizes, and with the
// mouse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// The list's first line lies on row 4 and the frame and headings take the rest, so a window shows
// its rows less 4 as list lines when the key line is hidden (24 rows: 20 areas) and less 5 when it
// is shown (25 rows: 20, 40 rows: 35, 43 rows: 38). While the list is unscrolled, area n stands on
// row n + 3. The row numbers in the tests below follow from this.
class WindowTerminalTest : public ::testing::Test {
 protected:
  // Sixty areas are more than the tallest window here can list, so paging, End and resizing have
  // something to scroll. The tests that count up to 60 or down to 59 rest on this number.
  WindowTerminalTest() {
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(60);
    bbs.fileAreas = fixtures::NumberedFileAreas(5);
    fixtures::WriteBbsDirectory(directory.path(), bbs);
  }

  // Each call starts a new editor on the same fixture directory, so whatever one run saves is what
  // the next one reads.
  std::unique_ptr<ProgramOnTerminal> Zorma(int columns, int rows) const {
    return std::make_unique<ProgramOnTerminal>(BuiltProgram("zorma") + " " + msgedit::kLaunchWord,
                                               directory.path(), columns, rows);
  }
  // The raw bytes are compared, so a rewrite that changes even one field shows up.
  std::vector<std::uint8_t> AreaFile() const {
    return ReadFileBytes(directory.path() + "/MESSAGES.PB");
  }

  ScratchDirectory directory;
};

// The row (1-based) whose list line has the cursor's red; 0 for none.
int CursorLineRow(const TmuxSession& tmux, int rows) {
  // Starts below the title and the headings and stops before the window's last row, which holds
  // the frame or the key line and never an area.
  for (int row = 4; row < rows; ++row) {
    if (BackgroundAt(tmux, 10, row) == kRed) return row;
  }
  return 0;
}

// The area name on a screen row, as " ...7 Area 7" shows it.
std::string NameOnRow(const TmuxSession& tmux, int row) {
  // The name runs from "Area " to the first space or 0xE2 byte after its number. 0xE2 is the first
  // UTF-8 byte of the box-drawing characters, so a frame line directly behind the name ends it
  // too. The search starts at + 5 to pass the space inside the name.
  const std::string line = tmux.Row(row);
  const std::size_t at = line.find("Area ");
  if (at == std::string::npos) return "";
  const std::size_t end = line.find_first_of(" \xE2", at + 5);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Waits until the cursor line shows the area.
bool CursorOn(const TmuxSession& tmux, int rows, const std::string& name) {
  // Polls, since the screen lags behind the keys sent. The row is looked up afresh each time
  // because a scroll or a resize can move the cursor line, and the name has to match as well as
  // the colour.
  for (int tries = 0; tries < 100; ++tries) {
    const int row = CursorLineRow(tmux, rows);
    if (row > 0 && NameOnRow(tmux, row) == name) return true;
    tmux.WaitForQuiet(50, 500);
  }
  // Reads the screen once more for the failure text. Row 0 means that no red line was found, and
  // then no name is read.
  const int row = CursorLineRow(tmux, rows);
  ADD_FAILURE() << "the cursor on row " << row << ": " << (row ? NameOnRow(tmux, row) : "");
  return false;
}

// What a command says takes the window's last row for a moment, as there is no key
// line at 24 rows; the next key gives the row back.
TEST_F(WindowTerminalTest, At80x24ACommandsMessageShowsOnTheLastRow) {
  auto zorma = Zorma(80, 24);
  TmuxSession& tmux = zorma->tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  tmux.SendKey("F6");
  ASSERT_TRUE(tmux.WaitForText("MESSAGES.LST written:"));
  EXPECT_NE(tmux.Row(24).find("MESSAGES.LST written:"), std::string::npos);
  tmux.SendKey("Down");
  ASSERT_TRUE(tmux.WaitForTextGone("MESSAGES.LST written:"));
  // Row gives UTF-8 bytes: the space is one and the corner three, which makes the four compared
  // here.
  EXPECT_EQ(tmux.Row(24).substr(0, 4), " \u2514");
  tmux.SendKey("Escape");
  EXPECT_EQ(zorma->ExitCode(), 0);
}

TEST_F(WindowTerminalTest, At80x24EveryScreenFitsAboveWhereTheKeyLineWouldBe) {
  // Taken before the program starts. The test opens the help, the form and the parameter screen
  // and leaves each with Esc, and the comparison at the end shows that looking alone changes
  // nothing in the file.
  const std::vector<std::uint8_t> before = AreaFile();
  auto zorma = Zorma(80, 24);
  TmuxSession& tmux = zorma->tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  EXPECT_NE(tmux.Row(1).find("ZORVAN"), std::string::npos);
  EXPECT_NE(tmux.Row(1).find("F1 Help"), std::string::npos) << "the hidden key line's hint";
  EXPECT_EQ(tmux.Row(24).substr(0, 4), " \u2514") << "the frame's last row at the bottom";
  EXPECT_EQ(NameOnRow(tmux, 23), "Area 20");
  EXPECT_EQ(tmux.Screen().size(), 24u);

  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("THIS SCREEN"));
  EXPECT_EQ(tmux.Row(24).substr(0, 4), " \u2514");
  tmux.SendKey("PageDown");
  ASSERT_TRUE(tmux.WaitForText("KEYPAD AND CTRL KEYS"));
  tmux.SendKey("Escape");
  // Waiting for the old text to go before the next key keeps that key from reaching the screen
  // that is still closing.
  ASSERT_TRUE(tmux.WaitForTextGone("KEYPAD AND CTRL KEYS"));

  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Name         :"));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("Name         :"));

  tmux.SendKey("F2");
  ASSERT_TRUE(tmux.WaitForText("SELECT PARAMETER :"));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("SELECT PARAMETER :"));

  ASSERT_TRUE(CursorOn(tmux, 24, "Area 1"));
  tmux.SendKey("Escape");
  EXPECT_EQ(zorma->ExitCode(), 0);
  zorma->ExpectTerminalRestored();
  EXPECT_EQ(AreaFile(), before);
}

// The menu names Esc itself; with the key line hidden the title row names Enter.
TEST_F(WindowTerminalTest, TheLauncherWorksAt80x24) {
  TmuxSession tmux(BuiltProgram("zorvan"), directory.path(), 80, 24);
  ASSERT_TRUE(tmux.WaitForText("Press ESC to quit program"));
  // Offset 67 counts from 0, so the eleven characters of the hint take columns 68 to 78 of the 80.
  EXPECT_EQ(tmux.Row(1).find("Enter Start"), 67u) << tmux.Row(1);
  EXPECT_NE(tmux.Row(1).find("ZORVAN"), std::string::npos);
  tmux.SendKey("Enter");  // the message areas
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  EXPECT_EQ(tmux.Row(24).substr(0, 4), " \u2514");
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Press ESC to quit program"));
  // Esc only opens the question here; the Enter behind it takes YES, the button highlighted at the
  // start.
  tmux.SendKeys({"Escape", "Enter"});  // and YES
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(WindowTerminalTest, ATallerWindowShowsMoreAreasAndTheKeysMoveByThePageShown) {
  const std::vector<std::uint8_t> before = AreaFile();
  auto zorma = Zorma(100, 40);
  TmuxSession& tmux = zorma->tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 35"));
  EXPECT_EQ(NameOnRow(tmux, 38), "Area 35");
  EXPECT_EQ(tmux.Row(39).substr(0, 4), " \u2514");
  EXPECT_NE(tmux.Row(40).find("Help"), std::string::npos) << "the key line on the last row";
  EXPECT_EQ(tmux.Row(1).find("F1 Help"), std::string::npos);
  EXPECT_EQ(tmux.Row(39).find("/60"), std::string::npos) << "no count below 120 columns";

  // A page is the 35 lines shown: from area 1 the cursor goes to area 36, which becomes the top
  // line on row 4. End then puts area 60 on the last list line, row 38, and Home brings the cursor
  // back to row 4.
  tmux.SendKey("PageDown");
  ASSERT_TRUE(CursorOn(tmux, 40, "Area 36"));
  EXPECT_EQ(NameOnRow(tmux, 4), "Area 36");
  tmux.SendKey("End");
  ASSERT_TRUE(CursorOn(tmux, 40, "Area 60"));
  EXPECT_EQ(CursorLineRow(tmux, 40), 38);
  tmux.SendKey("Home");
  ASSERT_TRUE(CursorOn(tmux, 40, "Area 1"));
  EXPECT_EQ(CursorLineRow(tmux, 40), 4);
  // Typing a name moves the cursor to it, and the capitals still find "Area 42".
  tmux.SendText("AREA 42");
  ASSERT_TRUE(CursorOn(tmux, 40, "Area 42"));

  tmux.SendKey("Escape");
  EXPECT_EQ(zorma->ExitCode(), 0);
  EXPECT_EQ(AreaFile(), before);
}

// From 120 columns an echomail area shows its tag, base and path beside its name,
// and the frame the cursor's position among the areas.
TEST_F(WindowTerminalTest, AWideWindowShowsTagBaseAndPathAndTheCursorsPosition) {
  // Replaces the directory that the fixture's constructor wrote, so it must happen before the
  // editor starts. Index 1 is area 2, which the list shows on row 5.
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(60);
  fixtures::MessageAreaFields& echo = bbs.messageAreas[1];
  echo.msgKind = 2;  // echomail
  echo.msgBase = 3;  // JAM
  echo.echoTag = "FIDO_SYSOP";
  echo.path = "C:\\PB\\JAM\\SYSOP";
  fixtures::WriteBbsDirectory(directory.path(), bbs);
  auto zorma = Zorma(132, 43);
  TmuxSession& tmux = zorma->tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 38"));
  ASSERT_TRUE(tmux.WaitForText(" 1/60 "));
  const std::string title = tmux.Row(1);
  const std::size_t left = title.find("ZORVAN");
  // The cells left over behind the title, whose last word is 7 long. The subtraction below is
  // unsigned: an odd cell may stand on the right, but a title too far right wraps to a huge number
  // and fails.
  const std::size_t right = 132 - (title.find("manager") + 7);
  EXPECT_LE(right - left, 1u) << "the title centred on the window: " << title;
  const std::string header = tmux.Row(3);
  for (const char* caption : {"Echo tag", "Base", "Path"}) {
    EXPECT_NE(header.find(caption), std::string::npos) << caption;
  }
  const std::string line = tmux.Row(5);
  const std::size_t name = line.find("Area 2 ");
  const std::size_t tag = line.find("FIDO_SYSOP");
  // The space matters: without it the search could also match the JAM inside the path.
  const std::size_t base = line.find("JAM ");
  const std::size_t path = line.find("C:\\PB\\JAM\\SYSOP");
  // Only the path needs its own check. A missing text gives npos, the largest value, so a missing
  // name, tag or base fails one of the comparisons that follow.
  ASSERT_NE(path, std::string::npos) << line;
  EXPECT_LT(name, tag);
  EXPECT_LT(tag, base);
  EXPECT_LT(base, path);
  EXPECT_GT(path, 80u) << "the path lies beyond the least screen's columns";

  tmux.SendKey("Down");
  ASSERT_TRUE(tmux.WaitForText(" 2/60 "));
  EXPECT_NE(tmux.Row(42).find(" 2/60 "), std::string::npos) << "in the frame's bottom line";
  tmux.SendKey("End");
  ASSERT_TRUE(tmux.WaitForText(" 60/60 "));
  tmux.SendKey("Escape");
  EXPECT_EQ(zorma->ExitCode(), 0);
}

TEST_F(WindowTerminalTest, AResizeKeepsTheCursorOnTheSameArea) {
  auto zorma = Zorma(80, 25);
  TmuxSession& tmux = zorma->tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  // From area 1, 24 steps lead to area 25, past the 20 lines shown, so the list is already
  // scrolled when the resize comes.
  for (int i = 0; i < 24; ++i) tmux.SendKey("Down");
  ASSERT_TRUE(CursorOn(tmux, 25, "Area 25"));

  tmux.Resize(100, 40);
  // With 35 lines, area 40 is in view only if the list starts at area 6 or later, so this also
  // shows that the list has not jumped back to its top.
  ASSERT_TRUE(tmux.WaitForText("Area 40"));
  ASSERT_TRUE(CursorOn(tmux, 40, "Area 25"));
  EXPECT_EQ(tmux.Row(39).substr(0, 4), " \u2514");
  EXPECT_NE(tmux.Row(40).find("Help"), std::string::npos);

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForTextGone("Area 40"));
  ASSERT_TRUE(CursorOn(tmux, 25, "Area 25"));
  EXPECT_EQ(tmux.Row(24).substr(0, 4), " \u2514");
  EXPECT_NE(tmux.Row(25).find("Help"), std::string::npos);
  tmux.SendKey("Escape");
  EXPECT_EQ(zorma->ExitCode(), 0);
}

TEST_F(WindowTerminalTest, AWindowTooSmallSaysHowToLeaveAndEscOrCtrlCLeaves) {
  const std::vector<std::uint8_t> before = AreaFile();
  // These are tmux's names for the keys. Each gets a program of its own, as the first one ends it.
  for (const std::string key : {"Escape", "C-c"}) {
    auto zorma = Zorma(60, 20);
    TmuxSession& tmux = zorma->tmux();
    ASSERT_TRUE(tmux.WaitForText("Terminal too small: 80 x 24 needed. Esc or Ctrl+C leaves."));
    tmux.SendKeys({"Delete", "Enter", "q"});  // dropped: nothing is seen to act on
    tmux.SendKey(key);
    EXPECT_EQ(zorma->ExitCode(), 0) << key;
    zorma->ExpectTerminalRestored();
    EXPECT_EQ(AreaFile(), before) << key;
  }
  // The launcher leaves on Esc at once here, without the question it asks in a window that is
  // large enough.
  TmuxSession launcher(BuiltProgram("zorvan"), directory.path(), 60, 20);
  ASSERT_TRUE(launcher.WaitForText("Terminal too small"));
  launcher.SendKey("Escape");
  EXPECT_EQ(launcher.WaitForExit(), 0);
}

// A left press and its release at a cell, as SGR reports.
void Click(TmuxSession& tmux, int column, int row) {
  // In an SGR mouse report the first number is the button, 0 for the left one, then come column
  // and row counted from 1. A final M is a press and a final m a release.
  const std::string at = std::to_string(column) + ";" + std::to_string(row);
  tmux.SendBytes("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
}

TEST_F(WindowTerminalTest, TheMouseClicksAreasScrollsTheListAndAnswersQuestions) {
  auto zorma = Zorma(80, 25);
  TmuxSession& tmux = zorma->tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  // Row 9 is area 6. One notch of the wheel, button 65 for down and 64 for up, moves the cursor
  // three areas, to 9 and back to 6.
  Click(tmux, 20, 9);
  ASSERT_TRUE(CursorOn(tmux, 25, "Area 6"));
  tmux.SendBytes("\x1b[<65;20;9M");  // the wheel a notch down
  ASSERT_TRUE(CursorOn(tmux, 25, "Area 9"));
  tmux.SendBytes("\x1b[<64;20;9M");
  ASSERT_TRUE(CursorOn(tmux, 25, "Area 6"));

  // DC is tmux's name for the Delete key.
  tmux.SendKey("DC");
  ASSERT_TRUE(tmux.WaitForText("DELETE area ?"));
  Click(tmux, 52, 15);  // NO
  ASSERT_TRUE(tmux.WaitForTextGone("DELETE area ?"));
  // After NO the area is still in its place, so the second question is about area 6 again.
  EXPECT_EQ(NameOnRow(tmux, 9), "Area 6");
  tmux.SendKey("DC");
  ASSERT_TRUE(tmux.WaitForText("DELETE area ?"));
  Click(tmux, 28, 15);  // YES
  ASSERT_TRUE(tmux.WaitForTextGone("DELETE area ?"));
  // With area 6 gone, its follower moves up and the cursor stands on it.
  ASSERT_TRUE(CursorOn(tmux, 25, "Area 7"));

  // Row 5 lies above the deleted area and still shows area 2.
  Click(tmux, 20, 5);
  Click(tmux, 20, 5);  // a double click: the form of area 2
  ASSERT_TRUE(tmux.WaitForText("Name         : Area 2"));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("Name         :"));
  tmux.SendKey("Escape");
  EXPECT_EQ(zorma->ExitCode(), 0);
  // Read after the program has ended: one of the 60 records is gone, and the file is shorter by
  // exactly that record.
  EXPECT_EQ(AreaFile().size(), 59 * msgedit::MessageAreaKind().recordSize);
}

}  // namespace
}  // namespace zorvan::testing
