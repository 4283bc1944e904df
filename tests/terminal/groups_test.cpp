/*
 * Drives the message area list in tmux to check that choosing a group swaps the current marks for
 * that group's areas, and that cancelling leaves the screen as it was. The fixture writes the BBS
 * and starts the editor before a test body runs; GreenRows then turns the background colours of
 * the screen back into row numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// Writes the BBS into the directory before the editor is started there.
std::string WithBbs(const std::string& path, const fixtures::BbsContents& bbs) {
  fixtures::WriteBbsDirectory(path, bbs);
  return path;
}

// 30 message areas in the groups Fido (1) and Local (2).
fixtures::BbsContents GroupBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(30);
  bbs.messageAreas[1].groups = {1, 0, 0, 0};
  // The group may stand in any of the four places: area 4 has Fido second, area 7 has it last.
  bbs.messageAreas[4].groups = {2, 1, 0, 0};
  bbs.messageAreas[7].groups = {0, 0, 0, 1};
  bbs.messageAreas[10].groups = {2, 0, 0, 0};
  bbs.messageAreas[11].allGroups = 1;
  bbs.messageGroups = {"Fido", "Local"};
  bbs.fileAreas = fixtures::NumberedFileAreas(3);
  return bbs;
}

class GroupsTerminalTest : public ::testing::Test {
 protected:
  GroupsTerminalTest() { EXPECT_TRUE(tmux.WaitForText("Area 4")); }

  // The list rows (0-19) shown in the marked line colours, green.
  std::vector<int> GreenRows() const {
    std::vector<int> rows;
    for (int row = 0; row < 20; ++row) {
      // List row 0 is on screen row 4. The code 42 is a green background and may stand alone, as
      // in [42m, or close a longer sequence such as [1;42m.
      const std::string line = tmux.RowWithColours(4 + row);
      if (line.find("[42m") != std::string::npos || line.find(";42m") != std::string::npos) {
        rows.push_back(row);
      }
    }
    return rows;
  }

  ScratchDirectory directory;
  TmuxSession tmux{BuiltProgram("zorma") + " " + msgedit::kLaunchWord,
                   WithBbs(directory.path(), GroupBbs())};
};

TEST_F(GroupsTerminalTest, AGroupReplacesTheMarksByItsAreas) {
  for (int i = 0; i < 10; ++i) tmux.SendKey("Down");
  tmux.SendKey("KPEnter");  // marks area 11, the cursor goes on to area 12
  ASSERT_EQ(GreenRows(), std::vector<int>{10});

  tmux.SendKey("KP/");
  ASSERT_TRUE(tmux.WaitForText("EDIT SELECTED ITEMS"));
  tmux.SendKeys({"Enter", "Down"});
  EXPECT_TRUE(tmux.WaitForText("Local"));
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("EDIT SELECTED ITEMS"));
  // The mark on row 10 is gone, as that area is in Local alone. Row 11 is checked by itself
  // because the cursor colours it red.
  EXPECT_EQ(GreenRows(), (std::vector<int>{1, 4, 7}));
  EXPECT_NE(tmux.RowWithColours(4 + 11).find("41m"), std::string::npos) << "the cursor line";
}

TEST_F(GroupsTerminalTest, EscAtThePromptOrInTheListChangesNoMark) {
  tmux.SendKeys({"Down", "Down", "Down", "KPEnter"});
  const std::string screen = tmux.ScreenWithColours();
  ASSERT_EQ(GreenRows(), std::vector<int>{3});

  // Esc at the prompt, in the group list, and in that list after the highlight has moved.
  const std::vector<std::vector<std::string>> cancels = {
      {"Escape"}, {"Enter", "Escape"}, {"Enter", "Down", "Escape"}};
  for (const auto& keys : cancels) {
    SCOPED_TRACE(keys.size());
    tmux.SendKey("KP/");
    ASSERT_TRUE(tmux.WaitForText("EDIT SELECTED ITEMS"));
    for (const std::string& key : keys) tmux.SendKey(key);
    ASSERT_TRUE(tmux.WaitForTextGone("EDIT SELECTED ITEMS"));
    EXPECT_EQ(tmux.ScreenWithColours(), screen);
  }
  EXPECT_FALSE(tmux.WaitForExit(200).has_value()) << "Esc reached no further";
}

}  // namespace
}  // namespace zorvan::testing
