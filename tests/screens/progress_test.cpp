/*
 * Draws the progress window and bar on an in-memory console, then reads characters, colours and
 * the number of presented frames back from the screen. The fixture attaches a new console before
 * each test, because the drawing functions take no console argument. ShowProgressWindow has to run
 * first: it draws the box and leaves the current attribute that ShowProgress output is expected to
 * carry.
 */
#include "screens/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_console.h"
#include "toolkit/screen.h"

namespace zorvan::engine {
namespace {

// The half-tone block of code page 437, which fills the cells of the bar.
constexpr std::uint8_t kShade = 0xB1;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { toolkit::AttachConsole(console); }

  platform::MemoryConsole console;
};

TEST_F(ProgressTest, TheWindowIsARedBoxWithABlinkingCentredTitle) {
  ShowProgressWindow("Sorting Areas by NAME, please wait...");
  EXPECT_EQ(toolkit::TextAt(15, 10, 52), "\xDA" + std::string(50, '\xC4') + "\xBF");
  EXPECT_EQ(toolkit::TextAt(15, 16, 52), "\xC0" + std::string(50, '\xC4') + "\xD9");
  // The box covers columns 15 to 66, so a title of 37 characters leaves 15 columns over: 8 before
  // it and 7 after.
  EXPECT_EQ(toolkit::TextAt(23, 12, 37), "Sorting Areas by NAME, please wait...");
  EXPECT_EQ(toolkit::AttributeAt(23, 12), 0x80 | 0x40 | 15);
  EXPECT_EQ(toolkit::AttributeAt(15, 10), 0x40 | 15);
  EXPECT_EQ(toolkit::CurrentAttribute(), 0x40 | 14);  // left for the progress output
  EXPECT_GE(console.Presents(), 1);
}

TEST_F(ProgressTest, BarAndPercentageRoundHalvesAwayFromZero) {
  struct Case {
    int done, total;
    int lastBarColumn;  // 20 + 41 * done / total, rounded
    std::string percentage;
  };
  const std::vector<Case> cases = {
      {0, 7, 20, " 0% "},                                  // one cell even at nothing done
      {1, 82, 21, " 1% "},                                 // 41/82 is a half: up
      {1, 200, 20, " 1% "},                                // 0.205 cells down, 0.5 % up
      {1, 8, 25, " 13% "},                                 // 5.125 cells, 12.5 %
      {3, 8, 35, " 38% "},                                 // 15.375 cells, 37.5 %
      {2, 3, 47, " 67% "},          {7, 7, 61, " 100% "},  // the full bar ends at column 61
      {32768, 32768, 61, " 100% "},
      {9, 7, 61, " 100% "},  // more done than counted stays inside the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
    ShowProgressWindow("title");
    // Opening the window may present frames of its own, so the count is taken after it.
    const int presents = console.Presents();
    ShowProgress(c.done, c.total);
    EXPECT_EQ(console.Presents(), presents + 1);
    // Runs past column 61 so that an overrun shows: 9 of 7, if not limited, would end at 20 + 53 =
    // 73, beyond the border at 66.
    for (int column = 20; column <= 64; ++column) {
      const bool inPercentage = column >= 38 && column < 38 + static_cast<int>(c.percentage.size());
      if (inPercentage) continue;
      EXPECT_EQ(toolkit::CharAt(column, 14) == kShade, column <= c.lastBarColumn)
          << "column " << column;
    }
    EXPECT_EQ(toolkit::TextAt(38, 14, static_cast<int>(c.percentage.size())), c.percentage);
    EXPECT_EQ(toolkit::AttributeAt(20, 14), 0x40 | 14);
  }
}

}  // namespace
}  // namespace zorvan::engine
