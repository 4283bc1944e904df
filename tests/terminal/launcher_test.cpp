#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

namespace fs = std::filesystem;

// Everything the pane printed, the lines scrolled off the top included: a program's
// last words come after its screen has gone.
bool PrintedAfterTheEnd(const TmuxSession& tmux, const std::string& text) {
  return tmux.Tmux("capture-pane -p -S -100 -t main").find(text) != std::string::npos;
}

TEST(LauncherTerminalTest, NamesTheMissingFilesAndEndsWithTenAfterAKey) {
  ScratchDirectory directory;
  fixtures::WriteBbsDirectory(directory.path(), {});
  std::remove("FILECFG.PRO");
  std::remove("AKA.PRO");
  TmuxSession tmux(BuiltProgram("zorvan"), directory.path());
  ASSERT_TRUE(tmux.WaitForText(", FILECFG.PRO, AKA.PRO not found !"));
  EXPECT_EQ(tmux.Row(3).substr(0, 38), "    , FILECFG.PRO, AKA.PRO not found !");
  ASSERT_TRUE(tmux.WaitForText("Please run ZORVAN within the ProBoard directory."));
  EXPECT_EQ(tmux.Row(5).find("Please run ZORVAN"), 16u);
  EXPECT_FALSE(tmux.WaitForExit(300).has_value());
  tmux.SendKey("x");
  EXPECT_EQ(tmux.WaitForExit(), 10);
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "Please run ZORVAN within the ProBoard directory."));
}

// A launcher copied to a directory of its own finds its editors only there.
class LonelyLauncherTest : public ::testing::Test {
 protected:
  LonelyLauncherTest() {
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(2);
    bbs.fileAreas = fixtures::NumberedFileAreas(2);
    fixtures::WriteBbsDirectory(directory.path(), bbs);
    fs::create_directory(bin);
    fs::copy_file(BuiltProgram("zorvan"), bin + "/zorvan");
  }

  ScratchDirectory directory;
  const std::string bin = directory.path() + "/bin";
};

TEST_F(LonelyLauncherTest, AMissingEditorIsNamedAfterTheProgramEnds) {
  TmuxSession tmux(bin + "/zorvan", directory.path());
  ASSERT_TRUE(tmux.WaitForText("F I L E   A R E A S"));
  tmux.SendKeys({"Down", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 10);
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "zorda not found !"));
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "Please install zorvan, zorma and zorda in one directory !"));
}

TEST_F(LonelyLauncherTest, AnEditorThatCannotStartGivesTheSystemsErrorCode) {
  fixtures::WriteBytes(bin + "/zorma", {'#', '!'});
  chmod((bin + "/zorma").c_str(), 0644);
  TmuxSession tmux(bin + "/zorvan", directory.path());
  ASSERT_TRUE(tmux.WaitForText("M E S S A G E"));
  tmux.SendKey("Enter");
  EXPECT_EQ(tmux.WaitForExit(), 10);
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "ZORVAN START ERROR #13"));  // EACCES
}

}  // namespace
}  // namespace zorvan::testing
