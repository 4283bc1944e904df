/*
 * Feeds scripted keys to the group picker and to the select-group command, then checks the screens
 * they paint, the item or marks they leave and the key they hand back. Group and area files are
 * written first and the keys queued next, because the function under test reads keys until it is
 * done. The console keeps a frame for each key read, so frame n shows the screen after n keys.
 * Groups are numbered from 1 by their place in the file, and item 0 is the entry for the selected
 * items.
 */
#include "screens/groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "screens/browser.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/error_stop.h"
#include "platform/key_stroke.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "tools/fixture_builder.h"
#include "toolkit/screen.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using testing::Key;
using testing::RecordingConsole;
using testing::Repeat;

constexpr std::uint8_t kListLine = 0x5E;   // yellow on magenta
constexpr std::uint8_t kHighlight = 0x70;  // black on light grey
constexpr std::uint8_t kField = 0x1F;      // white on blue

// Cuts as well as pads: resize drops whatever lies beyond width, so a long text comes back exactly
// width characters long.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Counts from 1 so that the name "Group n" belongs to item n of the picker.
std::vector<std::string> GroupNames(int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back("Group " + std::to_string(n));
  return names;
}

// With the zero at offset 4 the name is the four F's. Once that zero is overwritten no zero is
// left in the record, and the name must stop after 80 bytes, 5 F's and 75 L's, although more L's
// follow. A zero at offset 0 gives an empty name.
TEST(GroupNameTest, EndsAtTheFirstZeroWithinTheEightyByteNameField) {
  std::vector<std::uint8_t> record(kGroupRecordSize, 'L');  // level and flags behind the name
  std::fill_n(record.begin(), 4, 'F');
  record[4] = 0;
  EXPECT_EQ(GroupName(record), "FFFF");
  record[4] = 'F';
  EXPECT_EQ(GroupName(record), Repeat('F', 5) + Repeat('L', 75));
  record[0] = 0;
  EXPECT_EQ(GroupName(record), "");
}

class GroupsTest : public testing::ToolkitTest {
 protected:
  const AreaKind& kind = msgedit::MessageAreaKind();

  void WriteGroups(const std::vector<std::string>& names) {
    fixtures::WriteBytes("MGROUPS.PB", fixtures::GroupRecords(names));
  }

  // The picker as the global editor calls it, at 12, 6 after Tab: its list rows are
  // screen rows 8 to 11 from column 13. The key that ended the list is kept.
  int PickAfterTab(int item, const std::vector<platform::KeyStroke>& keysToPress) {
    // Queued before the call, since pickGroup returns only after a key has ended its list.
    PushKeys(keysToPress);
    const toolkit::FieldResult<int> picked = pickGroup(kind, 12, 6, item, true);
    pickerKey = picked.key;
    return picked.value;
  }

  // 56 columns are one leading blank and 55 characters of item text, the same shape ItemLine
  // builds.
  static std::string ListRow(const RecordingConsole::Frame& frame, int listRow) {
    return frame.TextAt(13, 8 + listRow, 56);
  }
  static std::string ItemLine(const std::string& text) { return " " + Padded(text, 55); }

  // The four list rows of a frame show these items, the one given highlighted.
  void ExpectList(const RecordingConsole::Frame& frame, std::vector<std::string> items,
                  int highlighted) {
    // Checks as many rows as there are items. A caller passing fewer than four has to check the
    // blank rows below them itself.
    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
      SCOPED_TRACE(row);
      const std::size_t at = static_cast<std::size_t>(row);
      EXPECT_EQ(ListRow(frame, row), ItemLine(items[at]));
      EXPECT_EQ(frame.AttributeAt(13, 8 + row), row == highlighted ? kHighlight : kListLine);
    }
  }

  testing::ScratchDirectory directory;
  // Set by PickAfterTab: Enter after a choice, an empty KeyStroke after Esc.
  platform::KeyStroke pickerKey;
};

// Item 0 is a fixed text and the items from 1 on come from the file. The name of 90 letters comes
// back with 80, and item 3, one past the last group, gives an empty text.
TEST_F(GroupsTest, ItemTextsAndCount) {
  EXPECT_EQ(groupItemText(kind, 0), "EDIT SELECTED ITEMS") << "no group file needed";
  WriteGroups({"Fido", std::string(90, 'N')});
  EXPECT_EQ(countGroups(kind), 2);
  EXPECT_EQ(groupItemText(kind, 1), "Fido");
  EXPECT_EQ(groupItemText(kind, 2), std::string(80, 'N'));
  EXPECT_EQ(groupItemText(kind, 3), "");
  // The area kind decides which group file is read, so the same item number names another group
  // here.
  fixtures::WriteBytes("FGROUPS.PB", fixtures::GroupRecords({"Uploads"}));
  EXPECT_EQ(groupItemText(fileedit::FileAreaKind(), 1), "Uploads");
}

