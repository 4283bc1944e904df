#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// 30 message areas "Area 1" ... "Area 30", numbered by position.
fixtures::BbsContents CommandsBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(30);
  bbs.fileAreas = fixtures::NumberedFileAreas(2);
  return bbs;
}

std::string Prepared(const std::string& path) {
  fixtures::WriteBbsDirectory(path, CommandsBbs());
  return path;
}

// The areas of the file in an order given by the test, renumbered 1 ... n as every
// command that rebuilds the file leaves them (and the moves keep them).
fixtures::Bytes Renumbered(std::vector<fixtures::MessageAreaFields> areas) {
  for (auto& area : areas) area.number = 0;
  return fixtures::MessageAreas(areas);
}

// The Area n of the fixture, numbered by the position it is written at.
fixtures::MessageAreaFields Area(int n) {
  fixtures::MessageAreaFields area = fixtures::NumberedMessageAreas(n).back();
  area.number = 0;
  return area;
}

// An area cleared by the editor: the fixture's bytes of Area n blanked in place.
fixtures::Bytes Blanked(int n, int position) {
  fixtures::Bytes record = fixtures::MessageArea(Area(n), position);
  msgedit::MessageAreaKind().blankRecord(record);
  return record;
}

class CommandsTerminalTest : public ::testing::Test {
 protected:
  CommandsTerminalTest() { EXPECT_TRUE(tmux.WaitForText("Area 20")); }

  fixtures::Bytes AreaFile() const { return ReadFileBytes(directory.path() + "/MESSAGES.PB"); }

  // Sends keys and waits until the editor has handled the last of them.
  void Press(std::initializer_list<std::string> keys) {
    tmux.SendKeys(keys);
    tmux.WaitForIdle();
  }

  // The number and name of the list line on a screen row, without the frame.
  std::string LineOnRow(int row) const {
    const std::string line = tmux.Row(row);
    const std::size_t number = line.find_first_of("0123456789");
    const std::size_t end = line.find_last_not_of(' ', line.rfind("\xE2\x94\x82") - 1);
    return line.substr(number, end + 1 - number);
  }

  ScratchDirectory directory;
  TmuxSession tmux{BuiltProgram("zorma") + " " + msgedit::kLaunchWord, Prepared(directory.path())};
};

TEST_F(CommandsTerminalTest, MoveModeCarriesTheAreaByLinesAndPages) {
  Press({"Down", "Down", "Tab", "Down", "NPage", "Tab"});
  std::vector<fixtures::MessageAreaFields> order = fixtures::NumberedMessageAreas(30);
  const auto carried = order[2];
  order.erase(order.begin() + 2);
  order.insert(order.begin() + 23, carried);
  EXPECT_EQ(AreaFile(), Renumbered(order));
  EXPECT_EQ(LineOnRow(7), "24 Area 3");  // page 21 ... 30, cursor row 3
  EXPECT_EQ(LineOnRow(4), "21 Area 22");

  Press({"Tab", "PPage", "Up", "Tab"});
  EXPECT_EQ(AreaFile(), Renumbered(fixtures::NumberedMessageAreas(30)));
  EXPECT_EQ(LineOnRow(6), "3 Area 3");
}

TEST_F(CommandsTerminalTest, CopyInsertClearAndDeleteWithYesAndNo) {
  Press({"KP+"});                      // Area 1 copied behind itself, the cursor on the copy
  Press({"IC"});                       // a blank area behind the copy, the cursor on it
  Press({"Down", "BSpace", "Enter"});  // Area 2 cleared with YES
  std::vector<fixtures::Bytes> records;
  records.push_back(fixtures::MessageArea(Area(1), 0));
  records.push_back(fixtures::MessageArea(Area(1), 1));
  records.push_back(Blanked(1, 2));
  records.push_back(Blanked(2, 3));
  for (int n = 3; n <= 30; ++n) records.push_back(fixtures::MessageArea(Area(n), n + 1));
  fixtures::Bytes expected;
  for (const auto& record : records) expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(AreaFile(), expected);

  Press({"DC", "Tab", "Enter"});  // NO
  EXPECT_EQ(AreaFile(), expected);
  Press({"DC", "Escape"});  // Esc answers NO
  EXPECT_EQ(AreaFile(), expected);
  EXPECT_TRUE(tmux.WaitForTextGone("DELETE area ?"));

  Press({"DC", "Enter"});  // YES: the cleared area goes, Area 3 moves up under the cursor
  records.erase(records.begin() + 3);
  expected.clear();
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i][0] = static_cast<std::uint8_t>(i + 1);  // renumbered; all below 256
    expected.insert(expected.end(), records[i].begin(), records[i].end());
  }
  EXPECT_EQ(AreaFile(), expected);
  EXPECT_EQ(LineOnRow(7), "4 Area 3");
  EXPECT_FALSE(testing::AnyScratchFileLeft(directory.path()));
}

TEST_F(CommandsTerminalTest, MarkedAreasAreGatheredAndDeleted) {
  // Mark Area 2 and Area 4, then gather them behind Area 6.
  Press({"Down", "KPEnter", "Down", "KPEnter", "Down", "KP0", "Enter"});
  std::vector<fixtures::MessageAreaFields> order;
  for (int n : {1, 3, 5, 6, 2, 4}) order.push_back(Area(n));
  for (int n = 7; n <= 30; ++n) order.push_back(Area(n));
  EXPECT_EQ(AreaFile(), Renumbered(order));

  // Mark the first two areas and delete them.
  Press({"Home", "KPEnter", "KPEnter", "KP.", "Enter"});
  order.erase(order.begin(), order.begin() + 2);
  EXPECT_EQ(AreaFile(), Renumbered(order));
  EXPECT_EQ(LineOnRow(4), "1 Area 5");
}

}  // namespace
}  // namespace zorvan::testing
