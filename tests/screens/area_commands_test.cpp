/*
 * Runs the area list commands on a real file and compares the outcome with a model kept in plain
 * vectors. A test opens the browser on generated records, calls one command, passes its outcome to
 * ShowListOutcome where the screen matters, and repeats the change on its own records and marks.
 * The file must then equal the joined model byte for byte, and ExpectPageShowsFile holds the drawn
 * page and the current record against that file. The later tests make the write fail, plant files
 * or links under the scratch names, or put odd bytes at the file's end, and check what stays
 * untouched.
 */
#include "model/area_commands.h"
#include "model/area_file_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "screens/browser.h"
#include "model/rebuild.h"
#include "model/sort.h"
#include "screens/sort_menu.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/error_stop.h"
#include "platform/memory_console.h"
#include "platform/replacement_file.h"
#include "tests/support/program_stops.h"
#include "tests/support/scratch_directory.h"
#include "toolkit/screen.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

using Records = std::vector<AreaBytes>;
using testing::StopCodeOf;

// The tests tell the two kinds apart by address (kind == &Messages()), so these must return the
// same object at every call and never a copy.
const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

// Message areas "Area 1" ... with the stored number given (position + 1 unless the
// test wants odd ones) and a filler of their own behind the texts and in the tail,
// so every record's bytes can be told apart.
Records MessageRecords(int count, int numberOffset = 0) {
  Records records;
  for (int i = 0; i < count; ++i) {
    // The stored number is 16 bits wide: position 32768 and beyond wraps to a negative number.
    // Only the grown-file test makes lists that long, and it compares the bytes as a whole. The
    // filler runs from 0x40 to 0xD5 and repeats after 150 records, while name and read level still
    // differ.
    fixtures::MessageAreaFields fields{.number = static_cast<std::int16_t>(i + 1 + numberOffset),
                                   .name = "Area " + std::to_string(i + 1),
                                   .readLevel = static_cast<std::uint16_t>(i),
                                   .filler = static_cast<std::uint8_t>(0x40 + i % 150)};
    records.push_back(fixtures::MessageArea(fields, i));
  }
  return records;
}

Records FileRecords(int count) {
  Records records;
  for (int i = 0; i < count; ++i) {
    records.push_back(fixtures::FileArea({.name = "Files " + std::to_string(i + 1),
                                          .accessLevel = static_cast<std::uint16_t>(i),
                                          .dateFormat = 2,
                                          .filler = static_cast<std::uint8_t>(0x40 + i % 150)}));
  }
  return records;
}