// Only the first 255 records of a group file name groups; a file too large for its
// record count to fit 32 bits (a sparse one here) is no small one.
TEST_F(GroupsTest, TheCountStopsAtTheLargestGroupAnAreaCanName) {
  // This is 4294967298 records. Cut to 32 bits the count would be 2, the same as in the first
  // case, so the expected 255 shows that no such cut happens.
  const std::uintmax_t beyond32Bits = (std::uintmax_t{1} << 32) + 2;
  for (const auto& [records, groups] : {std::pair<std::uintmax_t, int>{2, 2},
                                        {300, 255},
                                        {beyond32Bits, 255}}) {
    SCOPED_TRACE(records);
    WriteGroups({"Fido"});
    // Growing the file fills it with zeros, so the added records have empty names and still count:
    // the number of groups follows from the file size, not from the names.
    std::filesystem::resize_file("MGROUPS.PB", records * kGroupRecordSize);
    EXPECT_EQ(countGroups(kind), groups);
  }
}

// Three Downs bring the highlight to the bottom row with item 0 still on top. The fourth and fifth
// scroll by one each, so items 2 to 5 show. Three Ups then climb to the top row without scrolling,
// and the fourth Up brings item 1 into view, which Enter takes: 0 + 5 - 4 = 1.
TEST_F(GroupsTest, TheListScrollsOnceTheHighlightReachesItsEdge) {
  WriteGroups(GroupNames(9));
  std::vector<platform::KeyStroke> keysToPress(5, keys::kDown);
  keysToPress.insert(keysToPress.end(), 4, keys::kUp);
  keysToPress.push_back(keys::kEnter);

  EXPECT_EQ(PickAfterTab(0, keysToPress), 1);
  ASSERT_EQ(console.frames.size(), 10u);
  ExpectList(console.frames[0], {"EDIT SELECTED ITEMS", "Group 1", "Group 2", "Group 3"}, 0);
  ExpectList(console.frames[3], {"EDIT SELECTED ITEMS", "Group 1", "Group 2", "Group 3"}, 3);
  ExpectList(console.frames[5], {"Group 2", "Group 3", "Group 4", "Group 5"}, 3);
  ExpectList(console.frames[8], {"Group 2", "Group 3", "Group 4", "Group 5"}, 0);
  ExpectList(console.frames[9], {"Group 1", "Group 2", "Group 3", "Group 4"}, 0);
}

TEST_F(GroupsTest, EnterTakesTheHighlightedItemIntoTheField) {
  WriteGroups(GroupNames(3));
  EXPECT_EQ(PickAfterTab(0, {keys::kDown, keys::kDown, keys::kEnter}), 2);
  // The 19 characters of the item and 39 fill characters make up the 58 columns of the field.
  EXPECT_EQ(console.frames[0].TextAt(12, 6, 58), "EDIT SELECTED ITEMS" + Repeat('\xB1', 39))
      << "the active field";
  EXPECT_EQ(console.frames[0].AttributeAt(40, 6), 0x70);
  EXPECT_EQ(toolkit::TextAt(12, 6, 58), Padded("Group 2", 58));
  EXPECT_EQ(toolkit::AttributeAt(12, 6), kField);
  // Column 69 is the last of the field, 12 + 58 - 1, so the whole width has gone back to the
  // inactive colour.
  EXPECT_EQ(toolkit::AttributeAt(69, 6), kField);
  EXPECT_EQ(pickerKey, keys::kEnter);
  // Goes one row above and one below the list rows 8 to 11, so remains of a border would be found
  // too.
  for (int row = 7; row <= 12; ++row) {  // the list is gone
    EXPECT_EQ(toolkit::TextAt(1, row, 80), std::string(80, ' '));
  }
  EXPECT_EQ(toolkit::ScreenStackDepth(), 0);
}

// The highlight goes from 8 to 9, back to 8 and on to 7 before Esc. The result and the field must
// still be 8, the item passed in, and not the one highlighted last.
TEST_F(GroupsTest, EscKeepsTheItemThePickerWasCalledWith) {
  WriteGroups(GroupNames(9));
  EXPECT_EQ(PickAfterTab(8, {keys::kDown, keys::kUp, keys::kUp, keys::kEsc}), 8);
  // Opened at item 8, the list holds only the items that exist; Down at the last
  // item does nothing.
  ExpectList(console.frames[0], {"Group 8", "Group 9"}, 0);
  EXPECT_EQ(ListRow(console.frames[0], 2), std::string(56, ' '));
  ExpectList(console.frames[1], {"Group 8", "Group 9"}, 1);
  ExpectList(console.frames[3], {"Group 7", "Group 8", "Group 9"}, 0);
  EXPECT_EQ(toolkit::TextAt(12, 6, 58), Padded("Group 8", 58));
  EXPECT_EQ(pickerKey, platform::KeyStroke{}) << "Esc goes no further";
}

