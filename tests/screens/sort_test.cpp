/*
 * Checks area sorting against slow, literal versions of the same steps kept in this file.
 * AreaGenerator makes record files from a seed, LiteralPasses or LiteralHudsonIndexing works out
 * the expected bytes, and the result of the real code must match them byte for byte. The in-memory
 * tests call SortAreaOrder and HudsonLayoutOrder directly; the SortAreasTest ones write a file,
 * open an Editor on it, call SortAreas and read the file back. PresentRecorder keeps the presented
 * screens, so that windows already closed can still be examined. The last tests drive the key
 * menu, whose one-based result is the key number SortAreas takes.
 */
#include "model/sort.h"
#include "screens/sort_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screens/browser.h"
#include "model/rebuild.h"
#include "model/record_bytes.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/hudson_layout.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "tests/support/area_order.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "toolkit/screen.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

// --- the sort as the passes do it, for comparison --------------------------------

std::uint16_t Word(const std::uint8_t* at) {
  // Low byte first and unsigned: the bytes 0x2C, 0x01 give 300.
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// The bytes a key compares and how.
struct KeyBytes {
  SortOrder order;
  std::size_t offset;
  std::size_t nameWidth;  // names only
};

// Also used for a key that has a layout, since such a key carries a field and an order to sort by
// first. The name width is filled in for the other orders too, where it goes unread.
KeyBytes BytesOf(const AreaKind& kind, const SortKey& key) {
  return {key.order, key.field->offset, kind.name->width};
}

// True when a has to go behind b. The comparisons are strict, so records with equal keys are not
// exchanged and keep their order.
bool LiteralMustFollow(const KeyBytes& key, const std::uint8_t* a, const std::uint8_t* b) {
  switch (key.order) {
    case SortOrder::kNameAscending:
      // Compares the whole field as unsigned bytes, including those behind the terminator, so two
      // names that read the same can still have a fixed order.
      return std::memcmp(a + key.offset, b + key.offset, key.nameWidth) > 0;
    case SortOrder::kByteAscending:
      return a[key.offset] > b[key.offset];
    case SortOrder::kWord16Descending:
      // Descending, so the smaller word moves back: 10 goes behind 65000.
      return Word(a + key.offset) < Word(b + key.offset);
  }
  return false;
}

// n + 1 passes over the file, each reading every adjacent pair and writing an
// exchanged pair back at once, the moved records numbered by their new positions.
void LiteralPasses(const AreaKind& kind, const KeyBytes& key, AreaBytes& file) {
  const std::size_t size = kind.recordSize;
  // Whole records only. The division drops an incomplete last record, which therefore stays where
  // it is.
  const int n = static_cast<int>(file.size() / size);
  if (n <= 1) return;
  // With the records C B A, pass 0 gives B A C and pass 1 gives A B C; the remaining passes find
  // nothing to exchange.
  for (int pass = 0; pass <= n; ++pass) {
    for (int k = 0; k <= n - 2; ++k) {
      std::uint8_t* a = file.data() + static_cast<std::size_t>(k) * size;
      std::uint8_t* b = a + size;
      if (!LiteralMustFollow(key, a, b)) continue;
      std::swap_ranges(a, b, b);
      // Only exchanged records get new numbers; one that is not moved keeps whatever number it
      // had, even a wrong one. An exchange at k = 0 stores 1 and 2. Kinds without a number field
      // skip this.
      if (kind.areaNumber) {
        SetStoredAreaNumber(kind, std::span(a, size), k + 1);
        SetStoredAreaNumber(kind, std::span(b, size), k + 2);
      }
    }
  }
}

// --- generated files ----------------------------------------------------------------

// Few distinct values, so that ties are common; names with case, empty names and
// bytes behind the terminator that differ between equal names.
class AreaGenerator {
 public:
  // The same seed gives the same file again, so the seed in a failure message is enough to repeat
  // it.
  explicit AreaGenerator(unsigned seed) : random_(seed) {}

  AreaBytes Records(const AreaKind& kind, int count, bool numbersFromPositions) {
    AreaBytes bytes;
    for (int i = 0; i < count; ++i) {
      // A kind that numbers its areas gets message records, the other file records. The byte
      // changed below is not the first of the name field: for a width of 81, 1 + Below(80) lies
      // between 1 and 80.
      AreaBytes record = kind.areaNumber ? MessageRecord(i, numbersFromPositions) : FileRecord();
      // Some byte of the name field, behind the terminator or not.
      if (Chance(4))
        record[kind.name->offset + 1 + Below(kind.name->width - 1)] =
            static_cast<std::uint8_t>(random_());
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
  }

  // One draw in eight gives 0 to 2 records, the others 0 to 39, so files with nothing to exchange
  // turn up regularly.
  int Count() {
    return Chance(8) ? static_cast<int>(random_() % 3) : static_cast<int>(random_() % 40);
  }
  bool Chance(int oneIn) { return random_() % static_cast<unsigned>(oneIn) == 0; }
  // The limit must not be 0, as the remainder would be undefined.
  std::size_t Below(std::size_t limit) { return random_() % limit; }

 private:
  // "Net Mail" and "Net Mail B" differ only behind their first eight bytes.
  static inline const std::vector<std::string> kNames = {
      "", "alpha", "Zeta", "Net Mail", "Net Mail B", "NET", "Net", "zz", "A"};
  // 65000 and 65535 sort wrongly if read as signed words, where 65000 would be -536. The second 10
  // makes ties more frequent.
  static inline const std::vector<std::uint16_t> kLevels = {0, 5, 10, 65000, 65535, 10};

  template <class T>
  const T& Pick(const std::vector<T>& values) {
    return values[Below(values.size())];
  }
  // Has to return by value: Pick hands back a reference into the temporary vector, which is gone
  // once the return statement ends.
  std::uint8_t Filler() { return Pick(std::vector<std::uint8_t>{0, 0x20, 0xFF, 0x41}); }
  std::array<std::uint8_t, 4> Groups() {
    return {static_cast<std::uint8_t>(Below(4)), static_cast<std::uint8_t>(Below(200)), 0, 0};
  }

  // Base 0 is Hudson, so about one area in four is a Hudson one, with a board from 0 to 5. That
  // makes boards taken twice and boards 0 common in the layout tests.
  AreaBytes MessageRecord(int position, bool numbersFromPositions) {
    // Without numbers from positions, the number is drawn from -35000 to 34999 and cut to 16 bits,
    // so 34999 is stored as -30537.
    return fixtures::MessageArea(
        {.number = static_cast<std::int16_t>(
             numbersFromPositions ? position + 1 : static_cast<int>(random_() % 70000) - 35000),
         .name = Pick(kNames),
         .msgBase = static_cast<std::uint8_t>(Below(4)),
         .hudsonBase = static_cast<std::int16_t>(Below(6)),
         .readLevel = Pick(kLevels),
         .writeLevel = Pick(kLevels),
         .sysopLevel = Pick(kLevels),
         .groups = Groups(),
         .filler = Filler()},
        position);
  }

  AreaBytes FileRecord() {
    return fixtures::FileArea({.name = Pick(kNames),
                               .accessLevel = Pick(kLevels),
                               .groups = Groups(),
                               .filler = Filler()});
  }

  std::mt19937 random_;
};

TEST(SortAreaOrderTest, GivesExactlyTheFileOfThePassesForEveryKey) {
  for (const AreaKind* kind : {&Messages(), &Files()}) {
    for (const SortKey& key : kind->sortKeys) {
      SCOPED_TRACE(kind->areaFile + " by" + key.menuText);
      for (unsigned seed = 1; seed <= 150; ++seed) {
        AreaGenerator generate(seed);
        // The draws must stay in this order, as each one moves the generator on and so decides the
        // file that a seed stands for.
        const bool numbersFromPositions = generate.Chance(2);
        const AreaBytes original = generate.Records(*kind, generate.Count(), numbersFromPositions);
        AreaBytes expected = original;
        LiteralPasses(*kind, BytesOf(*kind, key), expected);
        // The sort gets a copy of its own, so the original is still there to compare with and to
        // stand for the result when nothing changed.
        AreaBytes inPlace = original;
        NewAreaOrder order(*kind);
        const bool changed = SortAreaOrder(*kind, key, inPlace, order);
        // The return value must be exact both ways, since on false the order is not looked at and
        // the original counts as the result.
        EXPECT_EQ(changed, original != expected) << "seed " << seed;
        const AreaBytes sorted = changed ? testing::PiecesTogether(order) : original;
        ASSERT_EQ(sorted, expected) << "seed " << seed;
        // If the numbers matched the positions before, they must still do so: exchanged records
        // were renumbered and the others did not move.
        if (kind->areaNumber && numbersFromPositions) {
          for (int i = 0; i < RecordCount(*kind, sorted); ++i) {
            ASSERT_EQ(StoredAreaNumber(*kind, RecordAt(*kind, sorted, i)), i + 1);
          }
        }
      }
    }
  }
}

// --- the sort on the file and the screen ------------------------------------------

// Keeps every image the program presented, so the progress window can be seen
// although the sort removes it before it returns.
class PresentRecorder : public platform::MemoryConsole {
 public:
  void Present(const platform::ScreenImage& image, platform::CursorView cursor) override {
    frames.push_back(image);
    MemoryConsole::Present(image, cursor);
  }
  // Columns and rows count from 1 on an 80-column screen with two bytes a cell, the character
  // first. Column 38 in row 14 is cell 13 * 80 + 37 = 1077, at byte 2154.
  static std::string TextIn(const platform::ScreenImage& image, int column, int row, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text.push_back(
          static_cast<char>(image[static_cast<std::size_t>((row - 1) * 80 + c - 1) * 2]));
    }
    return text;
  }
  std::vector<platform::ScreenImage> frames;
};

class SortAreasTest : public ::testing::Test {
 protected:
  void SetUp() override { toolkit::AttachConsole(console); }

  // The file has to be written before the browser opens on it. A new Editor each time keeps marks
  // and cursor of an earlier file out of the next one. FileBytes and NamesInFile need this call
  // first, as they go through editor.
  void Open(const AreaKind& kind, const AreaBytes& file) {
    fixtures::WriteBytes(kind.areaFile, file);
    editor = std::make_unique<Editor>(kind);
    OpenBrowser(*editor);
  }

  AreaBytes FileBytes() const { return testing::ReadFileBytes(editor->kind->areaFile); }

  std::vector<std::string> NamesInFile() const {
    const AreaBytes bytes = FileBytes();
    std::vector<std::string> names;
    for (int i = 0; i < RecordCount(*editor->kind, bytes); ++i) {
      names.push_back(AreaName(*editor->kind, RecordAt(*editor->kind, bytes, i)));
    }
    return names;
  }

  // Members are destroyed in reverse order: the editor goes first, then the directory, then the
  // console.
  PresentRecorder console;
  testing::ScratchDirectory directory;
  std::unique_ptr<Editor> editor;
};

TEST_F(SortAreasTest, SortsTheFileAsThePassesDoAndKeepsAnIncompleteLastRecord) {
  for (const AreaKind* kind : {&Messages(), &Files()}) {
    for (int key = 1; key <= static_cast<int>(kind->sortKeys.size()); ++key) {
      // A key with a layout does more than the passes describe; the Hudson tests cover it.
      if (kind->sortKeys[static_cast<std::size_t>(key - 1)].layout) continue;
      for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(kind->areaFile + " key " + std::to_string(key) + " seed " +
                     std::to_string(seed));
        AreaGenerator generate(seed * 977);
        // At least two records, so that the passes have a pair to compare.
        AreaBytes file = generate.Records(*kind, 2 + generate.Count(), false);
        // From no bytes up to one less than a record, so the tail does not count as an area.
        const AreaBytes tail(generate.Below(kind->recordSize), 0x5A);
        file.insert(file.end(), tail.begin(), tail.end());
        Open(*kind, file);
        SortAreas(*editor, key);
        LiteralPasses(*kind, BytesOf(*kind, kind->sortKeys[static_cast<std::size_t>(key - 1)]), file);
        ASSERT_EQ(FileBytes(), file);
        EXPECT_FALSE(testing::AnyScratchFileLeft());
      }
    }
  }
}

