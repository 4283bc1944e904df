#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/outside_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// 30 message areas "Area 1" ... "Area 30" with paths; Area 7 stores a number that is
// not its position, which a sort renumbers and undo must bring back.
fixtures::BbsContents UndoBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(30);
  for (auto& area : bbs.messageAreas) area.path = "MSG";
  bbs.messageAreas[6].number = 300;
  bbs.fileAreas = fixtures::NumberedFileAreas(2);
  return bbs;
}

std::string Prepared(const std::string& path) {
  fixtures::WriteBbsDirectory(path, UndoBbs());
  return path;
}

class UndoTerminalTest : public ::testing::Test {
 protected:
  UndoTerminalTest() { EXPECT_TRUE(tmux.WaitForText("Area 20")); }

  fixtures::Bytes AreaFile() const { return ReadFileBytes(directory.path() + "/MESSAGES.PB"); }

  void Press(std::initializer_list<std::string> keys) {
    tmux.SendKeys(keys);
    tmux.WaitForIdle();
  }

  bool Rang() const { return tmux.Tmux("display -p -t main '#{window_bell_flag}'") == "1\n"; }

  // The screen row of the list's cursor line, in red; 0 when none shows.
  int CursorLineRow() const {
    for (int row = 4; row < 24; ++row) {
      if (BackgroundAt(tmux, 20, row) == kRed) return row;
    }
    return 0;
  }

  ScratchDirectory directory{};
  TmuxSession tmux{BuiltProgram("zorma") + " " + msgedit::kLaunchWord, Prepared(directory.path())};
  const fixtures::Bytes atStart = AreaFile();
};

TEST_F(UndoTerminalTest, ASortByNameUndoneLeavesTheFileByteForByteAsBefore) {
  // Nothing done yet: the bell, nothing written.
  EXPECT_FALSE(Rang());
  Press({"C-z"});
  EXPECT_TRUE(Rang());
  EXPECT_EQ(AreaFile(), atStart);

  Press({"Down", "Down", "Down", "F5", "Enter"});
  ASSERT_NE(AreaFile(), atStart);
  Press({"C-z"});
  EXPECT_EQ(AreaFile(), atStart);
  EXPECT_NE(tmux.Row(25).find("Undone: sort by name"), std::string::npos) << tmux.Row(25);
  EXPECT_EQ(CursorLineRow(), 7) << "the row it started from";
  EXPECT_NE(tmux.Row(7).find("4 Area 4 "), std::string::npos) << tmux.Row(7);
  // The message lasts until the next key, which also does its own work.
  Press({"Down"});
  EXPECT_EQ(tmux.Row(25).find("Undone"), std::string::npos);
  EXPECT_NE(tmux.Row(25).find("Undo"), std::string::npos);
  EXPECT_FALSE(AnyScratchFileLeft(directory.path()));
}

// Three commands of three kinds undone newest first; one more undo than there were
// changes writes nothing.
TEST_F(UndoTerminalTest, ADeleteAFormSaveAndAGlobalEditUndoneGiveTheFileAsAtStart) {
  Press({"Down", "DC", "Enter"});
  const fixtures::Bytes afterDelete = AreaFile();
  ASSERT_NE(afterDelete, atStart);
  Press({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("AREA : Area 4"));
  tmux.SendText("!");
  Press({"Escape", "Enter"});
  const fixtures::Bytes afterSave = AreaFile();
  ASSERT_NE(afterSave, afterDelete);
  Press({"C-t", "F2", "Enter", "Enter", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("- S T A R T -"));
  Press({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("1 area changed"));
  Press({"Escape"});
  ASSERT_NE(AreaFile(), afterSave);

  Press({"C-z"});
  EXPECT_NE(tmux.Row(25).find("Undone: global edit"), std::string::npos) << tmux.Row(25);
  EXPECT_EQ(AreaFile(), afterSave);
  Press({"C-z"});
  EXPECT_NE(tmux.Row(25).find("Undone: area edit"), std::string::npos) << tmux.Row(25);
  EXPECT_EQ(AreaFile(), afterDelete);
  Press({"C-z"});
  EXPECT_NE(tmux.Row(25).find("Undone: delete area"), std::string::npos) << tmux.Row(25);
  EXPECT_EQ(AreaFile(), atStart);
  EXPECT_EQ(CursorLineRow(), 5);
  EXPECT_NE(tmux.Row(5).find("2 Area 2 "), std::string::npos) << tmux.Row(5);

  Press({"C-z"});
  EXPECT_EQ(AreaFile(), atStart);
}

// Undo never writes over another program's change: the key meets the changed file
// and reads it again, and the steps from before it are gone.
TEST_F(UndoTerminalTest, UndoAfterAnotherProgramChangedTheFileRefusesAndWritesNothing) {
  Press({"F5", "Enter"});
  const Records outside = Renumbered(AreasNamed("Other", 12));
  PutInPlace(directory.path() + "/MESSAGES.PB", Joined(outside));
  Press({"C-z"});
  ASSERT_TRUE(tmux.WaitForText("was changed by another program"));
  EXPECT_TRUE(tmux.WaitForText("What was done before cannot be undone."));
  Press({"Space"});
  EXPECT_EQ(AreaFile(), Joined(outside));
  Press({"C-z"});
  EXPECT_TRUE(tmux.WaitForText("cannot be undone"));
  Press({"Space"});
  EXPECT_EQ(AreaFile(), Joined(outside));
}

}  // namespace
}  // namespace zorvan::testing