// The list shows the 50 a's and "bcdef". The field is read over 60 columns, two more than its
// usual 58, to prove that the end of the name is not cut off there.
TEST_F(GroupsTest, ALongNameShowsFiftyFiveCharactersInTheListAndAllInTheField) {
  const std::string name = Repeat('a', 50) + "bcdefghijk";  // 60 characters
  WriteGroups({name});
  EXPECT_EQ(PickAfterTab(0, {keys::kDown, keys::kEnter}), 1);
  EXPECT_EQ(ListRow(console.frames[1], 1), " " + name.substr(0, 55));
  EXPECT_EQ(toolkit::TextAt(12, 6, 60), name);
}

// Item 0 is then also the last item, so Down has nowhere to go and Enter returns 0.
TEST_F(GroupsTest, AnEmptyGroupFileListsOnlyTheSelectedItems) {
  WriteGroups({});
  EXPECT_EQ(PickAfterTab(0, {keys::kDown, keys::kEnter}), 0);
  ExpectList(console.frames[1], {"EDIT SELECTED ITEMS"}, 0);
  EXPECT_EQ(ListRow(console.frames[1], 1), std::string(56, ' '));
}

TEST_F(GroupsTest, WithoutItsListThePickerOnlyWritesTheField) {
  WriteGroups(GroupNames(2));
  const toolkit::FieldResult<int> picked = pickGroup(kind, 12, 12, 2, false);
  EXPECT_EQ(picked.value, 2);
  EXPECT_EQ(picked.key, platform::KeyStroke{});
  EXPECT_TRUE(console.frames.empty()) << "no key was read";
  EXPECT_EQ(toolkit::TextAt(12, 12, 58), Padded("Group 2", 58));
}

// Select group in a message-area editor with the groups Fido and Local.
class SelectGroupTest : public GroupsTest {
 protected:
  void SetUp() override {
    GroupsTest::SetUp();
    WriteGroups({"Fido", "Local"});
    std::vector<fixtures::MessageAreaFields> areas = fixtures::NumberedMessageAreas(25);
    // Group 1 stands in the first field here, the second in area 4, the fourth in area 7 and the
    // third in area 23, so a search that skips a field misses an area. Area 10 holds only group 2
    // and area 11 only the all-groups flag; neither belongs to group 1.
    areas[1].groups = {1, 0, 0, 0};
    areas[4].groups = {2, 1, 0, 0};
    areas[7].groups = {0, 0, 0, 1};
    areas[10].groups = {2, 0, 0, 0};
    areas[11].allGroups = 1;
    areas[23].groups = {3, 0, 1, 2};
    fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(areas));
    OpenBrowser(editor);
    // Leaves the cursor on area 3, which is outside both groups and has no mark of its own.
    for (int i = 0; i < 3; ++i) CursorDown(editor);
    editor.marks[10] = 1;  // a mark set before
    editor.marks[4] = 1;
  }

  void Select(const std::vector<platform::KeyStroke>& keysToPress) {
    PushKeys(keysToPress);
    selectGroup(editor);
  }

  // Looks through all kMaxAreas indexes, not just the 25 areas of the file, so a mark set past the
  // last area shows up as well.
  std::vector<int> MarkedAreas() const {
    std::vector<int> marked;
    for (int index = 0; index < kMaxAreas; ++index) {
      if (editor.IsMarked(index)) marked.push_back(index);
    }
    return marked;
  }

  Editor editor{kind};
};

// The first Enter opens the list from the prompt, Down goes to group 1 and the second Enter takes
// it. The new marks replace the old ones: area 10 loses the mark from SetUp, while area 4 keeps
// its own because it holds group 1.
TEST_F(SelectGroupTest, AGroupMarksExactlyTheAreasHoldingItInAnyGroupField) {
  Select({keys::kEnter, keys::kDown, keys::kEnter});
  EXPECT_EQ(MarkedAreas(), (std::vector<int>{1, 4, 7, 23}));
  EXPECT_EQ(console.frames[0].TextAt(12, 12, 58), Padded("EDIT SELECTED ITEMS", 58));
  EXPECT_EQ(console.frames[0].AttributeAt(12, 12), kField);

  EXPECT_EQ(editor.cursorIndex, 3);
  EXPECT_EQ(editor.cursorRow, 3);
  EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + 3), 4) << "the cursor line";
  for (int row : {1, 7}) EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + row), 2);
  for (int row : {0, 10, 11}) EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + row), 0);
  // The literal is split before the 9 because a hex escape takes in every hex digit that follows,
  // and \xFA9 does not fit a char.
  EXPECT_EQ(toolkit::TextAt(2, 12, 16), "\xB3 \xFA\xFA\xFA" "9 Area 9   ") << "the box is gone";
  const auto file = testing::ReadFileBytes("MESSAGES.PB");
  // Records are 500 bytes long, so bytes 1500 to 1999 are area 3: the record being edited is still
  // the one under the cursor.
  EXPECT_EQ(editor.current, AreaBytes(file.begin() + 3 * 500, file.begin() + 4 * 500));
}