// Builds the file image the tests compare with: the records back to back, with nothing between or
// behind them.
AreaBytes Joined(const Records& records) {
  AreaBytes bytes;
  for (const AreaBytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// Models the commands that rebuild the list: the stored numbers become 1, 2, 3 and so on, whatever
// they were before. A kind without a number field is left alone, so tests can call this for both
// kinds.
void Renumber(const AreaKind& kind, Records& records) {
  if (!kind.areaNumber) return;
  for (std::size_t i = 0; i < records.size(); ++i) {
    SetStoredAreaNumber(kind, records[i], static_cast<int>(i) + 1);
  }
}

// Takes the record by value, so the caller's copy keeps its texts. What blanking keeps is up to
// the kind; the clear test relies on the stored number staying.
AreaBytes Blanked(const AreaKind& kind, AreaBytes record) {
  kind.blankRecord(record);
  return record;
}

// The one-place exchange the move commands make, on the test's model.
void SwapInModel(const AreaKind& kind, Records& records, std::vector<std::uint8_t>& marks, int i) {
  // An exchange at the last index has no partner and does nothing. The page move test counts on
  // this when it runs its loop past the end. A negative index is not caught here, so callers must
  // stay at 0 or above.
  if (i + 1 >= static_cast<int>(records.size())) return;
  std::swap(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(i) + 1]);
  std::swap(marks[static_cast<std::size_t>(i)], marks[static_cast<std::size_t>(i) + 1]);
  // The numbers travelled with their records, so each is set right by one instead of being
  // renumbered. With 11 and 12 stored at i and i + 1, the swap gives 12 and 11, and the adjustment
  // 11 and 12 again. An offset between number and position thus survives a move, unlike a delete
  // or insert.
  if (kind.areaNumber) {
    AdjustStoredAreaNumber(kind, records[static_cast<std::size_t>(i)], -1);
    AdjustStoredAreaNumber(kind, records[static_cast<std::size_t>(i) + 1], 1);
  }
}

// Holds the console, the directory and the editor of one test, and the steps shared by them.
// Members are destroyed in reverse order, so the editor goes first, while the console and the
// directory it was used with still exist.
class AreaCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { toolkit::AttachConsole(console); }

  // Writes the area file, opens the browser on it and puts the cursor on an index
  // and row, with the page drawn as the browser would have it.
  void Open(const AreaKind& kind, const Records& records, int index = 0, int row = 0,
            const std::vector<int>& marked = {}) {
    // The file must be written before the editor opens it. Calling Open again within a test
    // replaces both file and editor, so loops start each case with fresh marks.
    fixtures::WriteBytes(kind.areaFile, Joined(records));
    editor = std::make_unique<Editor>(kind);
    OpenBrowser(*editor);
    for (int i : marked) editor->marks[static_cast<std::size_t>(i)] = 1;
    editor->cursorIndex = index;
    editor->cursorRow = row;
    // The first page line is index - row: index 25 on row 5 gives a page from 20 on. Index and row
    // have to be set first, and row must not exceed index, or the page would start before the
    // first area.
    DrawPageFrom(*editor, index - row);
    ShowCursorLine(*editor);
  }

  // Reads the disk at every call, so a value kept from before a command stays a true "before"
  // picture.
  AreaBytes FileBytes() const { return testing::ReadFileBytes(editor->kind->areaFile); }

  // The marks array is longer than the list: tests ask for the old count after a delete to see
  // that the slots behind the new end are cleared. The count must not exceed the array's size.
  std::vector<std::uint8_t> Marks(int count) const {
    return {editor->marks.begin(), editor->marks.begin() + count};
  }

  // Every page row shows the file's area at top + row in its colours (the cursor's
  // row in the given colours), or is a blank row, and the current record is the
  // cursor's area.
  void ExpectPageShowsFile(int top, LineColours cursorColours = kBusyLine) const {
    const AreaKind& kind = *editor->kind;
    const AreaBytes bytes = FileBytes();
    // The division drops an incomplete record at the end, which is no area.
    const int count = static_cast<int>(bytes.size() / kind.recordSize);
    // A failed ASSERT leaves only this helper, not the test that called it. It is fatal here
    // because the rows below would be compared with the wrong areas.
    ASSERT_EQ(editor->lastIndex, count - 1);
    ASSERT_EQ(editor->PageTop(), top);
    for (int row = 0; row < PageRows(); ++row) {
      const int index = top + row;
      const int screenRow = row + kFirstListRow;
      SCOPED_TRACE("page row " + std::to_string(row));
      // Rows behind the last area must be wiped, text and background both, or a shortened list
      // would leave old lines standing.
      if (index >= count) {
        EXPECT_EQ(toolkit::TextAt(3, screenRow, 76), std::string(76, ' '));
        EXPECT_EQ(toolkit::BackgroundAt(3, screenRow), kNormalLine.background);
        continue;
      }
      auto record = std::span(bytes).subspan(static_cast<std::size_t>(index) * kind.recordSize,
                                             kind.recordSize);
      EXPECT_EQ(toolkit::TextAt(3, screenRow, 76), ListLineText(kind, record, index));
      const LineColours colours =
          row == editor->cursorRow ? cursorColours : ColoursOf(*editor, index);
      EXPECT_EQ(toolkit::BackgroundAt(3, screenRow), colours.background);
      // The text covers 76 columns from column 3, so column 78 is its last one. The background is
      // taken at the first column and the foreground at the last.
      EXPECT_EQ(toolkit::ForegroundAt(78, screenRow), colours.foreground);
    }
    auto cursorRecord = std::span(bytes).subspan(
        static_cast<std::size_t>(editor->cursorIndex) * kind.recordSize, kind.recordSize);
    // The editor keeps its own copy of the cursor's record. A command that moves or changes the
    // record without reading it again fails here even when the page looks right.
    EXPECT_TRUE(std::ranges::equal(editor->current, cursorRecord));
  }

  platform::MemoryConsole console;
  testing::ScratchDirectory directory;
  std::unique_ptr<Editor> editor;
};

// --- move mode -----------------------------------------------------------------

