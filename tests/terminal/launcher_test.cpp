#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_on_terminal.h"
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
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "zorvan: , FILECFG.PRO, AKA.PRO not found !"));
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "zorvan: Please run ZORVAN within the ProBoard directory."));
}

// The text of an editor's box, on the rows around row 12, and "Press any key" below.
bool ShowsTheBox(const TmuxSession& tmux, const std::string& words) {
  if (!tmux.WaitForText("Press any key")) return false;
  const std::string row = tmux.Row(12);
  EXPECT_NE(row.find(words), std::string::npos) << row;
  EXPECT_EQ(BackgroundAt(tmux, 41, 12), kRed);
  EXPECT_NE(tmux.Row(15).find("Press any key"), std::string::npos);
  EXPECT_NE(tmux.Row(1).find("ZORVAN"), std::string::npos) << "the box stands over the menu";
  return true;
}

// The menu is back, the highlight on the item given (1 or 2).
void ExpectMenuWithSelection(const TmuxSession& tmux, int selection) {
  ASSERT_TRUE(tmux.WaitForTextGone("Press any key"));
  EXPECT_NE(tmux.Row(16).find("Press ESC to quit program"), std::string::npos);
  EXPECT_EQ(tmux.Row(1).find("Enter Start"), std::string::npos) << "the key line shows";
  EXPECT_EQ(BackgroundAt(tmux, 21, 11), selection == 1 ? kGrey : kRed);
  EXPECT_EQ(BackgroundAt(tmux, 21, 13), selection == 2 ? kGrey : kRed);
}

// Two message areas and two file areas in a directory of their own.
class SmallBbsTest : public ::testing::Test {
 protected:
  SmallBbsTest() {
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(2);
    bbs.fileAreas = fixtures::NumberedFileAreas(2);
    fixtures::WriteBbsDirectory(directory.path(), bbs);
  }

  ScratchDirectory directory;
};

using EditorEndingTest = SmallBbsTest;

TEST_F(EditorEndingTest, AnEditorStoppedByAnErrorSaysWhyUntilAKeyAndAfterTheEnd) {
  TmuxSession tmux(BuiltProgram("zorvan"), directory.path());
  ASSERT_TRUE(tmux.WaitForText("M E S S A G E"));
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Area 2"));
  std::remove("MGROUPS.PB");
  tmux.SendKey("KP/");
  ASSERT_TRUE(ShowsTheBox(tmux, "Runtime error 2 at open MGROUPS.PB (No such file or directory)."));
  tmux.SendKey("x");
  ExpectMenuWithSelection(tmux, 1);
  tmux.SendKeys({"Escape", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "Runtime error 2 at open MGROUPS.PB (No such file or directory)."));
}

// Also when zorvan was started with SIGCHLD ignored, as some launchers leave it.
TEST_F(EditorEndingTest, AnEditorRefusingToStartSaysWhyAndTheKeyStartsNothing) {
  auto bytes = fixtures::FileAreas(fixtures::NumberedFileAreas(1));
  bytes.resize(32769 * 266);
  fixtures::WriteBytes("FILECFG.PRO", bytes);
  for (const std::string start : {"", "env --ignore-signal=CHLD "}) {
    SCOPED_TRACE(start);
    TmuxSession tmux(start + BuiltProgram("zorvan"), directory.path());
    ASSERT_TRUE(tmux.WaitForText("F I L E"));
    tmux.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(ShowsTheBox(tmux, "FILECFG.PRO holds 32769 areas; at most 32768 can be edited."));
    tmux.SendKey("Enter");
    ExpectMenuWithSelection(tmux, 2);
    EXPECT_FALSE(tmux.WaitForText("Press any key", 300)) << "the editor did not run again";
    tmux.SendKeys({"Escape", "Enter"});
    EXPECT_EQ(tmux.WaitForExit(), 0);
  }
}

