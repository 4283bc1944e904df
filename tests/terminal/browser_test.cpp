#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// The glyphs of the list as the terminal shows them.
const std::string kDot = "\xC2\xB7";  // code page 437 0xFA

std::string Dots(int count) {
  std::string dots;
  for (int i = 0; i < count; ++i) dots += kDot;
  return dots;
}

// 45 message areas: the first without a name, the second with a name longer than
// the list shows, the rest "Area n"; 40 file areas.
fixtures::BbsContents ListBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(45);
  bbs.messageAreas[0].name = "";
  bbs.messageAreas[1].name = std::string(70, 'L') + "-cut here";
  bbs.messageAreas[2].number = 300;
  bbs.fileAreas = fixtures::NumberedFileAreas(40);
  return bbs;
}

// A list line as the terminal shows it: columns 3 to 78 of a screen row.
std::string ListLineOnScreen(const TmuxSession& tmux, int row) {
  const std::string line = tmux.Row(row);
  // Columns 1-2 are a blank and the frame's vertical line (three bytes in UTF-8).
  const std::string frame = " \xE2\x94\x82";
  EXPECT_EQ(line.substr(0, frame.size()), frame) << line;
  std::string text = line.substr(frame.size());
  return text.substr(0, text.rfind("\xE2\x94\x82"));
}

// The background a list line is drawn in, at both of its ends; -2 when they differ.
int LineBackground(const TmuxSession& tmux, int row) {
  const int first = BackgroundAt(tmux, 3, row);
  return first == BackgroundAt(tmux, 78, row) ? first : -2;
}

// Everything the pane printed, the lines scrolled off the top included.
std::string PaneOutput(const TmuxSession& tmux) {
  return tmux.Tmux("capture-pane -p -S -100 -t main");
}

class BrowserTerminalTest : public ::testing::Test {
 protected:
  BrowserTerminalTest() { fixtures::WriteBbsDirectory(directory.path(), ListBbs()); }

  ScratchDirectory directory;
};

