/*
 * Draws key lines into row 25 of an in-memory console and compares text, colours and cursor with
 * what is expected. Two tests call DrawKeyLine directly; the last runs boxes that draw their own
 * line while they wait for keys. The recording console stores a frame at each input request, so a
 * box can be examined after it has closed: its keys are queued first, then it runs, then a stored
 * frame is read.
 */
#include "toolkit/key_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_console.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_editors.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {
namespace {

namespace keys = platform::keys;
using testing::Repeat;
using testing::ToolkitTest;

using KeyLineTest = ToolkitTest;

constexpr std::uint8_t kWords = 0x17;  // light grey on blue
constexpr std::uint8_t kKeys = 0x1B;   // light cyan on blue

// Row 25 as drawn, trailing blanks cut.
std::string KeyLineShown() {
  std::string line = TextAt(1, 25, 80);
  // On a blank row find_last_not_of gives npos; adding 1 wraps it to 0, so the whole line is
  // erased and the result is empty.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Entries "K1 word" ... "Kn word", each of the given width, with the short names
// "1" ... "n" where asked for.
std::vector<KeyLineEntry> EntriesOf(int count, int width, std::vector<std::string>& names,
                                    bool shortNames = false) {
  names.clear();
  for (int n = 1; n <= count; ++n) names.push_back("K" + std::to_string(n));
  static const std::string word(80, 'w');
  static const std::string digits = "123456789";
  std::vector<KeyLineEntry> entries;
  for (std::size_t n = 0; n < names.size(); ++n) {
    // The width counts name, blank and word: for K1 at width 14 the word gets 14 - 2 - 1 = 11
    // letters. A width below the name's length plus 1 would wrap the unsigned difference and yield
    // all 80 letters.
    entries.push_back({names[n], std::string_view(word).substr(0, width - names[n].size() - 1),
                       shortNames ? std::string_view(digits).substr(n, 1) : std::string_view()});
  }
  return entries;
}

TEST_F(KeyLineTest, StaysWithinTheRowShorteningWhatHasAShortName) {
  struct WidthCase {
    const char* what;
    int count;
    int width;
    std::string expected;
    bool shortNames = false;
  };
  const std::string w13(13, 'w');
  const std::string w9(9, 'w');
  const std::string w11(11, 'w');
  // A line starts with one blank. Five entries of 14 take 1 + 70 + 4 * 2 = 79 columns; six of 12
  // would need 83 with double gaps but 78 with single ones. Six of 14 need 90 even then, so the
  // last is dropped and the single gaps stay. A short name also loses the blank before its word:
  // five entries of 16 shrink to 14 each, 79 in all.
  const std::vector<WidthCase> cases = {
      {"five fit with two blanks between", 5, 14,
       " K1 " + w11 + "  K2 " + w11 + "  K3 " + w11 + "  K4 " + w11 + "  K5 " + w11},
      {"six only with one blank between", 6, 12,
       " K1 " + w9 + " K2 " + w9 + " K3 " + w9 + " K4 " + w9 + " K5 " + w9 + " K6 " + w9},
      {"the sixth left out whole", 6, 14,
       " K1 " + w11 + " K2 " + w11 + " K3 " + w11 + " K4 " + w11 + " K5 " + w11},
      {"short names fitting with two blanks keep them", 5, 16,
       " 1" + w13 + "  2" + w13 + "  3" + w13 + "  4" + w13 + "  5" + w13, true},
      {"short names and one blank", 6, 14,
       " 1" + w11 + " 2" + w11 + " 3" + w11 + " 4" + w11 + " 5" + w11 + " 6" + w11, true},
      {"full names where they fit", 5, 14,
       " K1 " + w11 + "  K2 " + w11 + "  K3 " + w11 + "  K4 " + w11 + "  K5 " + w11, true},
  };
  std::vector<std::string> names;
  for (const WidthCase& c : cases) {
    DrawKeyLine(EntriesOf(c.count, c.width, names, c.shortNames));
    EXPECT_EQ(KeyLineShown(), c.expected) << c.what;
    EXPECT_EQ(CharAt(80, 25), ' ') << c.what;
  }
}

TEST_F(KeyLineTest, KeyNamesInTheirOwnColourAndNeitherCursorNorColoursMove) {
  // Old text and colours in the row would show wherever the drawing failed to overwrite them.
  PutGlyphs(1, 25, 0x4E, Repeat('x', 80));
  GotoXY(10, 5);
  SetBackground(5);
  SetForeground(143);
  const std::uint8_t attribute = CurrentAttribute();
  const std::vector<KeyLineEntry> entries = {{"F1", "Help"}, {"Esc", "Back"}};
  DrawKeyLine(entries);
  EXPECT_EQ(KeyLineShown(), " F1 Help  Esc Back");
  const std::string kinds = "wkkwwwwwwwkkk";  // from column 1: w word colour, k key name
  for (int column = 1; column <= 80; ++column) {
    const char kind = column <= static_cast<int>(kinds.size()) ? kinds[column - 1] : 'w';
    EXPECT_EQ(AttributeAt(column, 25), kind == 'k' ? kKeys : kWords) << column;
  }
  EXPECT_EQ(CursorColumn(), 10);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CurrentAttribute(), attribute);
  // Nothing scrolled: the last cell was written without a wrap.
  EXPECT_EQ(CharAt(2, 24), ' ');
}

struct BoxLineCase {
  const char* box;
  std::vector<platform::KeyStroke> keys;  // the second is read with the box open
  std::function<void()> run;
  std::string line;
};

// The boxes of the toolkit draw their line over the one beneath and give it back.
TEST_F(KeyLineTest, EachBoxShowsItsOwnLineAndGivesTheOneBeneathBack) {
  constexpr std::string_view kTexts[] = {"First", "Second"};
  const ValueChoices choices{kTexts, 7};
  const std::vector<BoxLineCase> cases = {
      {"question", {keys::kTab, keys::kEnter}, [] { Confirm("Sure ?", false); },
       " \x1B\x1A Tab Choose  Enter Answer  Esc No"},
      {"value list", {keys::kEnter, keys::kEsc}, [&] { pickValue(10, 5, choices, 0); },
       " \x18\x19 Choose  Enter Take  Esc Cancel"},
      {"flag box", {keys::kEnter, keys::kEnter}, [] { EditFlags(10, 5, 0); },
       " A-Z 1-6 Set or clear the flag  Enter Done"},
  };
  const std::vector<KeyLineEntry> beneath = {{"F1", "Help"}};
  for (const BoxLineCase& c : cases) {
    // Frames from the previous box would otherwise shift the index used below.
    console.frames.clear();
    DrawKeyLine(beneath);
    PushKeys(c.keys);
    c.run();
    EXPECT_EQ(console.PendingKeys(), 0u) << c.box;
    ASSERT_GE(console.frames.size(), 2u) << c.box;
    // Frame 0 was taken before the first key was handed over and frame 1 before the second, so
    // this is the box still open; KeyLineShown below reads the screen after it has closed.
    const std::string shown = console.frames.at(1).TextAt(1, 25, 80);
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), c.line) << c.box;
    EXPECT_EQ(KeyLineShown(), " F1 Help") << c.box;
  }
}

}  // namespace
}  // namespace zorvan::toolkit
