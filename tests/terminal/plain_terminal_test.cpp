// The editors on terminals that lack what the list's looks were made for (colours,
// UTF-8), and with a terminal that reports the mouse.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

class PlainTerminalTest : public ::testing::Test {
 protected:
  PlainTerminalTest() {
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(30);
    bbs.fileAreas = fixtures::NumberedFileAreas(5);
    fixtures::WriteBbsDirectory(directory.path(), bbs);
  }

  // zorma in the environment given (as for env(1)).
  std::string Zorma(const std::string& environment) const {
    return "env " + environment + " " + BuiltProgram("zorma") + " " + msgedit::kLaunchWord;
  }
  std::vector<std::uint8_t> AreaFile() const { return ReadFileBytes(directory.path() + "/MESSAGES.PB"); }

  ScratchDirectory directory;
};

bool AnyColour(const std::vector<ShownCell>& cells) {
  return std::any_of(cells.begin(), cells.end(), [](const ShownCell& cell) {
    return cell.foreground != -1 || cell.background != -1;
  });
}

TEST_F(PlainTerminalTest, Vt100InTheCLocaleShowsEveryStateWithoutColourOrEightBitBytes) {
  const std::vector<std::uint8_t> before = AreaFile();
  ProgramOnTerminal zorma(Zorma("-u LC_ALL -u LC_CTYPE TERM=vt100 LANG=C"), directory.path());
  TmuxSession& tmux = zorma.tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 1 "));
  tmux.SendKeys({"C-t", "Down"});  // area 1 marked (and the cursor down), the cursor on area 3
  // No text changes: wait for the cursor line to reach area 3.
  for (int tries = 0; tries < 100 && !ShownCells(tmux, 6)[10].reverse; ++tries) usleep(50'000);

  const std::vector<std::string> screen = tmux.Screen();
  for (const std::string& row : screen) {
    EXPECT_TRUE(std::none_of(row.begin(), row.end(), [](char c) { return c & 0x80; })) << row;
  }
  // The frame in the terminal's line-drawing set (its letters as tmux keeps them).
  EXPECT_EQ(screen[2].substr(0, 4), " lqq");
  EXPECT_EQ(screen[2].back(), 'k');
  EXPECT_EQ(screen[23].substr(0, 4), " mqq");
  EXPECT_EQ(tmux.Row(4).substr(0, 14), " x ...1 Area 1");

  for (int row = 1; row <= 25; ++row) EXPECT_FALSE(AnyColour(ShownCells(tmux, row))) << "row " << row;
  const ShownCell marked = ShownCells(tmux, 4)[10];
  const ShownCell plain = ShownCells(tmux, 5)[10];
  const ShownCell cursor = ShownCells(tmux, 6)[10];
  EXPECT_TRUE(marked.underline && !marked.reverse);
  EXPECT_TRUE(!plain.underline && !plain.reverse);
  EXPECT_TRUE(cursor.reverse && !cursor.underline);
  EXPECT_TRUE(ShownCells(tmux, 6)[77].reverse) << "the cursor line's blanks too";

  tmux.SendKey("Escape");
  EXPECT_EQ(zorma.ExitCode(), 0);
  zorma.ExpectTerminalRestored();
  EXPECT_EQ(AreaFile(), before);
}

// The bytes of a mouse report as tmux send-keys -H takes them.
std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x ", byte);
    hex += pair;
  }
  return hex;
}

TEST_F(PlainTerminalTest, MouseReportsAreSwitchedOnAndOnesThatMeanNothingChangeNothing) {
  const std::vector<std::uint8_t> before = AreaFile();
  ProgramOnTerminal zorma(Zorma("TERM=xterm-256color"), directory.path());
  TmuxSession& tmux = zorma.tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 1 "));
  EXPECT_EQ(tmux.Tmux("display -p -t main '#{mouse_any_flag} #{mouse_sgr_flag}'"), "1 1\n");
  tmux.SendKeys({"Down", "Down", "Down", "Down"});  // the cursor on area 5
  const std::string shown = tmux.ScreenWithColours();

  // A right click, a release, a click beside the frame, and reports in the older form
  // (a click below the screen and its release), whose bytes ("A": autosearch back to
  // area 1) must not be taken as typed.
  for (const std::string report :
       {"\x1b[<2;40;12M", "\x1b[<2;40;12m", "\x1b[<0;10;12m", "\x1b[<0;1;12M",
        "\x1b[<0;1;12m", "\x1b[M AA", "\x1b[M#AA"}) {
    tmux.Tmux("send-keys -t main -H " + Hex(report));
  }
  tmux.WaitForIdle();
  tmux.WaitForQuiet();
  EXPECT_EQ(tmux.ScreenWithColours(), shown);

  tmux.SendKey("Down");
  EXPECT_EQ(BackgroundAt(tmux, 3, 9), kRed) << "the cursor one line down, as before";
  EXPECT_NE(BackgroundAt(tmux, 3, 8), kRed);
  tmux.SendKey("Escape");
  EXPECT_EQ(zorma.ExitCode(), 0);
  zorma.ExpectTerminalRestored();  // mouse reports off again
  EXPECT_EQ(AreaFile(), before);
}

TEST_F(PlainTerminalTest, TheBellRingsWithTheQuestionItAnnounces) {
  const std::vector<std::uint8_t> before = AreaFile();
  ProgramOnTerminal zorma(Zorma("TERM=xterm-256color"), directory.path());
  TmuxSession& tmux = zorma.tmux();
  ASSERT_TRUE(tmux.WaitForText("Area 1 "));
  EXPECT_EQ(tmux.Tmux("display -p -t main '#{window_bell_flag}'"), "0\n");
  tmux.SendKey("DC");
  ASSERT_TRUE(tmux.WaitForText("DELETE area ?"));
  EXPECT_EQ(tmux.Tmux("display -p -t main '#{window_bell_flag}'"), "1\n");
  tmux.SendKeys({"Tab", "Enter"});  // NO
  ASSERT_TRUE(tmux.WaitForTextGone("DELETE area ?"));
  tmux.SendKey("Escape");
  EXPECT_EQ(zorma.ExitCode(), 0);
  EXPECT_EQ(AreaFile(), before);
}

}  // namespace
}  // namespace zorvan::testing