TEST_F(BrowserTerminalTest, MessageAreasThroughTheLauncher) {
  TmuxSession tmux(BuiltProgram("zorvan"), directory.path());
  ASSERT_TRUE(tmux.WaitForText("M E S S A G E   A R E A S"));
  EXPECT_NE(tmux.Row(16).find("Press ESC to quit program"), std::string::npos);
  // The highlight: black on light grey on MESSAGE AREAS, yellow on red on FILE AREAS.
  EXPECT_EQ(BackgroundAt(tmux, 21, 11), kGrey);
  EXPECT_EQ(BackgroundAt(tmux, 60, 11), kGrey);
  EXPECT_EQ(BackgroundAt(tmux, 21, 13), kRed);
  // A capture leaves out erased cells behind the last one written on a row, so the
  // blue background is read left of the menu rather than on the empty row 2.
  EXPECT_EQ(BackgroundAt(tmux, 1, 11), kBlue);

  tmux.SendKey("Down");
  EXPECT_EQ(BackgroundAt(tmux, 21, 11), kRed);
  EXPECT_EQ(BackgroundAt(tmux, 21, 13), kGrey);
  tmux.SendKey("Up");
  EXPECT_EQ(BackgroundAt(tmux, 21, 11), kGrey);
  EXPECT_EQ(BackgroundAt(tmux, 21, 13), kRed);

  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Area 4"));
  EXPECT_NE(tmux.Row(1).find("ZORVAN"), std::string::npos);
  EXPECT_EQ(ListLineOnScreen(tmux, 4), " " + Dots(3) + "1 " + Dots(70));
  EXPECT_EQ(ListLineOnScreen(tmux, 5), " " + Dots(3) + "2 " + std::string(70, 'L'));
  EXPECT_EQ(ListLineOnScreen(tmux, 6), " " + kDot + "300 Area 3" + std::string(64, ' '));
  EXPECT_EQ(ListLineOnScreen(tmux, 23), " " + Dots(2) + "20 Area 20" + std::string(63, ' '));
  EXPECT_EQ(LineBackground(tmux, 4), kRed);  // the cursor line
  EXPECT_EQ(LineBackground(tmux, 5), 0);
  EXPECT_FALSE(tmux.CursorShown());

  tmux.SendKeys({"Down", "Down"});
  EXPECT_EQ(LineBackground(tmux, 6), kRed);
  EXPECT_EQ(LineBackground(tmux, 4), 0);
  tmux.SendKey("NPage");
  EXPECT_NE(tmux.Row(4).find("Area 21"), std::string::npos);
  EXPECT_EQ(LineBackground(tmux, 6), kRed);  // area 23 on the same row
  tmux.SendKey("End");
  EXPECT_NE(tmux.Row(23).find("Area 45"), std::string::npos);
  EXPECT_NE(tmux.Row(4).find("Area 26"), std::string::npos);
  EXPECT_EQ(LineBackground(tmux, 23), kRed);
  tmux.SendKey("PPage");
  EXPECT_NE(tmux.Row(23).find("Area 25"), std::string::npos);
  tmux.SendKey("Home");
  EXPECT_NE(tmux.Row(6).find("Area 3"), std::string::npos);
  EXPECT_EQ(LineBackground(tmux, 4), kRed);

  // Keypad Enter marks in green and steps down; keypad star and minus mark all and none.
  tmux.SendKey("KPEnter");
  EXPECT_EQ(LineBackground(tmux, 4), kGreen);
  EXPECT_EQ(LineBackground(tmux, 5), kRed);
  tmux.SendKey("KP*");
  for (int row : {4, 6, 23}) EXPECT_EQ(LineBackground(tmux, row), kGreen) << row;
  EXPECT_EQ(LineBackground(tmux, 5), kRed);
  tmux.SendKey("KP-");
  for (int row : {4, 6, 23}) EXPECT_EQ(LineBackground(tmux, row), 0) << row;

  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("F6 - WRITE AREALIST (MESSAGES.LST)"));
  EXPECT_NE(tmux.Row(3).find(" HELP "), std::string::npos);
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("WRITE AREALIST"));
  EXPECT_NE(tmux.Row(5).find(std::string(70, 'L')), std::string::npos);

  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("F I L E   A R E A S"));
  EXPECT_FALSE(tmux.WaitForText("Press any key", 0)) << "a normal end shows no box";
  EXPECT_EQ(BackgroundAt(tmux, 21, 11), kGrey);
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Quit program ?"));
  tmux.SendKey("Enter");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(BrowserTerminalTest, AnEscTypedAheadIsDroppedLikeAnyOtherKey) {
  TmuxSession tmux(BuiltProgram("zorvan"), directory.path());
  ASSERT_TRUE(tmux.WaitForText("F I L E   A R E A S"));
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  // Both keys in one write: the Esc arrives while the cursor key is handled.
  tmux.Tmux("send-keys -t main Down Escape");
  tmux.WaitForQuiet(300);
  tmux.WaitForIdle();
  EXPECT_TRUE(tmux.WaitForText("Area 20", 0)) << "the editor is still open";
  EXPECT_EQ(LineBackground(tmux, 5), kRed) << "the cursor on the second area";
  tmux.SendKeys({"Escape", "Escape", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// Another program writes over the list through the terminal; Ctrl+L sends the whole
// screen again, and the autosearch it came in the middle of goes on.
TEST_F(BrowserTerminalTest, CtrlLRepaintsWhatAnotherProgramWroteOver) {
  TmuxSession tmux(BuiltProgram("zorvan"), directory.path());
  ASSERT_TRUE(tmux.WaitForText("F I L E   A R E A S"));
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  tmux.SendText("area 1");
  tmux.WaitForIdle();
  std::string paneTerminal = tmux.Tmux("display-message -p -t main '#{pane_tty}'");
  paneTerminal.erase(paneTerminal.find_last_not_of("\n") + 1);
  {
    std::ofstream overwrite(paneTerminal);
    overwrite << "\x1b[10;10HSCRIBBLED OVER" << std::flush;
  }
  ASSERT_TRUE(tmux.WaitForText("SCRIBBLED OVER"));
  tmux.SendKey("C-l");
  EXPECT_TRUE(tmux.WaitForTextGone("SCRIBBLED OVER"));
  tmux.SendText("5");
  tmux.WaitForIdle();
  EXPECT_NE(tmux.Row(4).find("Area 15"), std::string::npos) << "\"AREA 15\" found";
  tmux.SendKeys({"Escape", "Escape", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(BrowserTerminalTest, FileAreasShowTheirPositionsFromZero) {
  TmuxSession tmux(BuiltProgram("zorvan"), directory.path());
  ASSERT_TRUE(tmux.WaitForText("F I L E   A R E A S"));
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  EXPECT_EQ(ListLineOnScreen(tmux, 4), " " + Dots(3) + "0 Area 1" + std::string(64, ' '));
  EXPECT_EQ(ListLineOnScreen(tmux, 23), " " + Dots(2) + "19 Area 20" + std::string(63, ' '));
  tmux.SendKey("End");
  EXPECT_NE(tmux.Row(23).find(Dots(2) + "39 Area 40"), std::string::npos);
  tmux.SendKey("F1");
  ASSERT_TRUE(tmux.WaitForText("F6 - WRITE AREALIST (FILECFG.LST)"));
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("WRITE AREALIST"));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("F I L E   A R E A S"));
  EXPECT_FALSE(tmux.WaitForText("Press any key", 0)) << "a normal end shows no box";
  // Back from the file-area editor the highlight stays on FILE AREAS.
  EXPECT_EQ(BackgroundAt(tmux, 21, 13), kGrey);
  EXPECT_EQ(BackgroundAt(tmux, 21, 11), kRed);
  tmux.SendKeys({"Escape", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(BrowserTerminalTest, AnEditorStartedWithoutItsLaunchWordSaysHowToRunIt) {
  // Whatever they are given, a refusal with the program's name, and 1.
  for (const std::string program : {"zorma", "zorda"}) {
    for (const std::string arguments : {"", " --help"}) {
      TmuxSession tmux(BuiltProgram(program) + arguments, directory.path());
      EXPECT_EQ(tmux.WaitForExit(), 1);
      EXPECT_NE(PaneOutput(tmux).find(program + ": Run " + program + " with ZORVAN - SHELL !"),
                std::string::npos);
    }
  }
  EXPECT_FALSE(PathExists("MESSAGES.ZRV"));
  EXPECT_FALSE(PathExists("FILECFG.ZRV"));
}

}  // namespace
}  // namespace zorvan::testing