// An order worked out while the operator chooses is the sort's, but only for the file
// it was worked out on: after another write the sort works the order out anew.
TEST_F(SortAreasTest, AnOrderWorkedOutAheadSortsOnlyTheFileItWasWorkedOutOn) {
  const AreaKind& kind = Messages();
  const SortKey& byName = kind.sortKeys[0];
  const SortKey& other = kind.sortKeys[1];
  // Neither key may have a layout, because the passes alone are to give the expected file.
  ASSERT_FALSE(byName.layout || other.layout);
  AreaGenerator generate(31);
  AreaBytes file = generate.Records(kind, 60, false);
  Open(kind, file);
  SortOrderAhead ahead;
  WorkOutSortAhead(*editor, byName, ahead);
  ASSERT_EQ(ahead.key, &byName);
  SortAreas(*editor, 1, &ahead);
  LiteralPasses(kind, BytesOf(kind, byName), file);
  ASSERT_EQ(FileBytes(), file);

  // Worked out on the file as it is now; the sort by key 3 below rewrites that file and makes this
  // order stale.
  WorkOutSortAhead(*editor, other, ahead);
  ASSERT_EQ(ahead.key, &other);
  SortAreas(*editor, 1);  // a write in between: nothing to sort, but the file is read
  SortAreas(*editor, 3);
  // The key still matches the order handed in, but the file does not, so using it would undo what
  // key 3 did.
  SortAreas(*editor, 2, &ahead);
  // The expected file goes through the same two sorts in turn. Records that are equal under the
  // second key keep the order the first one gave them, which is where a stale order would show.
  LiteralPasses(kind, BytesOf(kind, kind.sortKeys[2]), file);
  LiteralPasses(kind, BytesOf(kind, other), file);
  EXPECT_EQ(FileBytes(), file);
}