TEST_F(AreaCommandsTest, MoveDownExchangesTwoRecordsAndTheirMarksAndCarriesTheCursor) {
  Records records = MessageRecords(30, 6);  // stored numbers 7 ... 36, not positions
  Open(Messages(), records, 4, 4, {5});
  ShowListOutcome(*editor, MoveAreaDown(*editor));

  std::vector<std::uint8_t> marks(30, 0);
  // The mark was set on index 5. It belongs to the area, not to the position, so it moves up to 4
  // with its record, and the carried area at 5 is unmarked.
  marks[5] = 1;
  SwapInModel(Messages(), records, marks, 4);
  EXPECT_EQ(FileBytes(), Joined(records));
  EXPECT_EQ(StoredAreaNumber(Messages(), records[4]), 11);  // was 12, moved up
  EXPECT_EQ(StoredAreaNumber(Messages(), records[5]), 12);  // was 11: the carried area
  EXPECT_EQ(Marks(30), marks);
  EXPECT_EQ(editor->cursorIndex, 5);
  EXPECT_EQ(editor->cursorRow, 5);
  ExpectPageShowsFile(0);
}

TEST_F(AreaCommandsTest, MovesAtThePageEdgesScrollByOneLine) {
  Records records = MessageRecords(45);
  std::vector<std::uint8_t> marks(45, 0);
  // Index 19 on row 19 is the bottom line of the page from 0 on. The cursor cannot go lower, so
  // the page has to scroll to top 1 while the row stays.
  Open(Messages(), records, 19, 19);
  ShowListOutcome(*editor, MoveAreaDown(*editor));
  SwapInModel(Messages(), records, marks, 19);
  EXPECT_EQ(editor->cursorIndex, 20);
  EXPECT_EQ(editor->cursorRow, 19);
  ExpectPageShowsFile(1);

  editor->cursorRow = 0;  // the page from 20 on, cursor on its first row
  DrawPageFrom(*editor, 20);
  ShowListOutcome(*editor, MoveAreaUp(*editor));
  // The second move exchanges the same pair, 19 and 20, and so undoes the first: the model is back
  // at its starting order.
  SwapInModel(Messages(), records, marks, 19);
  EXPECT_EQ(FileBytes(), Joined(records));
  EXPECT_EQ(editor->cursorIndex, 19);
  EXPECT_EQ(editor->cursorRow, 0);
  ExpectPageShowsFile(19);
}

TEST_F(AreaCommandsTest, SwapAtTheLastIndexDoesNothing) {
  const Records records = MessageRecords(3);
  Open(Messages(), records, 2, 2, {2});
  ASSERT_FALSE(SwapAdjacentAreas(*editor, 2));
  EXPECT_EQ(FileBytes(), Joined(records));
  EXPECT_EQ(Marks(3), (std::vector<std::uint8_t>{0, 0, 1}));
}

// One page move: the list's length, the cursor before it, the direction and the cursor expected
// after it. The expected page top follows as expectedIndex - expectedRow.
struct PageMoveCase {
  std::string what;
  int count, index, row;
  bool down;
  int expectedIndex, expectedRow;
};

// A page move writes once, but must leave the file, the marks and the screen as
// twenty one-place exchanges would.
TEST_F(AreaCommandsTest, PageMovesEqualTwentyExchanges) {
  // The page moves by 20 lines and the cursor by 20 areas, both held within the list. From index
  // 15 of 30 the area stops at 29 and the page goes from top 0 to 20, so the row becomes 9. From
  // index 30 with top 15, the top would be -5 and is held at 0, so index 10 lands on row 10.
  const std::vector<PageMoveCase> cases = {
      {"a whole page down", 60, 5, 5, true, 25, 5},
      {"down with fewer than 20 areas behind", 30, 15, 15, true, 29, 9},
      {"down from the last page row", 50, 19, 19, true, 39, 19},
      {"up from index 25 on row 5 to the first page", 40, 25, 5, false, 5, 5},
      {"up from index 30 on row 15 (top 15)", 40, 30, 15, false, 10, 10},
      {"up with a whole page above", 70, 45, 5, false, 25, 5},
  };
  for (const PageMoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const AreaKind* kind : {&Messages(), &Files()}) {
      Records records = kind == &Messages() ? MessageRecords(c.count, 3) : FileRecords(c.count);
      // Marks around the cursor, at both ends and at 7 show whether every area passed on the way
      // takes its mark along by one place. A repeated index does no harm, since Open just sets it
      // to 1 again.
      const std::vector<int> marked = {c.index - 1, c.index, c.index + 1, 0, 7, c.count - 1};
      Open(*kind, records, c.index, c.row, marked);
      std::vector<std::uint8_t> marks = Marks(c.count);
      if (c.down) {
        ShowListOutcome(*editor, MoveAreaPageDown(*editor));
        // Runs twenty times even with fewer areas behind: from index 15 of 30 it exchanges at 15
        // to 28, and from 29 on SwapInModel does nothing.
        for (int i = c.index; i < c.index + PageRows(); ++i) SwapInModel(*kind, records, marks, i);
      } else {
        ShowListOutcome(*editor, MoveAreaPageUp(*editor));
        // The upward exchange of i is the exchange at i - 1: from index 25 the pairs start at 24
        // and go down to 5. The order matters, as each step carries the same area one place
        // further.
        for (int i = c.index; i > c.index - PageRows(); --i)
          SwapInModel(*kind, records, marks, i - 1);
      }
      EXPECT_EQ(FileBytes(), Joined(records));
      EXPECT_EQ(Marks(c.count), marks);
      EXPECT_EQ(editor->cursorIndex, c.expectedIndex);
      EXPECT_EQ(editor->cursorRow, c.expectedRow);
      ExpectPageShowsFile(c.expectedIndex - c.expectedRow);
    }
  }
}

