#include "model/area_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/record_file.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

using fixtures::MessageAreaFields;

// Areas "Area 1" ... "Area n", numbered by the position they are written at, as every
// rebuild leaves them.
std::vector<MessageAreaFields> Areas(int count) {
  std::vector<MessageAreaFields> areas = fixtures::NumberedMessageAreas(count);
  for (MessageAreaFields& area : areas) area.number = 0;
  return areas;
}

std::string Diff(const std::vector<MessageAreaFields>& earlier,
                 const std::vector<MessageAreaFields>& later) {
  return DiffText(DiffAreaContents(msgedit::MessageAreaKind(), fixtures::MessageAreas(earlier),
                                   fixtures::MessageAreas(later)));
}

// A later list of areas and the lines its difference from the earlier one gives.
struct Case {
  const char* name;
  std::vector<MessageAreaFields> later;
  std::string lines;
};

TEST(AreaDiff, EachAreaThatDiffersIsListedOnceAndNoOtherIs) {
  const std::vector<MessageAreaFields> five = Areas(5);
  std::vector<Case> cases;
  cases.push_back({"the same areas", five, ""});

  auto inserted = five;  // the areas behind it renumbered, none moved
  inserted.insert(inserted.begin() + 1, MessageAreaFields{.name = "New"});
  cases.push_back({"an insertion", inserted, "added: area 2 \"New\"\n"});

  auto removed = five;
  removed.erase(removed.begin() + 2);
  cases.push_back({"a deletion", removed, "removed: area 3 \"Area 3\"\n"});

  auto carried = five;  // Area 1 carried to the end
  std::rotate(carried.begin(), carried.begin() + 1, carried.end());
  cases.push_back({"a move", carried, "moved: area 1 -> 5 \"Area 1\"\n"});

  auto changed = five;
  changed[1].readLevel = 20;
  changed[1].path = "C:\\MSG\\TWO";
  changed[3].name = "Renamed";
  cases.push_back(
      {"changes in place", changed,
       "changed: area 2 \"Area 2\": path \"\" -> \"C:\\\\MSG\\\\TWO\", readLevel 0 -> 20\n"
       "changed: area 4 \"Renamed\": name \"Area 4\" -> \"Renamed\"\n"});

  auto movedAndChanged = five;
  std::swap(movedAndChanged[0], movedAndChanged[4]);
  movedAndChanged[0].writeFlags = fixtures::Flags("AB");
  cases.push_back({"two swapped, one changed", movedAndChanged,
                   "moved, changed: area 5 -> 1 \"Area 5\": writeFlags \"\" -> \"AB\"\n"
                   "moved: area 1 -> 5 \"Area 1\"\n"});

  auto all = five;  // a removal, a change and an addition together
  all.erase(all.begin());
  all[1].sysop = "Sysop";
  all.push_back({.name = "Last"});
  cases.push_back({"all kinds", all,
                   "removed: area 1 \"Area 1\"\n"
                   "changed: area 2 \"Area 3\": sysop \"\" -> \"Sysop\"\n"
                   "added: area 5 \"Last\"\n"});
  for (const Case& c : cases) EXPECT_EQ(Diff(five, c.later), c.lines) << c.name;
}

TEST(AreaDiff, TwinAreasAndUnnamedAreasArePairedByTheirPlace) {
  // Two blank areas and two equal ones: a new blank one in front is one addition.
  std::vector<MessageAreaFields> earlier = {{}, {.name = "Twin"}, {.name = "Twin"}, {}};
  std::vector<MessageAreaFields> later = earlier;
  later.insert(later.begin(), MessageAreaFields{});
  EXPECT_EQ(Diff(earlier, later), "added: area 2 \"\"\n");
  // An unnamed area that was given a value is a change, not a removal and an addition.
  later = earlier;
  later[3].readLevel = 5;
  EXPECT_EQ(Diff(earlier, later), "changed: area 4 \"\": readLevel 0 -> 5\n");
}

// Equal areas that move are each one move; unnamed areas that differ are no pair
// unless their places make them one.
TEST(AreaDiff, EqualAreasMoveOnceEachAndUnnamedOnesNeedTheirPlace) {
  const MessageAreaFields x{.name = "X"}, y{.name = "Y"}, blank{};
  EXPECT_EQ(Diff({x, y, blank, blank}, {blank, blank, x, y}),
            "moved: area 1 -> 3 \"X\"\nmoved: area 2 -> 4 \"Y\"\n");
  const MessageAreaFields first{.readLevel = 1}, second{.readLevel = 2};
  EXPECT_EQ(Diff({first, x, y}, {x, y, second}), "removed: area 1 \"\"\nadded: area 3 \"\"\n");
}