// Where each key's field lies, written out here and not taken from the kind: records
// of random bytes sort into another order when a key reads any other bytes.
TEST_F(SortAreasTest, EachKeyComparesTheBytesOfItsOwnField) {
  struct KeyField {
    const AreaKind* kind;
    int key;  // as the key menu returns it
    KeyBytes bytes;
  };
  // The keys other than names leave the width at 0, as it is not read for them.
  const std::vector<KeyField> fields = {
      {&Messages(), 1, {SortOrder::kNameAscending, 4, 81}},
      {&Messages(), 2, {SortOrder::kByteAscending, 382, 0}},
      {&Messages(), 3, {SortOrder::kWord16Descending, 170, 0}},
      {&Messages(), 4, {SortOrder::kWord16Descending, 180, 0}},
      {&Messages(), 5, {SortOrder::kWord16Descending, 190, 0}},
      {&Files(), 1, {SortOrder::kNameAscending, 0, 80}},
      {&Files(), 2, {SortOrder::kByteAscending, 253, 0}},
      {&Files(), 3, {SortOrder::kWord16Descending, 240, 0}},
  };
  std::mt19937 random(2024);
  for (const KeyField& field : fields) {
    SCOPED_TRACE(field.kind->areaFile + " key " + std::to_string(field.key));
    AreaBytes file(30 * field.kind->recordSize);
    for (std::uint8_t& byte : file) byte = static_cast<std::uint8_t>(random());
    // Random names almost always differ in their first bytes, so they would not show a width that
    // is too small. The second record therefore gets the first one's name with 0x10 instead of
    // 0xF0 at the end: a comparison one byte short finds them equal and leaves them in the wrong
    // order.
    if (field.bytes.order == SortOrder::kNameAscending) {
      // Two names alike but for their last byte, in the wrong order.
      const std::size_t last = field.bytes.offset + field.bytes.nameWidth - 1;
      std::copy_n(file.begin() + static_cast<long>(field.bytes.offset), field.bytes.nameWidth,
                  file.begin() + static_cast<long>(field.kind->recordSize + field.bytes.offset));
      file[last] = 0xF0;
      file[field.kind->recordSize + last] = 0x10;
    }
    Open(*field.kind, file);
    SortAreas(*editor, field.key);
    LiteralPasses(*field.kind, field.bytes, file);
    EXPECT_EQ(FileBytes(), file);
  }
}

