/*
 * Checks how a position in AKA.PRO becomes the address text for the form and the report, and how
 * the picker lets the operator choose another position. Each test writes its own AKA.PRO first,
 * since the texts and the list are both taken from that file. Picker tests then queue their keys,
 * run the picker to its end and look back at the recorded frames, the returned value and key, and
 * the screen left behind.
 */
#include "msgedit/aka.h"
#include "msgedit/aka_picker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <string>
#include <vector>

#include "platform/error_stop.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "tools/fixture_builder.h"
#include "toolkit/screen.h"

namespace zorvan::msgedit {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::RecordingConsole;
using testing::Repeat;

constexpr std::uint8_t kHighlight = 0x70;
constexpr std::uint8_t kListLine = 0x1E;  // yellow on blue
constexpr std::uint8_t kInactive = 0x5F;

// The four numbers of an entry print as a:b/c.d, so {2, 280, 1, 0} reads 2:280/1.0. No entries at
// all gives the empty file that some tests need.
void WriteAkas(const std::vector<std::array<std::uint16_t, 4>>& addresses) {
  fixtures::WriteBytes("AKA.PRO", fixtures::AkaRecords(addresses));
}

// Ten addresses 2:280/1.0 ... 2:280/10.0.
std::vector<std::array<std::uint16_t, 4>> TenAddresses() {
  std::vector<std::array<std::uint16_t, 4>> addresses;
  // Positions count from 0 and nodes from 1, so position 5 is 2:280/6.0.
  for (std::uint16_t node = 1; node <= 10; ++node) addresses.push_back({2, 280, node, 0});
  return addresses;
}

class AkaTest : public testing::ToolkitTest {
 protected:
  // The picker as the form calls it, at 19, 17: list rows 19 to 22 from column 20.
  toolkit::FieldResult<int> Pick(int position, const std::vector<KeyStroke>& keysToPress) {
    // The keys have to be queued before the call, which returns only once they have ended the
    // picking. Frame n is the screen after n keys: frame 0 shows the field alone, and frame 1 the
    // list that Enter opened.
    PushKeys(keysToPress);
    return pickAka(19, 17, position);
  }
  static std::string ListRow(const RecordingConsole::Frame& frame, int listRow, int width = 18) {
    return frame.TextAt(20, 19 + listRow, width);
  }
  // Fits only a list whose four rows all hold addresses of 2:280; a shorter list is checked row by
  // row with ListRow.
  void ExpectList(const RecordingConsole::Frame& frame, int firstNode, int highlightedRow) {
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE(row);
      std::string line = " 2:280/" + std::to_string(firstNode + row) + ".0";
      // Padding to the full row makes leftovers of a longer line fail the comparison.
      line.resize(18, ' ');
      EXPECT_EQ(ListRow(frame, row), line);
      EXPECT_EQ(frame.AttributeAt(20, 19 + row), row == highlightedRow ? kHighlight : kListLine);
    }
  }

  testing::ScratchDirectory directory;
};