// The editor a terminating signal reaches through the launcher puts the terminal back
// itself; the launcher waits for it and then ends alike.
TEST_F(EditorEndingTest, TerminatingSignalsReachTheEditorAndTheTerminalIsAsBefore) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    ProgramOnTerminal launcher(BuiltProgram("zorvan"), directory.path());
    ASSERT_TRUE(launcher.tmux().WaitForText("M E S S A G E"));
    launcher.tmux().SendKey("Enter");
    ASSERT_TRUE(launcher.tmux().WaitForText("Area 2"));
    const int pid = launcher.ProcessId();
    int editor = 0;
    std::ifstream("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children") >> editor;
    ASSERT_GT(editor, 0);

    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(launcher.ExitCode(), 128 + signal);
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(editor))) << "the editor ended first";
    launcher.ExpectTerminalRestored();
    std::remove("after");
  }
}

void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  fixtures::WriteBytes(path, fixtures::Bytes(text.begin(), text.end()));
  chmod(path.c_str(), mode);
}

// A launcher copied to a directory of its own finds its editors only there.
class LonelyLauncherTest : public SmallBbsTest {
 protected:
  LonelyLauncherTest() {
    fs::create_directory(bin);
    fs::copy_file(BuiltProgram("zorvan"), bin + "/zorvan");
  }

  const std::string bin = directory.path() + "/bin";
};

TEST_F(LonelyLauncherTest, AMissingEditorIsNamedAfterTheProgramEnds) {
  TmuxSession tmux(bin + "/zorvan", directory.path());
  ASSERT_TRUE(tmux.WaitForText("F I L E   A R E A S"));
  tmux.SendKeys({"Down", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 10);
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "zorda not found !"));
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "Please install zorma and zorda in ../libexec/zorvan or beside zorvan !"));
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

// Installed, the editors lie in libexec/zorvan beside bin, not in the launcher's own
// directory; the copy there is the one that runs.
TEST_F(LonelyLauncherTest, FindsTheInstalledEditorsInLibexec) {
  const std::string libexec = directory.path() + "/libexec/zorvan";
  fs::create_directories(libexec);
  fs::copy_file(BuiltProgram("zorma"), libexec + "/zorma");
  TmuxSession tmux(bin + "/zorvan", directory.path());
  ASSERT_TRUE(tmux.WaitForText("M E S S A G E"));
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Area 2"));
  tmux.SendKey("Escape");
  ExpectMenuWithSelection(tmux, 1);
  tmux.SendKeys({"Escape", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// Editors of our own that end badly, each in its way.
TEST_F(LonelyLauncherTest, AnEditorsWordsAreGlyphsAndASignalIsNamed) {
  std::string words = "\x1b[2J\x1b[31mRed\a";
  for (int i = 0; i < 12; ++i) words += " word" + std::to_string(i);
  WriteFile(bin + "/words", words, 0644);
  WriteFile(bin + "/zorma", "#!/bin/sh\necho first line >&2\ncat \"${0%/*}/words\" >&2\nexit 3\n", 0755);
  WriteFile(bin + "/zorda", "#!/bin/sh\nkill -9 $$\n", 0755);

  TmuxSession tmux(bin + "/zorvan", directory.path());
  ASSERT_TRUE(tmux.WaitForText("M E S S A G E"));
  tmux.SendKey("Enter");
  // The screen is not cleared nor the colour changed; the line breaks behind a word.
  ASSERT_TRUE(ShowsTheBox(tmux, "\u2190[2J\u2190[31mRed\u2022 word0 word1"));
  EXPECT_NE(tmux.Row(13).find("word11"), std::string::npos) << tmux.Row(13);
  EXPECT_EQ(BackgroundAt(tmux, 41, 13), kRed);
  tmux.SendKey("Down");
  ExpectMenuWithSelection(tmux, 1);

  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(ShowsTheBox(tmux, "zorda ended by signal 9"));
  tmux.SendKey("Escape");
  ExpectMenuWithSelection(tmux, 2);
  tmux.SendKeys({"Escape", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "first line"));
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "?[2J?[31mRed? word0"));
  EXPECT_TRUE(PrintedAfterTheEnd(tmux, "zorda ended by signal 9"));
}

}  // namespace
}  // namespace zorvan::testing