TEST_F(SortAreasTest, NamesSortByteByByteAndEqualLevelsKeepTheirOrder) {
  Open(Messages(), fixtures::MessageAreas({{.name = "alpha", .readLevel = 10},
                                           {.name = "Zeta", .readLevel = 65000},
                                           {.name = "", .readLevel = 10},
                                           {.name = "Beta", .readLevel = 10}}));
  // Upper case comes before lower case, as B is 0x42, Z is 0x5A and a is 0x61; the empty name
  // comes first.
  SortAreas(*editor, 1);
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"", "Beta", "Zeta", "alpha"}));
  // Sorts the file left by the name sort. The three areas with level 10 stay in name order, so
  // alpha ends up last although it was first at the start.
  SortAreas(*editor, 3);
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Zeta", "", "Beta", "alpha"}));
}

TEST_F(SortAreasTest, EndsOnTheFirstPageWithoutMarksAndShowedTheLastStepInFull) {
  auto areas = fixtures::NumberedMessageAreas(45);
  std::reverse(areas.begin(), areas.end());
  Open(Messages(), fixtures::MessageAreas(areas));
  // Cursor and marks are moved off their starting values, so that the reset by the sort can be
  // seen.
  editor->cursorIndex = 30;
  editor->cursorRow = 10;
  std::fill(editor->marks.begin(), editor->marks.begin() + 45, 1);
  SortAreas(*editor, 1);

  EXPECT_EQ(NamesInFile().front(), "Area 1");
  EXPECT_EQ(editor->cursorIndex, 0);
  EXPECT_EQ(editor->cursorRow, 0);
  EXPECT_EQ(std::count(editor->marks.begin(), editor->marks.end(), 1), 0);
  const AreaBytes bytes = FileBytes();
  for (int row = 0; row < PageRows(); ++row) {
    EXPECT_EQ(toolkit::TextAt(3, row + 4, 76),
              ListLineText(Messages(), RecordAt(Messages(), bytes, row), row));
    EXPECT_EQ(toolkit::BackgroundAt(3, row + 4), row == 0 ? kCursorLine.background : 0);
  }
  EXPECT_TRUE(std::ranges::equal(editor->current, RecordAt(Messages(), bytes, 0)));
  EXPECT_EQ(toolkit::ScreenStackDepth(), 0);

  // The last progress step: the bar from column 20 to 61 and 100 %.
  const auto lastStep = std::find_if(
      console.frames.rbegin(), console.frames.rend(),
      [](const auto& frame) { return PresentRecorder::TextIn(frame, 38, 14, 6) == " 100% "; });
  // Stops the test here if no frame showed 100 %, because the iterator is dereferenced next.
  ASSERT_NE(lastStep, console.frames.rend());
  // The text takes columns 38 to 43 out of the bar, leaving 18 cells on the left, 20 to 37, and 18
  // on the right, 44 to 61. The blank in column 62 shows that the bar does not run over.
  EXPECT_EQ(PresentRecorder::TextIn(*lastStep, 20, 14, 18), std::string(18, '\xB1'));
  EXPECT_EQ(PresentRecorder::TextIn(*lastStep, 44, 14, 19), std::string(18, '\xB1') + " ");
  EXPECT_EQ(PresentRecorder::TextIn(*lastStep, 23, 12, 37),
            "Sorting Areas by NAME, please wait...");
}