TEST(AreaDiff, NumbersThatDoNotFollowThePlaceAndBytesNoColumnShowsCount) {
  const auto& kind = msgedit::MessageAreaKind();
  std::vector<MessageAreaFields> areas = Areas(2);
  const fixtures::Bytes earlier = fixtures::MessageAreas(areas);
  areas[1].number = 7;
  fixtures::Bytes later = fixtures::MessageAreas(areas);
  later[500 + 499] = 0xAB;  // the last kept byte of area 2
  later.push_back(0x01);    // an incomplete record behind the last area
  const AreaDiff diff = DiffAreaContents(kind, earlier, later);
  ASSERT_EQ(diff.areas.size(), 1u);
  EXPECT_TRUE(diff.tailDiffers);
  const std::string text = DiffText(diff);
  EXPECT_EQ(
      text.substr(0, text.find(" -> \"")),
      "changed: area 2 \"Area 2\": areaNumber 2 -> 7, keptTail \"" + std::string(224, '0') + "\"")
      << text;
  EXPECT_NE(text.find(std::string(222, '0') + "ab\"\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind("changed:")), "changed: the bytes behind the last area\n");
}

// Two files are compared a large piece at a time from either end, and only what lies
// between their equal ends is held: the result is that of the whole contents, for
// changes at the ends, across the pieces' borders and in the middle.
TEST(AreaDiff, FilesReadInPiecesDifferAsTheirWholeContentsDo) {
  const auto& kind = msgedit::MessageAreaKind();
  const std::vector<MessageAreaFields> many = Areas(2000);  // 1 MB, pieces of 524 areas
  std::vector<Case> cases;  // with the first line only
  cases.push_back({"the same areas", many, ""});
  auto first = many;  // every area behind it renumbered
  first.erase(first.begin());
  cases.push_back({"the first deleted", first, "removed: area 1 \"Area 1\"\n"});
  auto numbered = many;
  numbered[600].number = 9;
  numbered[1990].name = "Renamed";
  cases.push_back({"a number in the second piece", numbered,
                   "changed: area 601 \"Area 601\": areaNumber 601 -> 9\n"});
  auto swapped = many;
  std::swap(swapped[10], swapped[1800]);
  cases.push_back({"two swapped far apart", swapped, "moved: area 1801 -> 11 \"Area 1801\"\n"});
  testing::ScratchDirectory directory;
  fixtures::WriteBytes("EARLIER", fixtures::MessageAreas(many));
  const platform::RecordFile earlier = platform::RecordFile::OpenForReading("EARLIER", 1);
  for (const Case& change : cases) {
    SCOPED_TRACE(change.name);
    fixtures::Bytes laterBytes = fixtures::MessageAreas(change.later);
    fixtures::WriteBytes("LATER", laterBytes);
    const platform::RecordFile later = platform::RecordFile::OpenForReading("LATER", 1);
    const AreaDiff whole = DiffAreaContents(kind, fixtures::MessageAreas(many), laterBytes);
    const AreaDiff inPieces = DiffAreaFiles(kind, earlier, later);
    const std::string text = DiffText(inPieces);
    EXPECT_EQ(text, DiffText(whole));
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), change.lines);
    EXPECT_EQ(inPieces.sameBytes, change.lines.empty());
  }
}

// Of two areas that changed places one stays in place, the other moved. File areas
// are counted from 0, as their list counts them.
TEST(AreaDiff, JsonGivesBothPlacesAndNumbersAsNumbers) {
  std::vector<fixtures::FileAreaFields> earlier = fixtures::NumberedFileAreas(3);
  std::vector<fixtures::FileAreaFields> later = earlier;
  std::swap(later[0], later[2]);
  later[0].accessLevel = 50;
  later.erase(later.begin() + 1);
  const AreaDiff diff = DiffAreaContents(fileedit::FileAreaKind(), fixtures::FileAreas(earlier),
                                         fixtures::FileAreas(later));
  EXPECT_EQ(DiffJson(diff), R"({
  "areas": [
    {
      "change": "removed",
      "before": 1,
      "name": "Area 2"
    },
    {
      "change": "changed",
      "before": 2,
      "after": 0,
      "name": "Area 3",
      "fields": [
        {
          "column": "accessLevel",
          "before": 0,
          "after": 50
        }
      ]
    },
    {
      "change": "moved",
      "before": 0,
      "after": 1,
      "name": "Area 1"
    }
  ],
  "tailDiffers": false
}
)");
}

}  // namespace
}  // namespace zorvan::engine