// --- delete ----------------------------------------------------------------------

TEST_F(AreaCommandsTest, DeleteRenumbersTheRestAndEveryAreaBehindKeepsItsMark) {
  Records records = MessageRecords(30, 100);
  Open(Messages(), records, 12, 7, {3, 12, 13, 20, 29});
  ShowListOutcome(*editor, DeleteArea(*editor));

  records.erase(records.begin() + 12);
  Renumber(Messages(), records);
  EXPECT_EQ(FileBytes(), Joined(records));
  std::vector<std::uint8_t> marks(30, 0);
  // The mark on 12 goes with its area. Those behind move up by one: 13 to 12, 20 to 19 and 29 to
  // 28. Index 29, now behind the end, must be clear.
  for (int i : {3, 12, 19, 28}) marks[static_cast<std::size_t>(i)] = 1;
  EXPECT_EQ(Marks(30), marks);
  EXPECT_EQ(editor->cursorIndex, 12);
  EXPECT_EQ(editor->cursorRow, 7);
  ExpectPageShowsFile(5);
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

TEST_F(AreaCommandsTest, DeletingTheLastAreaOnRowZeroLeavesTheRestOfThePageBlank) {
  Records records = FileRecords(21);
  // Index 20 on row 0 is a page holding just the last area. After the delete the cursor falls to
  // 19 and stays on row 0, so the page starts at 19 and its other rows are blank.
  Open(Files(), records, 20, 0);
  ShowListOutcome(*editor, DeleteArea(*editor));
  records.pop_back();
  EXPECT_EQ(FileBytes(), Joined(records));  // file areas carry no number to renumber
  EXPECT_EQ(editor->cursorIndex, 19);
  EXPECT_EQ(editor->cursorRow, 0);
  ExpectPageShowsFile(19);
}

TEST_F(AreaCommandsTest, DeleteMarkedKeepsTheUnmarkedInOrderAndClampsTheCursor) {
  Records records = MessageRecords(30);
  std::vector<int> marked;
  for (int i = 8; i < 30; ++i) marked.push_back(i);
  marked.push_back(2);
  Open(Messages(), records, 25, 15, marked);
  ShowListOutcome(*editor, DeleteMarkedAreas(*editor));

  Records kept;
  for (int i = 0; i < 8; ++i) {
    if (i != 2) kept.push_back(records[static_cast<std::size_t>(i)]);
  }
  Renumber(Messages(), kept);
  EXPECT_EQ(FileBytes(), Joined(kept));
  EXPECT_EQ(Marks(30), std::vector<std::uint8_t>(30, 0));
  // Seven areas are left: 0, 1 and 3 to 7. The cursor at 25 is held at the last, index 6, and the
  // page, which began at 10, now starts at 0.
  EXPECT_EQ(editor->cursorIndex, 6);
  EXPECT_EQ(editor->cursorRow, 6);
  ExpectPageShowsFile(0);
}

// Another program makes the file longer than the list while the editor runs: the
// commands write nothing and stop as at any change from outside; past the editors'
// limit the read of the file that follows ends the program with a message.
TEST_F(AreaCommandsTest, MarkedCommandsOnAFileGrownBehindTheListWriteNothing) {
  // The first length is within the limit, the second two areas past it.
  for (const int grown : {5, kMaxAreas + 2}) {
    for (auto command : {DeleteMarkedAreas, MoveMarkedAreas}) {
      SCOPED_TRACE(grown);
      Open(Messages(), MessageRecords(3), 0, 0, {1});
      const AreaBytes outside = Joined(MessageRecords(grown));
      fixtures::WriteBytes(Messages().areaFile, outside);
      const FileCheck stop = command(*editor).stop;
      ASSERT_TRUE(stop);
      EXPECT_EQ(stop->why, FileStop::Why::kFileChanged);
      // The command itself reports the same stop for both lengths. Only reading the file again
      // tells them apart, since it refuses the longer one with ProgramExit.
      if (grown > kMaxAreas) {
        try {
          ReadAreaFileAnew(*editor);
          ADD_FAILURE() << "no refusal";
        } catch (const platform::ProgramExit& stop) {
          EXPECT_EQ(stop.code, 1);
          EXPECT_EQ(stop.message, "MESSAGES.PB holds 32770 areas; at most 32768 can be edited.");
        }
      }
      EXPECT_EQ(FileBytes(), outside);
    }
  }
}

TEST_F(AreaCommandsTest, DeletingEveryAreaThroughTheMarksLeavesOneBlankAreaNumberOne) {
  Records records = MessageRecords(4, 40);
  Open(Messages(), records, 3, 3, {0, 1, 2, 3});
  ShowListOutcome(*editor, DeleteMarkedAreas(*editor));
  // The list is never left empty. The area that remains is made from record 3, both the last one
  // and the cursor's here, and its number 44 becomes 1.
  AreaBytes expected = Blanked(Messages(), records[3]);
  SetStoredAreaNumber(Messages(), expected, 1);
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(editor->lastIndex, 0);
  EXPECT_EQ(editor->cursorIndex, 0);
  EXPECT_EQ(editor->cursorRow, 0);
  ExpectPageShowsFile(0);
}

// --- move marked -----------------------------------------------------------------

TEST_F(AreaCommandsTest, MovedMarkedAreasGatherBehindTheLastUnmarkedAtOrAboveTheCursor) {
  struct Case {
    std::string what;
    int cursor;
    std::vector<int> marked;
    std::vector<int> order;  // old positions in their new order
  };
  // In the first case the cursor is on 4, which is unmarked, so 1, 6 and 8 gather behind it and 5,
  // 7 and 9 follow. In the second, 6 is itself marked and the nearest unmarked area above is 5. In
  // the third there is none, so the marked areas go to the front. Marked and unmarked areas each
  // keep their own order.
  const std::vector<Case> cases = {
      {"cursor on an unmarked area", 4, {1, 6, 8}, {0, 2, 3, 4, 1, 6, 8, 5, 7, 9}},
      {"cursor on a marked area", 6, {1, 6, 8}, {0, 2, 3, 4, 5, 1, 6, 8, 7, 9}},
      {"no unmarked area at or above the cursor", 1, {0, 1, 5}, {0, 1, 5, 2, 3, 4, 6, 7, 8, 9}},
      {"nothing marked", 3, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Records records = MessageRecords(10, 5);
    Open(Messages(), records, c.cursor, c.cursor, c.marked);
    ShowListOutcome(*editor, MoveMarkedAreas(*editor));
    Records expected;
    for (int from : c.order) expected.push_back(records[static_cast<std::size_t>(from)]);
    // Applies to the case without marks too: the order stays, but the stored numbers 6 to 15
    // become 1 to 10.
    Renumber(Messages(), expected);
    EXPECT_EQ(FileBytes(), Joined(expected));
    EXPECT_EQ(Marks(10), std::vector<std::uint8_t>(10, 0));
    EXPECT_EQ(editor->cursorIndex, c.cursor);
    ExpectPageShowsFile(0);
  }
}

// --- clear, insert, copy ---------------------------------------------------------

TEST_F(AreaCommandsTest, ClearBlanksOnlyTheCursorsRecordAndKeepsItsNumberAndMark) {
  Records records = MessageRecords(5, 20);
  Open(Messages(), records, 2, 2, {2});
  ShowListOutcome(*editor, ClearArea(*editor));
  // No Renumber here: clearing changes one record in place, so the others keep their odd numbers
  // and this one stays 23, not 3.
  records[2] = Blanked(Messages(), records[2]);
  EXPECT_EQ(StoredAreaNumber(Messages(), records[2]), 23);
  EXPECT_EQ(FileBytes(), Joined(records));
  EXPECT_TRUE(editor->IsMarked(2));
  ExpectPageShowsFile(0);
}

TEST_F(AreaCommandsTest, InsertPutsTheCursorsAreaBlankedBehindItAndMovesTheCursorOntoIt) {
  Records records = MessageRecords(30, 9);
  Open(Messages(), records, 10, 10, {10, 11, 29});
  ShowListOutcome(*editor, InsertArea(*editor));

  // The blank is made from the cursor's record, not from nothing, and goes in at 11. The areas
  // from 11 on move down by one, so the marks at 11 and 29 become 12 and 30, and the new area has
  // none.
  records.insert(records.begin() + 11, Blanked(Messages(), records[10]));
  Renumber(Messages(), records);
  EXPECT_EQ(StoredAreaNumber(Messages(), records[11]), 12);
  EXPECT_EQ(FileBytes(), Joined(records));
  std::vector<std::uint8_t> marks(31, 0);
  for (int i : {10, 12, 30}) marks[static_cast<std::size_t>(i)] = 1;
  EXPECT_EQ(Marks(31), marks);
  EXPECT_EQ(editor->cursorIndex, 11);
  EXPECT_EQ(editor->cursorRow, 11);
  ExpectPageShowsFile(0);
}

TEST_F(AreaCommandsTest, InsertOnRowNineteenScrollsThePageByOneLine) {
  Records records = FileRecords(25);
  // The page starts at 3. The new area at 23 would fall on row 20, below the page, so the top
  // becomes 4.
  Open(Files(), records, 22, 19);
  ShowListOutcome(*editor, InsertArea(*editor));
  records.insert(records.begin() + 23, Blanked(Files(), records[22]));
  EXPECT_EQ(FileBytes(), Joined(records));
  EXPECT_EQ(editor->cursorIndex, 23);
  EXPECT_EQ(editor->cursorRow, 19);
  ExpectPageShowsFile(4);
}

TEST_F(AreaCommandsTest, CopyIsTheSourceByteForByteExceptItsNumber) {
  for (const AreaKind* kind : {&Messages(), &Files()}) {
    Records records = kind == &Messages() ? MessageRecords(6, 30) : FileRecords(6);
    Open(*kind, records, 5, 5);
    // Copied before the command, because afterwards the current record is that of the new area.
    const AreaBytes source = editor->current;
    ShowListOutcome(*editor, CopyArea(*editor, editor->current));  // the browser hands over its current record
    // The cursor was on the last area, so the copy behind it is also the new end of the list.
    records.push_back(source);
    Renumber(*kind, records);
    EXPECT_EQ(FileBytes(), Joined(records));
    EXPECT_EQ(editor->cursorIndex, 6);
    EXPECT_EQ(editor->cursorRow, 6);
    ExpectPageShowsFile(0);
  }
}

TEST_F(AreaCommandsTest, AFullListTakesNoFurtherAreaAndBeeps) {
  const Records one = FileRecords(1);
  // As many areas as a list can hold, all with the same bytes: the test asks only that nothing
  // changes, not which area is which.
  Records records(kMaxAreas, one[0]);
  Open(Files(), records, 100, 3);
  const AreaBytes before = FileBytes();
  ShowListOutcome(*editor, InsertArea(*editor));
  ShowListOutcome(*editor, CopyArea(*editor, editor->current));
  EXPECT_EQ(console.Beeps(), 2);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(editor->lastIndex, kMaxAreas - 1);
  EXPECT_EQ(editor->cursorIndex, 100);
  ExpectPageShowsFile(97);
}

// --- failures --------------------------------------------------------------------

TEST_F(AreaCommandsTest, AScratchFileThatCannotBeCreatedLeavesTheAreaFileAsItWas) {
  Open(Messages(), MessageRecords(5, 3), 2, 2);
  const AreaBytes before = FileBytes();
  // Directories under every name this process would try: none can be removed.
  for (int attempt = 0; attempt < platform::kScratchFileAttempts; ++attempt) {
    std::filesystem::create_directory(platform::ScratchFileName("", attempt));
  }
  EXPECT_EQ(StopCodeOf([&] { ShowListOutcome(*editor, DeleteArea(*editor)); }), EEXIST);
  EXPECT_EQ(FileBytes(), before);
  // A second command after the failed one must stop the same way and leave the file alone.
  EXPECT_EQ(StopCodeOf([&] { ShowListOutcome(*editor, InsertArea(*editor)); }), EEXIST);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_TRUE(std::filesystem::is_directory(platform::ScratchFileName("", 0)));
}

TEST_F(AreaCommandsTest, AFailedWriteLeavesTheAreaFileAsItWasAndRemovesTheScratchFile) {
  Open(Messages(), MessageRecords(20), 2, 2, {4, 5});
  const AreaBytes before = FileBytes();
  // Files may grow to 3000 bytes only: the write of the new file stops part-way, a
  // short write.
  int code = 0;
  {
    // The limit ends with this block, before the checks below run. The code is declared outside
    // for that reason.
    const testing::FileSizeLimit full(3000);
    code = StopCodeOf([&] { ShowListOutcome(*editor, MoveMarkedAreas(*editor)); });
  }

  EXPECT_EQ(code, platform::kShortWrite);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

TEST_F(AreaCommandsTest, ALeftoverScratchFileIsReplacedAndALinkOfThatNameNotFollowed) {
  const Records records = MessageRecords(3);
  fixtures::WriteBytes("OTHER.DAT", {1, 2, 3});
  // Sits under the first scratch name this process would try. Writing through the link would
  // change OTHER.DAT, and renaming the link into place would turn the area file into a link; both
  // are checked below.
  std::filesystem::create_symlink("OTHER.DAT", platform::ScratchFileName("", 0));
  Open(Messages(), records, 0, 0);
  ShowListOutcome(*editor, DeleteArea(*editor));
  EXPECT_EQ(testing::ReadFileBytes("OTHER.DAT"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::is_symlink(Messages().areaFile));
  Records expected(records.begin() + 1, records.end());
  Renumber(Messages(), expected);
  EXPECT_EQ(FileBytes(), Joined(expected));
}

// The bytes of an incomplete last record are no area, but they are the sysop's:
// every command that rewrites the file keeps them behind the last record.
TEST_F(AreaCommandsTest, EveryCommandKeepsTheBytesBehindTheLastWholeRecord) {
  const AreaBytes tail = {0x5A, 0x00, 0xFF, 0x13, 0x37, 0x5A, 0x01};
  // The function type returns nothing, so the outcome of a command is dropped and no page is
  // drawn: only the file counts here.
  const std::vector<std::pair<std::string, std::function<void(Editor&)>>> commands = {
      {"delete", DeleteArea},
      {"delete marked", DeleteMarkedAreas},
      {"move marked", MoveMarkedAreas},
      {"insert", InsertArea},
      {"copy", [](Editor& e) { CopyArea(e, e.current); }},
      {"clear", ClearArea},
      {"move down", MoveAreaDown},
      {"sort by name", [](Editor& e) { SortAreas(e, 1); }},
  };
  for (const auto& [what, command] : commands) {
    SCOPED_TRACE(what);
    Records records = MessageRecords(4);
    std::reverse(records.begin(), records.end());  // so that the sort has work
    Open(Messages(), records, 1, 1, {2});
    AreaBytes bytes = Joined(records);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    fixtures::WriteBytes(Messages().areaFile, bytes);
    // Open let the editor see the file without the tail. Without forgetting that, the longer file
    // would count as a change from outside and the command would stop without writing.
    editor->known = {};  // the editor starts from the file with its tail
    command(*editor);
    const AreaBytes after = FileBytes();
    // Fatal because the next line steps back from the end by the tail's length. A matching
    // remainder guarantees that at least so many bytes are there.
    ASSERT_EQ(after.size() % Messages().recordSize, tail.size()) << after.size();
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), after.end() - static_cast<long>(tail.size())));
  }
}

TEST_F(AreaCommandsTest, ARebuildKeepsTheAreaFilesPermissions) {
  Open(Files(), FileRecords(3), 0, 0);
  namespace fs = std::filesystem;
  fs::permissions(Files().areaFile,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  editor->known = {};  // as at a start after the change of permissions
  ShowListOutcome(*editor, DeleteArea(*editor));
  EXPECT_EQ(fs::status(Files().areaFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace zorvan::engine