TEST_F(SortAreasTest, OneAreaOnlyShowsTheWindowAndChangesNothing) {
  // The number 9 does not match position 1, so a sort that renumbered a single area would be
  // noticed.
  const AreaBytes file = fixtures::MessageAreas({{.number = 9, .name = "Only"}});
  Open(Messages(), file);
  editor->marks[0] = 1;
  const platform::ScreenImage before = toolkit::ScreenImageNow();
  SortAreas(*editor, 2);
  EXPECT_EQ(FileBytes(), file);
  EXPECT_EQ(toolkit::ScreenImageNow(), before);
  // The last image presented still has the window, while the screen image itself is already back
  // to what it was: the sort takes the window away without presenting again.
  EXPECT_EQ(PresentRecorder::TextIn(console.frames.back(), 22, 12, 38),
            "Sorting Areas by GROUP, please wait...");
  EXPECT_TRUE(editor->IsMarked(0));
}

// --- Hudson indexing ------------------------------------------------------------------

TEST_F(SortAreasTest, HudsonBaseLaysTheBoardsOutAtTheirPositionsAndTheOthersBehind) {
  // The Squish and JAM areas keep board numbers from their Hudson days: neither
  // takes a board's place nor makes the list longer.
  Open(Messages(),
       fixtures::MessageAreas(
           {{.number = 40, .name = "Squish B", .msgBase = 1, .hudsonBase = 4},
            {.number = 41, .name = "Board five", .msgBase = 0, .hudsonBase = 5},
            {.number = 42, .name = "Jam A", .msgBase = 3, .hudsonBase = 9},
            {.number = 43, .name = "Board three", .msgBase = 0, .hudsonBase = 3, .filler = 0x77}}));
  // The highest Hudson board is 5, which makes five places; the two other areas follow in name
  // order, for 7 in all. Boards 3 and 5 land at indexes 2 and 4.
  SortAreas(*editor, 6);
  const AreaBytes bytes = FileBytes();
  ASSERT_EQ(RecordCount(Messages(), bytes), 7);
  const std::vector<std::string> names = {"",           "",      "Board three", "",
                                          "Board five", "Jam A", "Squish B"};
  for (int i = 0; i < 7; ++i) {
    auto record = RecordAt(Messages(), bytes, i);
    EXPECT_EQ(StoredAreaNumber(Messages(), record), i + 1);
    EXPECT_EQ(AreaName(Messages(), record), names[static_cast<std::size_t>(i)]);
  }
  // The gaps are the last area of the name order (Squish B) blanked.
  AreaBytes gap = fixtures::MessageArea({.name = "Squish B", .msgBase = 1, .hudsonBase = 4});
  Messages().blankRecord(gap);
  // These are the places of boards 1, 2 and 4, which no Hudson area has. Apart from their numbers
  // the gaps are identical.
  for (int i : {0, 1, 3}) {
    SetStoredAreaNumber(Messages(), gap, i + 1);
    EXPECT_TRUE(std::ranges::equal(RecordAt(Messages(), bytes, i), gap)) << "position " << i;
  }
  EXPECT_EQ(editor->lastIndex, 6);
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// Named Hudson areas without a board of their own would vanish: the operator is told
// how many and may stop, which leaves the file as it was. Blank ones go silently.
TEST_F(SortAreasTest, HudsonBaseAsksBeforeItLeavesOutNamedAreas) {
  // In name order Old three comes after Board three and takes place 3 from it. Board three and No
  // board are the two named areas left out; the blank one is not counted.
  AreaBytes file = fixtures::MessageAreas({{.name = "Squish", .msgBase = 1},
                                           {.name = "Old three", .msgBase = 0, .hudsonBase = 3},
                                           {.name = "No board", .msgBase = 0, .hudsonBase = 0},
                                           {.name = "", .msgBase = 0, .hudsonBase = 0},
                                           {.name = "Board three", .msgBase = 0, .hudsonBase = 3}});
  file.push_back(0x5A);  // an incomplete last record stays whatever the answer
  const std::string question = "HUDSON BASE leaves out 2 named areas ! Go on ?";
  // Searches all frames kept so far, so they are cleared before the next sort, or an old question
  // would count. The question is centred: 46 characters start at column 41 - 23 = 18.
  auto asked = [&] {
    return std::ranges::any_of(console.frames, [&](const platform::ScreenImage& frame) {
      return PresentRecorder::TextIn(frame, 41 - static_cast<int>(question.size()) / 2, 12,
                                     static_cast<int>(question.size())) == question;
    });
  };

  Open(Messages(), file);
  console.PushKeys({keys::kTab, keys::kEnter});  // NO
  SortAreas(*editor, 6);
  EXPECT_TRUE(asked());
  // Not even the name order was written: the question comes before the file is changed.
  EXPECT_EQ(FileBytes(), file);
  console.frames.clear();
  console.PushKeys({keys::kEsc});  // NO too
  SortAreas(*editor, 6);
  EXPECT_TRUE(asked());
  EXPECT_EQ(FileBytes(), file);

  console.frames.clear();
  console.PushKeys({keys::kEnter});  // YES
  SortAreas(*editor, 6);
  EXPECT_TRUE(asked());
  // Three places for board 3 and then Squish; places 1 and 2 are blanked gaps.
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"", "", "Old three", "Squish"}));
  EXPECT_EQ(FileBytes().back(), 0x5A);

  // Only a blank Hudson area left out: no question.
  Open(Messages(), fixtures::MessageAreas({{.name = "Squish", .msgBase = 1},
                                           {.name = "", .msgBase = 0, .hudsonBase = 0}}));
  console.frames.clear();
  SortAreas(*editor, 6);
  EXPECT_FALSE(asked());
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Squish"}));
}

