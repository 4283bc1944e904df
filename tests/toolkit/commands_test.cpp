#include "toolkit/commands.h"

#include <gtest/gtest.h>

#include "tests/toolkit/toolkit_console.h"

namespace zorvan::toolkit {
namespace {

namespace keys = platform::keys;
using testing::Key;

// A stroke is a character and a scan code, and each case says which of the two its pattern
// compares.
struct PatternCase {
  const char* what;
  KeyPattern pattern;
  KeyStroke pressed;
  bool answers;
};

TEST(KeyPattern, AnswersTheKeysOfItsKindOfComparison) {
  // Down's scan code is 0x50, which is also the character P. Hence P matches Down only where the
  // pattern reads the stroke as a character.
  const PatternCase cases[] = {
      {"grey Down by scan", ByScan(keys::kDown), keys::kDown, true},
      {"keypad Down, NumLock off", ByScan(keys::kDown), keys::kKeypadDown, true},
      {"keypad 2, NumLock on", ByScan(keys::kDown), {'2', keys::kDown.scan}, true},
      {"capital P is not Down by scan", ByScan(keys::kDown), Key('P'), false},
      {"capital P in the character stream", AsCharacter(keys::kDown), Key('P'), true},
      {"keypad 2 in the character stream", AsCharacter(keys::kDown), {'2', keys::kDown.scan}, false},
      {"keypad Enter is Enter by ASCII", ByAscii(keys::kEnter), keys::kKeypadEnter, true},
      {"keypad Enter is not Enter exactly", Exactly(keys::kEnter), keys::kKeypadEnter, false},
      {"keypad PgDn, NumLock on, has a character", WithoutCharacter(keys::kPageDown),
       {'3', keys::kPageDown.scan}, false},
      {"grey PgDn has none", WithoutCharacter(keys::kPageDown), keys::kPageDown, true},
      {"a function key has no character", AnyCharacter(keys::kEsc), keys::kF1, false},
  };
  for (const PatternCase& c : cases) EXPECT_EQ(c.pattern.Answers(c.pressed), c.answers) << c.what;
}

struct Counter {
  int value = 0;
  bool locked = false;
};

// Runs the row that answers the key, as the screen loop does; false when none does.
bool Press(CommandTable<Counter> table, Counter& counter, KeyStroke key) {
  const Command<Counter>* row = CommandFor(table, counter, key);
  if (row) row->run(counter, key);
  return row != nullptr;
}

// The first row that answers and applies runs; the Ctrl stand-in answers like the key.
TEST(CommandTable, RunsTheFirstRowThatAnswersAndAppliesOrNone) {
  // Both of the first two rows match the keypad plus, so their order decides: adding 1 wins until
  // the lock makes that row not apply, and then adding 10 is reached.
  static constexpr Command<Counter> kTable[] = {
      {Exactly(keys::kKeypadPlus), [](Counter& c) { ++c.value; }, {"^D", "Add"}, keys::kCtrlD,
       [](const Counter& c) { return !c.locked; }},
      {ByScan(keys::kKeypadPlus), [](Counter& c) { c.value += 10; }},
      {ByAscii(keys::kEsc), [](Counter& c) { c.value = 0; }, {"Esc", "Clear"}},
  };
  Counter counter;
  EXPECT_TRUE(Press(kTable, counter, keys::kCtrlD));
  EXPECT_TRUE(Press(kTable, counter, keys::kKeypadPlus));
  EXPECT_EQ(counter.value, 2);
  counter.locked = true;
  EXPECT_TRUE(Press(kTable, counter, keys::kKeypadPlus));
  EXPECT_EQ(counter.value, 12);
  EXPECT_FALSE(Press(kTable, counter, keys::kCtrlD));
  EXPECT_FALSE(Press(kTable, counter, keys::kF9));
  EXPECT_EQ(counter.value, 12);

  const KeyLineEntry around[] = {{"F1", "Help"}};
  // The row without an entry is left out, and the entries passed in follow those of the table. No
  // counter is passed, so the lock does not hide "Add".
  const std::vector<KeyLineEntry> line = KeyLineOf<Counter>(kTable, around);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0].word, "Add");
  EXPECT_EQ(line[1].word, "Clear");
  EXPECT_EQ(line[2].word, "Help");
}

}  // namespace
}  // namespace zorvan::toolkit