// The x has no effect at the prompt, Tab opens the list as Enter does, and Enter takes item 0 at
// once.
TEST_F(SelectGroupTest, TheSelectedItemsMarkEveryArea) {
  Select({Key('x'), keys::kTab, keys::kEnter});
  std::vector<int> all(25);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(MarkedAreas(), all);
  EXPECT_EQ(toolkit::BackgroundAt(3, kFirstListRow + 19), 2);
}

// The scripts cancel at the prompt, at the prompt after a key without effect, and in the list
// opened by Enter and by Tab. They run on one editor in turn, so a change left by one would also
// show in the next.
TEST_F(SelectGroupTest, EscAtThePromptOrInTheListChangesNothing) {
  const std::vector<std::vector<platform::KeyStroke>> cancels = {
      {keys::kEsc},
      {keys::kDown, keys::kEsc},
      {keys::kEnter, keys::kDown, keys::kEsc},
      {keys::kTab, keys::kEsc},
  };
  const auto screen = toolkit::ScreenImageNow();
  for (const auto& cancel : cancels) {
    SCOPED_TRACE(cancel.size());
    Select(cancel);
    EXPECT_EQ(MarkedAreas(), (std::vector<int>{4, 10}));
    EXPECT_EQ(toolkit::ScreenImageNow(), screen);
    EXPECT_EQ(toolkit::ScreenStackDepth(), 0);
    // A key left over would mean that the command ended before its Esc, and that key would be read
    // in the next round.
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

}  // namespace
}  // namespace zorvan::engine

namespace zorvan::engine {
namespace {

// The file-area editor reads the group fields at its own place in its records.
TEST_F(GroupsTest, SelectGroupInTheFileAreaEditorMarksTheAreasOfTheGroup) {
  fixtures::WriteBytes("FGROUPS.PB", fixtures::GroupRecords({"Uploads", "Games"}));
  std::vector<fixtures::FileAreaFields> areas = fixtures::NumberedFileAreas(6);
  // Group 1 stands in the first, fourth and second field of areas 1, 2 and 5. Area 3 has only the
  // all-groups flag and area 4 only group 2, so both stay unmarked.
  areas[1].groups = {1, 0, 0, 0};
  areas[2].groups = {0, 0, 0, 1};
  areas[3].allGroups = 1;
  areas[4].groups = {2, 0, 0, 0};
  areas[5].groups = {0, 1, 0, 0};
  fixtures::WriteBytes("FILECFG.PRO", fixtures::FileAreas(areas));
  Editor files{fileedit::FileAreaKind()};
  OpenBrowser(files);
  PushKeys({keys::kEnter, keys::kDown, keys::kEnter});
  selectGroup(files);
  const std::vector<int> marked = {1, 2, 5};
  for (int index = 0; index < 6; ++index) {
    const bool wanted = std::find(marked.begin(), marked.end(), index) != marked.end();
    EXPECT_EQ(files.IsMarked(index), wanted) << "area " << index;
  }
}

// countGroups reports no more than 255 groups, and 256 Downs press on beyond that number. SetUp
// gave the areas groups 1 to 3, so nothing matches, and the earlier marks on areas 4 and 10 go as
// well.
TEST_F(SelectGroupTest, AGroupNumberNoGroupFieldCanHoldMarksNothing) {
  WriteGroups(GroupNames(257));
  std::vector<platform::KeyStroke> toGroup256{keys::kEnter};
  toGroup256.insert(toGroup256.end(), 256, keys::kDown);
  toGroup256.push_back(keys::kEnter);
  Select(toGroup256);
  EXPECT_EQ(MarkedAreas(), std::vector<int>{});
}

TEST_F(SelectGroupTest, AMissingGroupFileStopsTheEditorAtOnce) {
  std::filesystem::remove("MGROUPS.PB");
  try {
    // Passes no keys, so the stop has to come before the command reads its first one.
    Select({});
    // Reached only if nothing was thrown; without it the test would pass in that case.
    FAIL() << "no stop";
  } catch (const platform::ProgramExit& stop) {
    EXPECT_EQ(stop.code, ENOENT);
  }
}

}  // namespace
}  // namespace zorvan::engine