TEST_F(SortAreasTest, HudsonBaseThatWouldOverfillTheListKeepsTheNameOrderAndBeeps) {
  // Two places for board 2 and the kMaxAreas - 1 other areas would make kMaxAreas + 1, one too
  // many. The sort by name is still written, and Board two comes last in it.
  std::vector<fixtures::MessageAreaFields> areas = fixtures::NumberedMessageAreas(kMaxAreas - 1);
  std::reverse(areas.begin(), areas.end());
  areas.push_back({.name = "Board two", .msgBase = 0, .hudsonBase = 2});
  Open(Messages(), fixtures::MessageAreas(areas));
  SortAreas(*editor, 6);
  const AreaBytes bytes = FileBytes();
  ASSERT_EQ(RecordCount(Messages(), bytes), kMaxAreas);
  EXPECT_EQ(AreaName(Messages(), RecordAt(Messages(), bytes, 0)), "Area 1");
  EXPECT_EQ(AreaName(Messages(), RecordAt(Messages(), bytes, kMaxAreas - 1)), "Board two");
  EXPECT_EQ(editor->lastIndex, kMaxAreas - 1);
  EXPECT_EQ(console.Beeps(), 1);
}

// The indexing as its steps read: as many blanked copies of the last area as the
// highest board, each board's area over its copy, the other bases appended, and all
// numbered from 1; one blanked area when nothing is left.
AreaBytes LiteralHudsonIndexing(const AreaKind& kind, const AreaBytes& records) {
  const int count = RecordCount(kind, records);
  auto hudson = [&](int i) { return RecordAt(kind, records, i)[kind.msgBase->offset] == 0; };
  // The board is read as a signed word, so a damaged or negative one does not turn into a very
  // high place.
  auto board = [&](int i) {
    return static_cast<int>(record_bytes::ReadInt16(RecordAt(kind, records, i), kind.hudsonBase->offset));
  };
  // Starting from 0 means that without a positive board there are no places to lay out.
  int highest = 0;
  for (int i = 0; i < count; ++i) {
    if (hudson(i)) highest = std::max(highest, board(i));
  }
  // Needs at least one record and no incomplete one at the end, since the last recordSize bytes
  // are taken as the last area.
  AreaBytes blank(records.end() - static_cast<long>(kind.recordSize), records.end());
  kind.blankRecord(blank);
  AreaBytes result;
  for (int h = 0; h < highest; ++h) result.insert(result.end(), blank.begin(), blank.end());
  // Runs in file order, so of two areas with the same board the later one overwrites the earlier.
  // Board 1 goes to index 0; boards of 0 or less have no place and drop out.
  for (int i = 0; i < count; ++i) {
    if (hudson(i) && board(i) > 0) {
      std::ranges::copy(RecordAt(kind, records, i), RecordAt(kind, result, board(i) - 1).begin());
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!hudson(i)) {
      auto area = RecordAt(kind, records, i);
      result.insert(result.end(), area.begin(), area.end());
    }
  }
  if (result.empty()) result = blank;
  // Numbering comes last, as the copied areas bring their old numbers along.
  for (int i = 0; i < RecordCount(kind, result); ++i) {
    SetStoredAreaNumber(kind, RecordAt(kind, result, i), i + 1);
  }
  return result;
}