TEST_F(AkaTest, TextsForTheFormAndTheReport) {
  WriteAkas({{1, 2, 3, 0}, {2, 12345, 65535, 7}});
  struct Case {
    int position;
    std::string form;
    std::string report;
  };
  const Case cases[] = {
      {0, "1:2/3.0", "@1:2/3.0"},
      {1, "2:12345/65535.7", "@2:12345/65535.7"},  // every digit
      {2, "#2 not in AKA.PRO", "#2 not in AKA.PRO"},
      {-1, "#-1 not in AKA.PRO", "#-1 not in AKA.PRO"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(akaText(c.position), c.form) << c.position;
    EXPECT_EQ(akaReportText(ReadAkaFileIfPresent(), c.position), c.report) << c.position;
  }
  // With no records, even position 3 gives the zero address instead of the "not in AKA.PRO" text,
  // and the report puts no @ before it.
  WriteAkas({});
  EXPECT_EQ(akaText(3), "0:0/0.0");
  EXPECT_EQ(akaReportText(ReadAkaFileIfPresent(), 3), "0:0/0.0");
  std::filesystem::remove("AKA.PRO");
  EXPECT_EQ(akaReportText(ReadAkaFileIfPresent(), 0), "File AKA.PRO not found !");
}

TEST_F(AkaTest, AMissingFileStopsTheFormsText) {
  // Stays 0 if nothing is thrown, so a missing stop fails the check against ENOENT.
  int code = 0;
  try {
    akaText(0);
  } catch (const platform::ProgramExit& stop) {
    code = stop.code;
  }
  EXPECT_EQ(code, ENOENT);
}

TEST_F(AkaTest, TheListScrollsOnceTheHighlightReachesTheFourthRow) {
  WriteAkas(TenAddresses());
  // Enter opens the list and five Downs go from position 0 to 5. Three of them reach the fourth
  // row in frame 4; the other two scroll, so frame 6 starts at node 3.
  std::vector<KeyStroke> keysToPress{keys::kEnter};
  keysToPress.insert(keysToPress.end(), 5, keys::kDown);
  keysToPress.push_back(keys::kEnter);
  const auto picked = Pick(0, keysToPress);
  EXPECT_EQ(picked.value, 5);
  EXPECT_EQ(picked.key, keys::kEnter);
  EXPECT_EQ(console.frames[0].TextAt(19, 17, 20), "2:280/1.0" + Repeat('\xB1', 11));
  ExpectList(console.frames[1], 1, 0);
  ExpectList(console.frames[4], 1, 3);
  ExpectList(console.frames[6], 3, 3);  // positions 2 to 5, 5 highlighted
  EXPECT_EQ(toolkit::TextAt(19, 17, 21), "2:280/6.0" + Repeat(' ', 12));
  EXPECT_EQ(toolkit::AttributeAt(38, 17), kInactive);
  // The list must have taken its saved screen off the stack again.
  EXPECT_EQ(toolkit::ScreenStackDepth(), 0);
}

TEST_F(AkaTest, EscInTheListKeepsThePositionAndGoesNoFurther) {
  WriteAkas(TenAddresses());
  const auto picked = Pick(9, {keys::kEnter, keys::kDown, keys::kUp, keys::kUp, keys::kEsc});
  EXPECT_EQ(picked.value, 9);
  // The empty key tells that Esc closed only the list and is not passed on to the form.
  EXPECT_EQ(picked.key, KeyStroke{});
  EXPECT_EQ(ListRow(console.frames[1], 0), " 2:280/10.0" + Repeat(' ', 7)) << "the last alone";
  EXPECT_EQ(ListRow(console.frames[1], 1), Repeat(' ', 18));
  // Up on the top row scrolls back one address at a time.
  EXPECT_EQ(ListRow(console.frames[4], 0), " 2:280/8.0" + Repeat(' ', 8));
  EXPECT_EQ(console.frames[4].AttributeAt(20, 19), kHighlight);
  EXPECT_EQ(ListRow(console.frames[4], 2), " 2:280/10.0" + Repeat(' ', 7));
  EXPECT_EQ(ListRow(console.frames[4], 3), Repeat(' ', 18));
}

TEST_F(AkaTest, APositionNamingNoAddressOpensTheListOnTheFirstAndEscKeepsIt) {
  WriteAkas(TenAddresses());
  auto picked = Pick(12, {keys::kEnter, keys::kDown, keys::kEsc});
  EXPECT_EQ(console.frames[0].TextAt(19, 17, 20), "#12 not in AKA.PRO" + Repeat('\xB1', 2));
  ExpectList(console.frames[1], 1, 0);
  EXPECT_EQ(picked.value, 12);
  EXPECT_EQ(toolkit::TextAt(19, 17, 20), "#12 not in AKA.PRO  ");

  // The list opens at position 0 for -3 too, so one Down and Enter give 1.
  picked = Pick(-3, {keys::kEnter, keys::kDown, keys::kEnter});
  EXPECT_EQ(picked.value, 1);
}

TEST_F(AkaTest, AnEmptyFileShowsTheZeroAddressAndOpensNoList) {
  WriteAkas({});
  const auto picked = Pick(4, {keys::kEnter});
  EXPECT_EQ(picked.value, 4);
  EXPECT_EQ(picked.key, keys::kEnter) << "the form stays on the field";
  EXPECT_EQ(console.frames.size(), 1U);
  EXPECT_EQ(toolkit::TextAt(19, 17, 20), "0:0/0.0" + Repeat(' ', 13));
}

TEST_F(AkaTest, FieldAndListAreAsWideAsTheLongestAddress) {
  WriteAkas({{1, 1, 1, 0}, {65535, 65535, 65535, 65535}});
  const auto picked = Pick(0, {keys::kEnter, keys::kDown, keys::kEnter});
  EXPECT_EQ(picked.value, 1);
  // The longest address has 23 characters, so the 7 of 1:1/1.0 are followed by 16 fill characters,
  // and the column after them is blank.
  EXPECT_EQ(console.frames[0].TextAt(19, 17, 24), "1:1/1.0" + Repeat('\xB1', 16) + " ");
  EXPECT_EQ(ListRow(console.frames[2], 1, 24), " 65535:65535/65535.65535");
  // A list line is a blank and 23 characters, columns 20 to 43, which puts the border in column
  // 44.
  EXPECT_EQ(console.frames[2].CharAt(19 + 25, 18), 0xBF) << "the border behind the longest line";
  EXPECT_EQ(console.frames[2].CharAt(19 + 25, 20), 0xB3);
  EXPECT_EQ(toolkit::TextAt(19, 17, 23), "65535:65535/65535.65535");
}

}  // namespace
}  // namespace zorvan::msgedit
