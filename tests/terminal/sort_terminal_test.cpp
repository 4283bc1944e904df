/*
 * Drives the two area editors in a tmux session, sorts their area files through the F5 menu and
 * compares the resulting bytes with files built by the fixture builder. A sort case goes through
 * SortedFile, which writes a new BBS directory, picks the menu entry and returns the file; the
 * expected side comes from InOrder or, for the Hudson sort, from records appended one by one. The
 * refusal test runs its own session, because there the file must stay unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// Four message areas whose order differs for every key; numbered by position, so
// that every sort leaves them numbered by position.
std::vector<fixtures::MessageAreaFields> MessageAreas() {
  // Ties and large values are deliberate test material. Echo and alpha share sysop level 100, so
  // key 5 must keep them in file order. Read level 65000 and sysop level 300 would sort wrongly if
  // compared as signed 16-bit or as single bytes: 300 cut to a byte is 44, which falls behind 100.
  return {
      {.name = "Echo",
       .msgBase = 1,
       .readLevel = 10,
       .writeLevel = 50,
       .sysopLevel = 100,
       .groups = {3}},
      {.name = "alpha",
       .msgBase = 0,
       .hudsonBase = 2,
       .readLevel = 200,
       .writeLevel = 5,
       .sysopLevel = 100,
       .groups = {1},
       .filler = 0x61},
      {.name = "Beta",
       .msgBase = 0,
       .hudsonBase = 4,
       .readLevel = 10,
       .writeLevel = 20,
       .sysopLevel = 300,
       .groups = {2}},
      {.name = "Local",
       .msgBase = 3,
       .readLevel = 65000,
       .writeLevel = 20,
       .sysopLevel = 0,
       .groups = {1}},
  };
}

std::vector<fixtures::FileAreaFields> FileAreas() {
  return {
      {.name = "Uploads", .accessLevel = 10, .groups = {2}},
      {.name = "games", .accessLevel = 50, .groups = {1}},
      {.name = "Apps", .accessLevel = 50, .groups = {2}},
  };
}

// Each entry of order is the old index of the area that ends up at that place: {2, 0, 1} on the
// file areas gives Apps, Uploads, games. The indexes are not range-checked.
template <class Fields>
std::vector<Fields> InOrder(const std::vector<Fields>& areas, const std::vector<int>& order) {
  std::vector<Fields> sorted;
  for (int from : order) sorted.push_back(areas[static_cast<std::size_t>(from)]);
  return sorted;
}

// Starts the editor on the fixture, runs F5 with the key-th menu entry and hands
// back the area file once the first page is shown again.
class SortTerminalTest : public ::testing::Test {
 protected:
  fixtures::Bytes SortedFile(const std::string& program, const char* launchWord,
                             const std::string& areaFile, int key, int row,
                             const std::string& nameOnRow) {
    // Every call starts from the unsorted fixture, since ties depend on the order before the sort.
    // Sorting by group after a sort by name would put Local before alpha, not alpha before Local.
    ScratchDirectory directory;
    fixtures::BbsContents bbs;
    bbs.messageAreas = MessageAreas();
    bbs.fileAreas = FileAreas();
    fixtures::WriteBbsDirectory(directory.path(), bbs);
    TmuxSession tmux(BuiltProgram(program) + " " + launchWord, directory.path());
    // EXPECT is used here because the ASSERT macros return without a value and so cannot stand in
    // a function that returns the file.
    EXPECT_TRUE(tmux.WaitForText("ZORVAN v1.6"));
    tmux.SendKey("F5");
    EXPECT_TRUE(tmux.WaitForText("Sorting areas by :"));
    // The first entry is selected when the menu opens, so key 1 needs no Down and key 6 needs
    // five.
    for (int step = 1; step < key; ++step) tmux.SendKey("Down");
    tmux.SendKey("Enter");
    EXPECT_TRUE(tmux.WaitForTextGone("Sorting areas by :"));
    tmux.WaitForIdle();
    EXPECT_NE(tmux.Row(row).find(nameOnRow), std::string::npos) << tmux.Row(row);
    return ReadFileBytes(directory.path() + "/" + areaFile);
  }
};

TEST_F(SortTerminalTest, EveryKeyOfTheMessageAreaEditor) {
  struct Case {
    int key;
    std::vector<int> order;
    std::string firstName;
  };
  const std::vector<Case> cases = {
      {1, {2, 0, 3, 1}, "Beta"},   // names byte by byte: capitals first
      {2, {1, 3, 2, 0}, "alpha"},  // group, equal groups in their order
      {3, {3, 1, 0, 2}, "Local"},  // read level, highest first
      {4, {0, 2, 3, 1}, "Echo"},   // write level
      {5, {2, 0, 1, 3}, "Beta"},   // sysop level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    EXPECT_EQ(SortedFile("zorma", msgedit::kLaunchWord, "MESSAGES.PB", c.key, 4, c.firstName),
              fixtures::MessageAreas(InOrder(MessageAreas(), c.order)));
  }
}

TEST_F(SortTerminalTest, HudsonBasePutsTheBoardsAtTheirNumbers) {
  // By name: Beta, Echo, Local, alpha. Boards 2 (alpha) and 4 (Beta); the gaps are
  // the last area by name (alpha) blanked; then Echo and Local.
  const std::vector<fixtures::MessageAreaFields> areas = MessageAreas();
  // The gap starts as alpha's full record, so any byte that blankRecord leaves alone is expected
  // in the gap too.
  fixtures::Bytes gap = fixtures::MessageArea(areas[1]);
  msgedit::MessageAreaKind().blankRecord(gap);
  fixtures::Bytes expected;
  auto append = [&](const fixtures::Bytes& record, int number) {
    expected.insert(expected.end(), record.begin(), record.end());
    // Overwrites the first byte of the record just appended with its number. One byte is enough
    // for 1 to 6; a number above 255 would be cut off.
    expected[expected.size() - record.size()] = static_cast<std::uint8_t>(number);
  };
  append(gap, 1);
  append(fixtures::MessageArea(areas[1]), 2);
  append(gap, 3);
  append(fixtures::MessageArea(areas[2]), 4);
  append(fixtures::MessageArea(areas[0]), 5);
  append(fixtures::MessageArea(areas[3]), 6);
  // The list begins on row 4, so row 5 shows the second record, which is board 2.
  EXPECT_EQ(SortedFile("zorma", msgedit::kLaunchWord, "MESSAGES.PB", 6, 5, "2 alpha"), expected);
}

TEST_F(SortTerminalTest, HudsonBaseAsksBeforeLeavingOutANamedAreaAndNoKeepsTheFile) {
  ScratchDirectory directory;
  fixtures::BbsContents bbs;
  bbs.messageAreas = MessageAreas();
  // Echo and Local set no hudsonBase either, but their msgBase is not 0; the question is expected
  // to count alpha alone.
  bbs.messageAreas[1].hudsonBase = 0;  // alpha has no board
  bbs.fileAreas = FileAreas();
  fixtures::WriteBbsDirectory(directory.path(), bbs);
  const fixtures::Bytes before = ReadFileBytes(directory.path() + "/MESSAGES.PB");
  TmuxSession tmux(BuiltProgram("zorma") + " " + msgedit::kLaunchWord, directory.path());
  ASSERT_TRUE(tmux.WaitForText("ZORVAN v1.6"));
  tmux.SendKeys({"F5", "Down", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("HUDSON BASE leaves out 1 named area ! Go on ?"));
  tmux.SendKeys({"Tab", "Enter"});  // NO
  ASSERT_TRUE(tmux.WaitForTextGone("Go on ?"));
  tmux.WaitForIdle();
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB"), before);
}

TEST_F(SortTerminalTest, EveryKeyOfTheFileAreaEditor) {
  struct Case {
    int key;
    std::vector<int> order;
    std::string firstName;
  };
  // The keys are name, group and access level, highest first. Uploads and Apps tie in group 2,
  // games and Apps at level 50, and both pairs keep their file order.
  const std::vector<Case> cases = {
      {1, {2, 0, 1}, "Apps"},
      {2, {1, 0, 2}, "games"},
      {3, {1, 2, 0}, "games"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    EXPECT_EQ(SortedFile("zorda", fileedit::kLaunchWord, "FILECFG.PRO", c.key, 4, c.firstName),
              fixtures::FileAreas(InOrder(FileAreas(), c.order)));
  }
}

}  // namespace
}  // namespace zorvan::testing