// Makes the records their Hudson layout, as the file HUDSON BASE writes.
bool LayOutHudsonAreas(const AreaKind& kind, AreaBytes& records) {
  NewAreaOrder layout(kind);
  // Declared next to the layout, so it lives until the pieces have been put together.
  AreaBytes gaps;
  if (!msgedit::HudsonLayoutOrder(kind, RecordsInOrder(kind, records), layout, gaps)) return false;
  // On a refusal the function has already returned, so the records are replaced only by a complete
  // layout.
  records = testing::PiecesTogether(layout);
  return true;
}

// Generated files give layouts longer and shorter than the file, with boards taken
// twice, boards 0 and areas of every base.
TEST(HudsonLayoutTest, GivesExactlyTheFileOfTheIndexingSteps) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    AreaGenerator generate(seed * 31);
    // At least one record, because the literal indexing takes its blank from the last one.
    const AreaBytes original = generate.Records(Messages(), 1 + generate.Count(), false);
    AreaBytes layout = original;
    ASSERT_TRUE(LayOutHudsonAreas(Messages(), layout));
    ASSERT_EQ(layout, LiteralHudsonIndexing(Messages(), original)) << "seed " << seed;
  }
}

TEST(HudsonLayoutTest, LaterBoardsWinAndBoardlessHudsonAreasAreDropped) {
  // The highest board is 2, so there are two places. E overwrites A in the second, the first stays
  // blank, B and C have no board above 0, and D is appended as the third area.
  AreaBytes layout = fixtures::MessageAreas({{.name = "A", .msgBase = 0, .hudsonBase = 2},
                                             {.name = "B", .msgBase = 0, .hudsonBase = 0},
                                             {.name = "C", .msgBase = 0, .hudsonBase = -4},
                                             {.name = "D", .msgBase = 2},
                                             {.name = "E", .msgBase = 0, .hudsonBase = 2}});
  ASSERT_TRUE(LayOutHudsonAreas(Messages(), layout));
  std::vector<std::string> names;
  for (int i = 0; i < RecordCount(Messages(), layout); ++i) {
    names.push_back(AreaName(Messages(), RecordAt(Messages(), layout, i)));
    EXPECT_EQ(StoredAreaNumber(Messages(), RecordAt(Messages(), layout, i)), i + 1);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"", "E", "D"}));
}

