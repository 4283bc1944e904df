/*
 * Drives the global edit dialog of the message and file area editors through tmux and judges the
 * result by the whole data file on disk. The same lists of areas are written as the starting files
 * and, with the expected fields changed, built into the bytes to compare, so an area touched by
 * mistake shows up too. A test calls Start first, as there is no session before it, then marks
 * areas, opens the dialog, types the values and starts or cancels the update. Marked areas are
 * changed whatever their group and old value; unmarked ones need both to match.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

using fixtures::FileAreaFields;
using fixtures::MessageAreaFields;

// The areas of the READ LEVEL example: of group 3 with level 10 and 15, one whose
// Group #2 is 3, one of group 7 with level 99 (marked by the tests), and two more
// that belong to no group.
std::vector<MessageAreaFields> MessageAreas() {
  // Tests address the areas by index. Each has its own filler byte, so a record that lands in
  // another's place or loses its spare bytes is noticed.
  return {
      {.name = "Group three ten", .readLevel = 10, .groups = {3, 0, 0, 0}, .filler = 0x51},
      {.name = "Group three fifteen", .readLevel = 15, .groups = {3, 0, 0, 0}, .filler = 0x52},
      {.name = "Second group three", .readLevel = 10, .groups = {0, 3, 0, 0}, .filler = 0x53},
      {.name = "Group seven", .readLevel = 99, .groups = {7, 0, 0, 0}, .filler = 0x54},
      {.name = "No group", .msgKind = 1, .readLevel = 10, .filler = 0x55},
      {.name = "Last area", .readLevel = 10, .filler = 0x56},
  };
}

// Old sub only begins with C:\OLD, and Other group has that exact path but is in group 4, so
// neither may be changed by an update of C:\OLD in group 3.
std::vector<FileAreaFields> FileAreas() {
  return {
      {.name = "Old files", .fileLocation = "C:\\OLD", .groups = {3, 0, 0, 0}, .filler = 0x61},
      {.name = "Old sub", .fileLocation = "C:\\OLD\\SUB", .groups = {3, 0, 0, 0}, .filler = 0x62},
      {.name = "Elsewhere", .fileLocation = "E:\\X", .groups = {5, 0, 0, 0}, .filler = 0x63},
      {.name = "Other group", .fileLocation = "C:\\OLD", .groups = {4, 0, 0, 0}, .filler = 0x64},
  };
}

// The files are written before it returns, so they exist when the session's constructor receives
// the path.
std::string Prepared(const std::string& path) {
  fixtures::BbsContents bbs;
  bbs.messageAreas = MessageAreas();
  bbs.fileAreas = FileAreas();
  bbs.messageGroups = bbs.fileGroups = {"Fido", "Local", "Regional", "Files", "CD-ROM"};
  bbs.akas = {{1, 2, 3, 0}};
  fixtures::WriteBbsDirectory(path, bbs);
  return path;
}

class GlobalEditorTerminalTest : public ::testing::Test {
 protected:
  // Sends keys and waits until the editor has handled the last of them.
  void Press(std::initializer_list<std::string> keys) {
    tmux->SendKeys(keys);
    tmux->WaitForIdle();
  }

  // The program differs between tests, so the session is made here and not with the fixture. The
  // last argument is a text of the area list to wait for.
  void Start(const std::string& program, const std::string& launchWord, const std::string& first) {
    tmux = std::make_unique<TmuxSession>(BuiltProgram(program) + " " + launchWord,
                                         Prepared(directory.path()));
    ASSERT_TRUE(tmux->WaitForText(first));
  }

  // Down to the area at the index, then F2; Tab and Down to the group when one is
  // given; Down to the parameter and Enter.
  void OpenDialog(int parameter, int group) {
    // Works from wherever the list cursor stands; the caller places it and sets the marks. Both
    // numbers count Downs from the first entry: parameter 0 takes the first, group 3 needs three
    // Downs, and group 0 leaves the group list unopened.
    Press({"F2"});
    ASSERT_TRUE(tmux->WaitForText("SELECT PARAMETER :"));
    if (group > 0) {
      Press({"Tab"});
      for (int i = 0; i < group; ++i) Press({"Down"});
      Press({"Enter"});
    }
    for (int i = 0; i < parameter; ++i) Press({"Down"});
    Press({"Enter"});
  }

  // START, the menu again, and Esc back to the list.
  void StartAndLeave() {
    ASSERT_TRUE(tmux->WaitForText("- S T A R T -"));
    Press({"Enter"});
    // The dialog has to close before the file is read, as the update runs behind it.
    ASSERT_TRUE(tmux->WaitForTextGone("GLOBAL EDIT -"));
    Press({"Escape"});
    ASSERT_TRUE(tmux->WaitForTextGone("SELECT PARAMETER :"));
  }

  fixtures::Bytes File(const std::string& name) const {
    return ReadFileBytes(directory.path() + "/" + name);
  }

  ScratchDirectory directory;
  std::unique_ptr<TmuxSession> tmux;
};

TEST_F(GlobalEditorTerminalTest, ReadLevelFromTenToTwentyInGroupThree) {
  Start("zorma", msgedit::kLaunchWord, "Group seven");
  Press({"Down", "Down", "Down", "KPEnter"});  // marks Group seven
  OpenDialog(4, 3);
  ASSERT_TRUE(tmux->WaitForText("Update READ LEVEL : "));
  Press({"BSpace"});
  tmux->SendText("10");
  Press({"Enter", "BSpace"});
  tmux->SendText("20");
  Press({"Enter"});
  StartAndLeave();

  std::vector<MessageAreaFields> expected = MessageAreas();
  // Group 3 and level 10 both match. Index 1 has level 15, index 2 has the 3 only as its second
  // group, and 4 and 5 are in no group, so they stay.
  expected[0].readLevel = 20;
  // Changed from 99 although neither group nor level matches, because it is marked.
  expected[3].readLevel = 20;
  EXPECT_EQ(File("MESSAGES.PB"), fixtures::MessageAreas(expected));

  // The form of the changed area shows the new level, and Esc saves nothing.
  Press({"Up", "Enter"});
  // KPEnter had moved the cursor on to the next area, so one Up brought it back here.
  ASSERT_TRUE(tmux->WaitForText("AREA : Group seven"));
  EXPECT_NE(tmux->Row(12).find("Read Level   : 20 "), std::string::npos) << tmux->Row(12);
  Press({"Escape"});
  ASSERT_TRUE(tmux->WaitForTextGone("AREA : Group seven"));
  EXPECT_EQ(File("MESSAGES.PB"), fixtures::MessageAreas(expected));
}

TEST_F(GlobalEditorTerminalTest, MarkedAreasPickEchomailAndTheUnmarkedStay) {
  Start("zorma", msgedit::kLaunchWord, "Last area");
  // Marking moves the cursor down by one, so four Downs from index 1 reach index 5.
  Press({"KPEnter", "Down", "Down", "Down", "Down", "KPEnter"});  // first and last
  // Without a group no old value is asked for, only the new one.
  OpenDialog(0, 0);
  ASSERT_TRUE(tmux->WaitForText("Update MESSAGE KIND area to : "));
  Press({"Enter", "Down", "Down"});
  ASSERT_TRUE(tmux->WaitForText("Pvt Echomail"));
  Press({"Enter"});
  StartAndLeave();

  std::vector<MessageAreaFields> expected = MessageAreas();
  expected[0].msgKind = 2;
  expected[5].msgKind = 2;
  EXPECT_EQ(File("MESSAGES.PB"), fixtures::MessageAreas(expected));
}

TEST_F(GlobalEditorTerminalTest, TheSameParametersStopTheUpdate) {
  Start("zorma", msgedit::kLaunchWord, "Last area");
  Press({"KPEnter"});
  const fixtures::Bytes before = File("MESSAGES.PB");
  OpenDialog(0, 3);
  ASSERT_TRUE(tmux->WaitForText("Update MESSAGE KIND area : "));
  Press({"Enter", "Enter", "Enter", "Up", "Up", "Enter"});  // Local to Local
  ASSERT_TRUE(tmux->WaitForText("Error ! From and To are the same !"));
  Press({"x"});
  ASSERT_TRUE(tmux->WaitForTextGone("Error !"));
  EXPECT_TRUE(tmux->WaitForText("SELECT PARAMETER :"));
  Press({"Escape"});
  // The marked area stays as it was too: the stop comes before anything is written.
  EXPECT_EQ(File("MESSAGES.PB"), before);
}

TEST_F(GlobalEditorTerminalTest, WriteFlagsBecomeAAndB) {
  Start("zorma", msgedit::kLaunchWord, "Last area");
  Press({"Down", "KPEnter"});
  OpenDialog(19, 0);
  ASSERT_TRUE(tmux->WaitForText(" Write Flags "));
  Press({"Down", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("Write Flags  : "));
  Press({"Enter", "a", "b", "Enter"});
  StartAndLeave();

  std::vector<MessageAreaFields> expected = MessageAreas();
  expected[1].writeFlags = fixtures::Flags("AB");
  EXPECT_EQ(File("MESSAGES.PB"), fixtures::MessageAreas(expected));
}

TEST_F(GlobalEditorTerminalTest, CancelAfterTheValuesChangesNothing) {
  Start("zorma", msgedit::kLaunchWord, "Last area");
  Press({"KPEnter"});
  const fixtures::Bytes before = File("MESSAGES.PB");
  OpenDialog(4, 0);
  Press({"BSpace"});
  tmux->SendText("300");
  Press({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("- S T A R T -"));
  Press({"Tab", "Enter"});
  ASSERT_TRUE(tmux->WaitForTextGone("GLOBAL EDIT -"));
  Press({"Escape"});
  EXPECT_EQ(File("MESSAGES.PB"), before);
  // The cursor's area shows its stored level in the form.
  Press({"Enter"});
  // Marking the first area moved the cursor on to this one, which is itself unmarked.
  ASSERT_TRUE(tmux->WaitForText("AREA : Group three fifteen"));
  EXPECT_NE(tmux->Row(12).find("Read Level   : 15 "), std::string::npos) << tmux->Row(12);
}

TEST_F(GlobalEditorTerminalTest, FileLocationMatchesWholeTextsAndTakesAMarkedAreaOutsideTheGroup) {
  Start("zorda", fileedit::kLaunchWord, "Other group");
  Press({"Down", "Down", "KPEnter"});  // marks Elsewhere
  OpenDialog(0, 3);
  ASSERT_TRUE(tmux->WaitForText("Write new Path :"));
  tmux->SendText("c:\\old");
  Press({"Enter"});
  tmux->SendText("d:\\new");
  Press({"Enter"});
  StartAndLeave();

  std::vector<FileAreaFields> expected = FileAreas();
  expected[0].fileLocation = "D:\\NEW";
  // Marked, so it is changed in spite of its group 5 and its old path E:\X.
  expected[2].fileLocation = "D:\\NEW";
  EXPECT_EQ(File("FILECFG.PRO"), fixtures::FileAreas(expected));
}

}  // namespace
}  // namespace zorvan::testing