TEST(HudsonLayoutTest, WithNeitherBoardsNorOtherBasesOneBlankAreaNumberOneRemains) {
  AreaBytes records =
      fixtures::MessageAreas({{.number = 7, .name = "A", .msgBase = 0},
                              {.number = 8, .name = "B", .msgBase = 0, .filler = 3}});
  // Copies the second record, which starts at byte 500, before the layout replaces the records.
  // The one area left is this last record blanked, with number 1 instead of 8.
  AreaBytes expected(records.begin() + 500, records.end());
  Messages().blankRecord(expected);
  SetStoredAreaNumber(Messages(), expected, 1);
  ASSERT_TRUE(LayOutHudsonAreas(Messages(), records));
  EXPECT_EQ(records, expected);
}

// --- the key menu ---------------------------------------------------------------------

class ChooseSortKeyTest : public testing::ToolkitTest {};

TEST_F(ChooseSortKeyTest, CursorKeysWrapAroundAndEnterOrEscEnd) {
  struct Case {
    const AreaKind* kind;
    std::vector<platform::KeyStroke> keys;
    int chosen;
  };
  // Messages have six keys and files three, so Up from the first gives 6 or 3, and three times
  // Down among the files returns to 1. Esc gives 0, which is no key's number.
  const std::vector<Case> cases = {
      {&Messages(), {keys::kEnter}, 1},
      {&Messages(), {keys::kDown, keys::kDown, keys::kKeypadEnter}, 3},
      {&Messages(), {keys::kUp, keys::kEnter}, 6},
      {&Files(), {keys::kUp, keys::kEnter}, 3},
      {&Files(), {keys::kDown, keys::kDown, keys::kDown, keys::kEnter}, 1},
      {&Files(), {keys::kDown, keys::kEsc}, 0},
  };
  for (const Case& c : cases) {
    PushKeys(c.keys);
    // The callback does nothing, as only the number chosen matters here.
    EXPECT_EQ(ChooseSortKey(*c.kind, [](int) {}), c.chosen);
  }
  EXPECT_EQ(toolkit::ScreenStackDepth(), 0);
}

TEST_F(ChooseSortKeyTest, ShowsTheKindsKeysWithTheSelectedOneInverted) {
  PushKeys({keys::kDown, keys::kEnter});
  ChooseSortKey(Files(), [](int) {});
  // The first frame is the menu as it opens and the second follows the Down key, so comparing them
  // shows the selection moving.
  const auto& before = console.frames[0];
  const auto& after = console.frames[1];
  EXPECT_EQ(before.TextAt(29, 9, 23), "\xDA" + std::string(21, '\xC4') + "\xBF");
  EXPECT_EQ(before.TextAt(32, 10, 19), "Sorting areas by : ");
  EXPECT_EQ(before.TextAt(33, 12, 15), "     NAME      ");
  EXPECT_EQ(before.TextAt(33, 14, 15), " ACCESS -LEVEL ");
  EXPECT_EQ(before.TextAt(29, 15, 23), "\xC0" + std::string(21, '\xC4') + "\xD9");
  EXPECT_EQ(before.AttributeAt(33, 12), 0x70);
  EXPECT_EQ(before.AttributeAt(33, 13), 0x1E);
  EXPECT_EQ(after.AttributeAt(33, 12), 0x1E);
  // Column 47 is the last of the 15 columns that start at 33, so the inverted bar must cover the
  // full width of the entry.
  EXPECT_EQ(after.AttributeAt(47, 13), 0x70);
}

}  // namespace
}  // namespace zorvan::engine
