#include "screens/browser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "tests/screens/browser_scenario.h"
#include "toolkit/commands.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::Attribute;
using testing::CursorRowOf;
using testing::EditorScenario;
using testing::Key;
using testing::ListLine;
using testing::NameOnRow;
using testing::RowAttribute;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

const std::string kDots70(70, '\xFA');

struct LineCase {
  std::int16_t number;
  std::string name;
  std::string expected;  // the 76 characters, blanks behind the name left out
};

TEST(ListLineTextTest, FillsTheNumberFieldWithDotsAndCutsTheNameAt70) {
  const std::string name75 = std::string(70, 'N') + "TAIL!";
  const std::vector<LineCase> cases = {
      {7, "Net", " \xFA\xFA\xFA" "7 Net"},
      {123, "Net", " \xFA" "123 Net"},
      {1234, "Net", " 1234 Net"},
      {12345, "Net", "12345 Net"},
      {-5, "Net", " \xFA\xFA-5 Net"},
      {1, "", " \xFA\xFA\xFA" "1 " + kDots70},
      {1, name75, " \xFA\xFA\xFA" "1 " + std::string(70, 'N')},
  };
  for (const LineCase& c : cases) {
    const auto record = fixtures::MessageArea({.number = c.number, .name = c.name});
    std::string expected = c.expected;
    expected.resize(76, ' ');
    EXPECT_EQ(ListLineText(Messages(), record, 9), expected) << c.number << " " << c.name;
  }
}

TEST(ListLineTextTest, FileAreasShowTheirPositionFromZero) {
  const auto record = fixtures::FileArea({.name = "Uploads"});
  EXPECT_EQ(ListLineText(Files(), record, 0).substr(0, 13), " \xFA\xFA\xFA" "0 Uploads");
  EXPECT_EQ(ListLineText(Files(), record, 32767).substr(0, 13), "32767 Uploads");
}

TEST(ListLineTextTest, StoredNumbersAreShownAsTheyAreEvenWhenTwoAreasShareOne) {
  const auto first = fixtures::MessageArea({.number = 4, .name = "A"});
  const auto second = fixtures::MessageArea({.number = 4, .name = "B"});
  EXPECT_EQ(ListLineText(Messages(), first, 0).substr(0, 5),
            ListLineText(Messages(), second, 1).substr(0, 5));
}

// Message areas "Area 1" ... "Area n", numbered 1 ... n.
void WriteMessageAreas(int count) {
  fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(fixtures::NumberedMessageAreas(count)));
}

std::vector<KeyStroke> Times(int count, KeyStroke key) {
  return std::vector<KeyStroke>(static_cast<std::size_t>(count), key);
}

std::vector<KeyStroke> Then(std::vector<KeyStroke> first, const std::vector<KeyStroke>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

using BrowserTest = EditorScenario;

TEST_F(BrowserTest, StartsOnTheFirstPageAndMakesTheBackup) {
  WriteMessageAreas(3);
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  const auto& start = Before(0);
  EXPECT_EQ(start.TextAt(1, 1, 80), toolkit::TitleLine());
  EXPECT_EQ(start.AttributeAt(1, 1), 0x20);
  EXPECT_EQ(start.CharAt(2, 3), 0xDA);
  EXPECT_EQ(start.CharAt(79, 24), 0xD9);
  EXPECT_EQ(start.AttributeAt(2, 3), 0x02);
  EXPECT_EQ(start.AttributeAt(1, 2) >> 4, 1);
  EXPECT_EQ(start.AttributeAt(80, 25) >> 4, 1);
  EXPECT_EQ(ListLine(start, 0).substr(0, 12), " \xFA\xFA\xFA" "1 Area 1");
  EXPECT_EQ(RowAttribute(start, 0), Attribute(kCursorLine));
  EXPECT_EQ(RowAttribute(start, 2), Attribute(kNormalLine));
  for (int row = 3; row < PageRows(); ++row) {
    EXPECT_EQ(ListLine(start, row), std::string(76, ' '));
    EXPECT_EQ(RowAttribute(start, row), Attribute(kNormalLine));
  }
  EXPECT_FALSE(start.cursor.visible);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), testing::ReadFileBytes("MESSAGES.PB"));
  // The end: light grey on black, cleared, the cursor back.
  EXPECT_EQ(toolkit::TextAt(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(toolkit::AttributeAt(80, 25), 0x07);
  EXPECT_TRUE(toolkit::CursorVisible());
}

TEST_F(BrowserTest, AnIncompleteLastRecordIsNoAreaButGoesIntoTheBackup) {
  auto bytes = fixtures::MessageAreas(fixtures::NumberedMessageAreas(3));
  bytes.resize(1250);
  fixtures::WriteBytes("MESSAGES.PB", bytes);
  fixtures::WriteBytes("MESSAGES.ZRV", std::vector<std::uint8_t>(4000, 0xEE));
  EXPECT_EQ(Run(Messages(), {keys::kEnd, keys::kEsc}), 0);
  EXPECT_EQ(NameOnRow(Before(1), 1), "Area 2");
  EXPECT_EQ(CursorRowOf(Before(1)), 1);
  EXPECT_EQ(ListLine(Before(1), 2), std::string(76, ' '));
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), bytes);
}

TEST_F(BrowserTest, ControlBytesInANameShowAsGlyphsAndNeitherBeepNorMove) {
  fixtures::WriteBytes("MESSAGES.PB",
                       fixtures::MessageAreas({{.name = "A\x07" "B\x08" "C\x0A" "D\x0D" "E"},
                                               {.name = "Next"}}));
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  EXPECT_EQ(ListLine(Before(0), 0).substr(6, 10), "A\x07" "B\x08" "C\x0A" "D\x0D" "E ");
  EXPECT_EQ(NameOnRow(Before(0), 1), "Next");
  EXPECT_EQ(console.Beeps(), 0);
}

TEST_F(BrowserTest, FileAreasAreNumberedFromZero) {
  fixtures::WriteBytes("FILECFG.PRO", fixtures::FileAreas(fixtures::NumberedFileAreas(2)));
  EXPECT_EQ(Run(Files(), {keys::kEsc}), 0);
  EXPECT_EQ(ListLine(Before(0), 0).substr(0, 12), " \xFA\xFA\xFA" "0 Area 1");
  EXPECT_EQ(ListLine(Before(0), 1).substr(0, 12), " \xFA\xFA\xFA" "1 Area 2");
  EXPECT_EQ(testing::ReadFileBytes("FILECFG.ZRV"), testing::ReadFileBytes("FILECFG.PRO"));
}

struct MoveCase {
  std::string what;
  int areas;
  std::vector<KeyStroke> keys;
  int top;        // index shown on page row 0
  int cursorRow;  // the cursor's index is top + cursorRow
  int shownRows;  // rows holding areas; the rest are blank
};

TEST_F(BrowserTest, MovesFollowTheirPageRules) {
  const std::vector<MoveCase> cases = {
      {"one area: no key moves", 1,
       {keys::kDown, keys::kUp, keys::kPageDown, keys::kPageUp, keys::kHome, keys::kEnd}, 0, 0,
       1},
      {"down on the last row scrolls by one", 45, Times(20, keys::kDown), 1, 19, 20},
      {"up on the first row scrolls by one", 45, {keys::kPageDown, keys::kUp}, 19, 0, 20},
      {"exactly 20 areas: no page down", 20, {keys::kDown, keys::kPageDown}, 0, 1, 20},
      {"21 areas: the 21st alone on the next page", 21, {keys::kPageDown}, 20, 0, 1},
      {"page down to a short page falls back to the last area", 45,
       Then(Times(10, keys::kDown), {keys::kPageDown, keys::kPageDown}), 40, 4, 5},
      {"page up from top 20 keeps the row", 45,
       Then({keys::kPageDown}, Times(10, keys::kDown)), 20, 10, 20},
      {"index 30 on row 10 (top 20): page up", 45,
       Then(Then({keys::kPageDown}, Times(10, keys::kDown)), {keys::kPageUp}), 0, 10, 20},
      {"index 30 on row 15 (top 15): page up", 45,
       Then(Then(Times(34, keys::kDown), Times(4, keys::kUp)), {keys::kPageUp}), 0, 10, 20},
      {"index 19 on row 19: no page up", 45, Then(Times(19, keys::kDown), {keys::kPageUp}), 0,
       19, 20},
      {"end on a long list", 45, {keys::kEnd}, 25, 19, 20},
      {"end on exactly 21 areas", 21, {keys::kEnd}, 1, 19, 20},
      {"area 21 on row 0: page up", 45, {keys::kPageDown, keys::kPageUp}, 0, 0, 20},
      {"end on a short list", 10, {keys::kEnd}, 0, 9, 10},
      {"home", 45, {keys::kEnd, keys::kHome}, 0, 0, 20},
      {"keypad down with NumLock off moves too", 45, {keys::kKeypadDown}, 0, 1, 20},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDirectory directory;
    testing::ScenarioConsole console;
    WriteMessageAreas(c.areas);
    for (KeyStroke key : Then(c.keys, {keys::kEsc})) console.PushKey(key);
    ASSERT_EQ(toolkit::RunProgram(
                  console, [&] { return EditorMain(Messages(), {Messages().launchWord}); },
                  nullptr),
              0);
    const auto& frame = console.frames.back();
    EXPECT_EQ(NameOnRow(frame, 0), "Area " + std::to_string(c.top + 1));
    EXPECT_EQ(CursorRowOf(frame), c.cursorRow);
    for (int row = 0; row < PageRows(); ++row) {
      if (row < c.shownRows) {
        EXPECT_EQ(NameOnRow(frame, row), "Area " + std::to_string(c.top + row + 1)) << row;
      } else {
        EXPECT_EQ(ListLine(frame, row), std::string(76, ' ')) << row;
      }
    }
  }
}

TEST_F(BrowserTest, KeypadEnterMarksAndStepsDownButStaysOnTheLastArea) {
  WriteMessageAreas(3);
  EXPECT_EQ(Run(Messages(), {keys::kKeypadEnter, keys::kEnd, keys::kKeypadEnter, keys::kUp,
                             keys::kUp, keys::kKeypadEnter, keys::kEsc}),
            0);
  const auto& afterFirst = Before(1);
  EXPECT_EQ(RowAttribute(afterFirst, 0), Attribute(kMarkedLine));
  EXPECT_EQ(CursorRowOf(afterFirst), 1);
  const auto& lastMarked = Before(3);
  EXPECT_EQ(RowAttribute(lastMarked, 2), Attribute(kMarkedLine));
  EXPECT_EQ(CursorRowOf(lastMarked), -1);  // the cursor's own line shows green
  const auto& leftIt = Before(4);
  EXPECT_EQ(RowAttribute(leftIt, 2), Attribute(kMarkedLine));
  EXPECT_EQ(CursorRowOf(leftIt), 1);
  // On a marked area the mark goes and the cursor steps on.
  const auto& unmarked = Before(6);
  EXPECT_EQ(RowAttribute(unmarked, 0), Attribute(kNormalLine));
  EXPECT_EQ(CursorRowOf(unmarked), 1);
  EXPECT_EQ(RowAttribute(unmarked, 2), Attribute(kMarkedLine));
}

TEST_F(BrowserTest, MarkAllAndUnmarkAllRedrawThePageAndMarksSurvivePaging) {
  WriteMessageAreas(25);
  EXPECT_EQ(Run(Messages(), {keys::kKeypadStar, keys::kPageDown, keys::kKeypadMinus,
                             keys::kKeypadEnter, keys::kPageUp, keys::kPageDown, keys::kEsc}),
            0);
  const auto& allMarked = Before(1);
  EXPECT_EQ(CursorRowOf(allMarked), 0);
  for (int row = 1; row < PageRows(); ++row) {
    EXPECT_EQ(RowAttribute(allMarked, row), Attribute(kMarkedLine)) << row;
  }
  const auto& nextPage = Before(2);
  for (int row = 1; row < 5; ++row) {
    EXPECT_EQ(RowAttribute(nextPage, row), Attribute(kMarkedLine)) << "up to the last area " << row;
  }
  EXPECT_EQ(RowAttribute(nextPage, 5), Attribute(kNormalLine));  // a blank row
  const auto& noneMarked = Before(3);
  for (int row = 1; row < PageRows(); ++row) {
    EXPECT_EQ(RowAttribute(noneMarked, row), Attribute(kNormalLine)) << row;
  }
  // Area 21 marked on row 0, the cursor on area 22; paging back shows the mark.
  const auto& backAgain = Before(6);
  EXPECT_EQ(CursorRowOf(backAgain), 1);
  EXPECT_EQ(RowAttribute(backAgain, 0), Attribute(kMarkedLine));
}

TEST_F(BrowserTest, TypeAheadIsDroppedAfterEveryPass) {
  WriteMessageAreas(10);
  console.PushKey(keys::kDown);
  console.PushTypeAhead(keys::kDown);
  console.PushTypeAhead(keys::kDown);
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  EXPECT_EQ(CursorRowOf(console.frames.back()), 1);
}

struct NamedAreas {
  void Write() const {
    std::vector<fixtures::MessageAreaFields> areas;
    for (const std::string& name : names) areas.push_back({.name = name});
    fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(areas));
  }
  std::vector<std::string> names;
};

TEST_F(BrowserTest, KeypadDigitWithNumLockFeedsTheAutosearchAndThenMoves) {
  NamedAreas{{"Local", "Mail", "Net", "2nd line", "Zeta", "Other"}}.Write();
  const KeyStroke keypad2{0x32, 0x50};
  EXPECT_EQ(Run(Messages(), {keypad2, keys::kUp, keys::kEsc}), 0);
  // "2" found "2nd line" at index 3, then the cursor moved down to "Zeta".
  const auto& found = Before(1);
  const int row = CursorRowOf(found);
  ASSERT_GE(row, 0);
  EXPECT_EQ(NameOnRow(found, row), "Zeta");
  EXPECT_TRUE(found.cursor.visible);
  // The next key that is not typed text ends the autosearch.
  EXPECT_FALSE(Before(2).cursor.visible);
}

// The keypad's plus, minus, star and 0 are commands alone; its digits, slash and
// decimal point type into the autosearch as well as running their rows.
TEST(ListAutosearchTest, TakesEveryCharacterButTheKeypadCommands) {
  Editor editor{Messages()};
  editor.lastIndex = 5;
  editor.cursorIndex = 5;  // the last area: keypad 2 answers no row there
  const struct {
    const char* what;
    KeyStroke key;
    bool typed;
  } cases[] = {
      {"a letter", Key('m'), true},
      {"main-row plus", Key('+'), true},
      {"keypad 8, NumLock on", {'8', keys::kUp.scan}, true},
      {"keypad 2 at the last area", {'2', keys::kDown.scan}, true},
      {"keypad 5", {'5', 0x4C}, true},
      {"keypad slash", keys::kKeypadSlash, true},
      {"keypad decimal point", keys::kKeypadDecimal, true},
      {"keypad plus", keys::kKeypadPlus, false},
      {"keypad minus", keys::kKeypadMinus, false},
      {"keypad star", keys::kKeypadStar, false},
      {"keypad 0, NumLock on", keys::kKeypadIns, false},
      {"Ctrl+D", keys::kCtrlD, false},
      {"F1", keys::kF1, false},
      {"Enter", keys::kEnter, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toolkit::IsTypedText(ListCommands(), editor, c.key), c.typed) << c.what;
  }
}

TEST_F(BrowserTest, ALetterNoNameHasLeavesTheAutosearchOff) {
  NamedAreas{{"Local", "Mail", "Net"}}.Write();
  EXPECT_EQ(Run(Messages(), {Key('q'), Key('m'), keys::kEsc}), 0);
  EXPECT_FALSE(Before(1).cursor.visible);
  EXPECT_EQ(CursorRowOf(Before(1)), 0);
  // Had the Q stayed in the text, "QM" would have found nothing.
  EXPECT_TRUE(Before(2).cursor.visible);
  EXPECT_EQ(NameOnRow(Before(2), CursorRowOf(Before(2))), "Mail");
}

TEST_F(BrowserTest, EscEndsTheEditorWhileTheAutosearchIsActive) {
  NamedAreas{{"Local", "Mail", "Net"}}.Write();
  EXPECT_EQ(Run(Messages(), {Key('n'), keys::kEsc}), 0);
  EXPECT_EQ(console.PendingKeys(), 0u);
  EXPECT_EQ(console.frames.size(), 2u);
  EXPECT_TRUE(console.LastCursor().visible);
}

// Typed letters and names are compared in capitals: a-z up to "z" turn into A-Z,
// their neighbours "`" and "{" stay as they are (not "@" and "[").
TEST_F(BrowserTest, AutosearchAndSearchFoldTheWholeAlphabetAndNothingBeside) {
  NamedAreas{{"@ one", "` two", "[ three", "{ four", "zulu jazz", "Zebra", "Other"}}.Write();
  // The search offers the last text again, erased before the new one is typed.
  const auto search = [](std::vector<KeyStroke> typed, int offered = 0) {
    typed.insert(typed.begin(), static_cast<std::size_t>(offered), keys::kBackspace);
    typed.insert(typed.begin(), keys::kF4);
    typed.push_back(keys::kEnter);
    typed.push_back(keys::kHome);
    return typed;
  };
  struct FoldCase {
    std::vector<KeyStroke> keys;  // each ends with Home, before which the result shows
    std::string found;
  };
  const std::vector<FoldCase> cases = {
      {{Key('`'), keys::kHome}, "` two"},
      {{Key('{'), keys::kHome}, "{ four"},
      {{Key('z'), keys::kHome}, "zulu jazz"},
      {search({Key('z'), Key('z')}), "zulu jazz"},
      {search({Key('`')}, 2), "` two"},
      {search({Key('{')}, 1), "{ four"},
  };
  std::vector<KeyStroke> all;
  std::vector<std::size_t> results;
  for (const FoldCase& c : cases) {
    all.insert(all.end(), c.keys.begin(), c.keys.end());
    results.push_back(all.size() - 1);
  }
  all.push_back(keys::kEsc);
  EXPECT_EQ(Run(Messages(), all), 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& frame = Before(results[i]);
    EXPECT_EQ(CursorRowOf(frame), 0) << cases[i].found;
    EXPECT_EQ(NameOnRow(frame, 0), cases[i].found);
  }
}

// F4 offers its last text; Enter on it finds the next match after the cursor's area,
// going round past the last one; a text no name holds says so with the bell and
// leaves the cursor where it was.
TEST_F(BrowserTest, TheSearchRepeatedFindsTheNextMatchRoundTheEndOrSaysNotFound) {
  NamedAreas{{"Alpha", "Beta one", "Gamma", "Beta two", "Delta"}}.Write();
  const std::vector<KeyStroke> typed = {
      keys::kF4, Key('b'), Key('e'), Key('t'), Key('a'), keys::kEnter,  // from the top
      keys::kF4, keys::kEnter,                                           // the next one
      keys::kF4, keys::kEnter,                                           // round the end
      keys::kF4, keys::kBackspace, Key('x'), keys::kEnter,               // "BETX"
      keys::kEsc};
  EXPECT_EQ(Run(Messages(), typed), 0);
  EXPECT_EQ(NameOnRow(Before(6), 0), "Beta one");
  EXPECT_EQ(Before(7).TextAt(41, 12, 4), "BETA") << "the last text offered";
  EXPECT_EQ(NameOnRow(Before(8), 0), "Beta two");
  EXPECT_EQ(NameOnRow(Before(10), 0), "Beta one");
  const auto& notFound = Before(14);
  EXPECT_EQ(notFound.TextAt(1, 25, 11), " Not found ");
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_EQ(NameOnRow(notFound, 0), "Beta one");
  EXPECT_EQ(CursorRowOf(notFound), 0);
}

struct HelpCloseCase {
  std::string what;
  std::vector<KeyStroke> ignored;
  KeyStroke closing;
};

TEST_F(BrowserTest, HelpClosesOnlyOnAKeyWithACharacterAndThatKeyDoesNothingElse) {
  const std::vector<HelpCloseCase> cases = {
      {"grey down", {keys::kKeypadDown, keys::kF5, keys::kF6}, keys::kDown},
      {"esc", {keys::kKeypadInsNumLockOff}, keys::kEsc},
      {"enter", {}, keys::kEnter},
      {"keypad enter", {}, keys::kKeypadEnter},
  };
  for (const HelpCloseCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDirectory directory;
    testing::ScenarioConsole console;
    WriteMessageAreas(3);
    std::vector<KeyStroke> script = {keys::kF1};
    script.insert(script.end(), c.ignored.begin(), c.ignored.end());
    script.push_back(c.closing);
    script.push_back(keys::kEsc);
    for (KeyStroke key : script) console.PushKey(key);
    ASSERT_EQ(toolkit::RunProgram(
                  console, [&] { return EditorMain(Messages(), {Messages().launchWord}); },
                  nullptr),
              0);
    const std::size_t closingKey = 1 + c.ignored.size();
    ASSERT_EQ(console.frames.size(), closingKey + 2);
    const auto& help = console.frames[closingKey];
    EXPECT_EQ(help.TextAt(37, 3, 6), " HELP ");
    EXPECT_EQ(help.AttributeAt(4, 4), 0x2F);
    const auto& after = console.frames.back();
    EXPECT_EQ(after.TextAt(37, 3, 6), std::string(6, '\xC4'));
    EXPECT_EQ(CursorRowOf(after), 0);
    EXPECT_EQ(RowAttribute(after, 0), Attribute(kCursorLine));
  }
}

TEST_F(BrowserTest, HelpNamesTheReportFileOfTheKind) {
  fixtures::WriteBytes("FILECFG.PRO", fixtures::FileAreas(fixtures::NumberedFileAreas(2)));
  EXPECT_EQ(Run(Files(), {keys::kF1, keys::kEsc, keys::kEsc}), 0);
  const auto& help = Before(1);
  EXPECT_EQ(help.TextAt(45, 16, 33), "F6 - WRITE AREALIST (FILECFG.LST)");
  EXPECT_EQ(help.TextAt(4, 12, 25), "/    (Num) - SELECT GROUP");
  EXPECT_EQ(help.TextAt(45, 23, 28), "ESC - CANCEL / QUIT PROGRAM ");
  EXPECT_EQ(help.CharAt(2, 3), 0xDA);
  EXPECT_EQ(help.AttributeAt(2, 3), 0x2E);
}

struct QuestionCase {
  KeyStroke key;
  std::string question;
};

TEST_F(BrowserTest, QuestionRowsShowTheAreaBusyAndNoOrEscLeavesTheFileAlone) {
  const std::vector<QuestionCase> cases = {
      {keys::kBackspace, "CLEAR area ? Are you sure ?"},
      {keys::kKeypadIns, "MOVING ALL SELECTED areas ? Are you sure ?"},
      {keys::kDelete, "DELETE area ? Are you sure ?"},
      {keys::kKeypadDecimal, "DELETE ALL SELECTED areas ? Are you sure ?"},
  };
  const std::vector<std::vector<KeyStroke>> answers = {{keys::kRight, keys::kEnter}, {keys::kEsc}};
  for (const QuestionCase& c : cases) for (const std::vector<KeyStroke>& no : answers) {
    SCOPED_TRACE(c.question + (no.size() == 1 ? " Esc" : " NO"));
    testing::ScratchDirectory directory;
    testing::ScenarioConsole console;
    WriteMessageAreas(3);
    const auto before = testing::ReadFileBytes("MESSAGES.PB");
    console.PushKey(c.key);
    for (KeyStroke key : no) console.PushKey(key);
    console.PushKey(keys::kEsc);
    ASSERT_EQ(toolkit::RunProgram(
                  console, [&] { return EditorMain(Messages(), {Messages().launchWord}); },
                  nullptr),
              0);
    const auto& asking = console.frames.at(1);
    const int column = 41 - static_cast<int>(c.question.size()) / 2;
    EXPECT_EQ(asking.TextAt(column, 12, static_cast<int>(c.question.size())), c.question);
    EXPECT_EQ(RowAttribute(asking, 0), Attribute(kBusyLine));
    EXPECT_EQ(console.Beeps(), 1);
    EXPECT_EQ(CursorRowOf(console.frames.back()), 0);
    EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  }
}

TEST_F(BrowserTest, DeleteRowsNeedMoreThanOneArea) {
  WriteMessageAreas(1);
  // Had a question come up, the Esc would have gone to it.
  EXPECT_EQ(Run(Messages(), {keys::kDelete, keys::kKeypadDecimal, keys::kKeypadInsNumLockOff,
                             keys::kEsc}),
            0);
  EXPECT_EQ(console.frames.size(), 4u);
  EXPECT_EQ(console.Beeps(), 0);
}

TEST_F(BrowserTest, CommandRowsChangeTheFile) {
  WriteMessageAreas(3);
  EXPECT_EQ(Run(Messages(), {keys::kDown, keys::kDelete, keys::kEnter, keys::kEsc}), 0);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB").size(), 1000u);
  EXPECT_EQ(NameOnRow(Before(3), 1), "Area 3");
  EXPECT_EQ(CursorRowOf(Before(3)), 1);
}

TEST_F(BrowserTest, MoveModeCarriesTheAreaUntilTabOrEnter) {
  WriteMessageAreas(3);
  // Esc does not leave move mode; the capital P carries the area down.
  EXPECT_EQ(Run(Messages(), {keys::kTab, keys::kEsc, Key('P'), keys::kDown, keys::kEnter,
                             keys::kUp, keys::kEsc}),
            0);
  EXPECT_EQ(RowAttribute(Before(1), 0), Attribute(kBusyLine));
  const auto& set = Before(5);
  EXPECT_EQ(NameOnRow(set, 0), "Area 2");
  EXPECT_EQ(NameOnRow(set, 1), "Area 3");
  EXPECT_EQ(NameOnRow(set, 2), "Area 1");
  EXPECT_EQ(CursorRowOf(set), 2);
  EXPECT_EQ(CursorRowOf(console.frames.back()), 1);
}

TEST_F(BrowserTest, HomeMakesTheFirstAreaCurrentForTheCopy) {
  WriteMessageAreas(3);
  EXPECT_EQ(Run(Messages(), {keys::kEnd, keys::kHome, keys::kKeypadPlus, keys::kEsc}), 0);
  const auto areas = testing::ReadFileBytes("MESSAGES.PB");
  ASSERT_EQ(areas.size(), 2000u);
  EXPECT_EQ(std::string(areas.begin() + 504, areas.begin() + 510), "Area 1");
}

using EditorStartTest = EditorScenario;

TEST_F(EditorStartTest, RefusesAWrongLaunchWordAndTouchesNoFile) {
  const std::vector<std::vector<std::string>> wrongWords = {
      {}, {"zorma-from-zorvan"}, {Files().launchWord}, {" "}};
  for (const auto& args : wrongWords) {
    testing::ScratchDirectory directory;
    testing::ScenarioConsole console;
    std::string message;
    ASSERT_EQ(toolkit::RunProgram(console, [&] { return EditorMain(Messages(), args); },
                                  &message),
              1);  // a refusal, not a success
    EXPECT_EQ(message, "Run zorma with ZORVAN - SHELL !");
    EXPECT_EQ(toolkit::TextAt(1, 2, 33), "  Run zorma with ZORVAN - SHELL !");
    EXPECT_EQ(toolkit::AttributeAt(1, 2), 0x07);
    EXPECT_FALSE(testing::PathExists("MESSAGES.PB"));
    EXPECT_FALSE(testing::PathExists("MESSAGES.ZRV"));
    EXPECT_TRUE(console.frames.empty());
  }
}

TEST_F(EditorStartTest, TakesTheLaunchWordAsTheFirstWordOfTheCommandTail) {
  WriteMessageAreas(1);
  EXPECT_EQ(RunWith(Messages(), {Messages().launchWord + " extra"}, {keys::kEsc}), 0);
  EXPECT_EQ(message, "");
  EXPECT_EQ(console.frames.size(), 1u);
}

TEST_F(EditorStartTest, AnEmptyAreaFileGetsOneBlankArea) {
  fixtures::WriteBytes("MESSAGES.PB", {});
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  std::vector<std::uint8_t> expected(500, 0);
  expected[0] = 1;
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), expected);
  EXPECT_TRUE(testing::ReadFileBytes("MESSAGES.ZRV").empty()) << "the file as it was found";
  EXPECT_EQ(ListLine(Before(0), 0), " \xFA\xFA\xFA" "1 " + kDots70);
  EXPECT_EQ(CursorRowOf(Before(0)), 0);

  fixtures::WriteBytes("FILECFG.PRO", {});
  testing::ScenarioConsole fileConsole;
  fileConsole.PushKey(keys::kEsc);
  EXPECT_EQ(toolkit::RunProgram(
                fileConsole, [&] { return EditorMain(Files(), {Files().launchWord}); },
                nullptr),
            0);
  EXPECT_EQ(testing::ReadFileBytes("FILECFG.PRO"), std::vector<std::uint8_t>(266, 0));
  EXPECT_EQ(fileConsole.frames.at(0).TextAt(3, 4, 6), " \xFA\xFA\xFA" "0 ");
}

TEST_F(EditorStartTest, AnAreaFileShorterThanOneRecordKeepsItsBytesBehindTheBlankArea) {
  const std::vector<std::uint8_t> held = {'h', 'e', 'l', 'd', 0, 0xFF, 0x1B};
  fixtures::WriteBytes("MESSAGES.PB", held);
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  std::vector<std::uint8_t> expected(500, 0);
  expected[0] = 1;
  expected.insert(expected.end(), held.begin(), held.end());
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), expected);
  // The backup was made before the blank area went in: copied back, it is the file
  // as it was.
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), held);
}

TEST_F(EditorStartTest, OpensAtMost32768Areas) {
  auto bytes = fixtures::FileAreas(fixtures::NumberedFileAreas(1));
  bytes.resize(32768 * 266);
  fixtures::WriteBytes("FILECFG.PRO", bytes);
  EXPECT_EQ(Run(Files(), {keys::kEnd, keys::kEsc}), 0);
  EXPECT_EQ(ListLine(Before(1), 19).substr(0, 5), "32767");
  EXPECT_EQ(CursorRowOf(Before(1)), 19);

  bytes.resize(32769 * 266);
  fixtures::WriteBytes("FILECFG.PRO", bytes);
  std::remove("FILECFG.ZRV");
  testing::ScenarioConsole tooMany;
  std::string refusal;
  EXPECT_EQ(toolkit::RunProgram(
                tooMany, [&] { return EditorMain(Files(), {Files().launchWord}); }, &refusal),
            1);
  EXPECT_EQ(refusal, "FILECFG.PRO holds 32769 areas; at most 32768 can be edited.");
  EXPECT_FALSE(testing::PathExists("FILECFG.ZRV"));
  EXPECT_EQ(testing::ReadFileBytes("FILECFG.PRO").size(), bytes.size());
}

TEST_F(EditorStartTest, AMissingAreaFileStopsWithTheSystemsErrorCode) {
  EXPECT_EQ(Run(Messages(), {}), 2);
  EXPECT_EQ(message.rfind("Runtime error 2 at ", 0), 0u) << message;
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZRV"));
}

TEST_F(EditorStartTest, AnAreaFileRemovedWhileBrowsingStopsTheEditor) {
  WriteMessageAreas(3);
  console.beforeKey[1] = [] { std::remove("MESSAGES.PB"); };
  EXPECT_EQ(Run(Messages(), {keys::kDown, keys::kDown, keys::kEsc}), 2);
  EXPECT_EQ(message.rfind("Runtime error 2 at ", 0), 0u) << message;
  EXPECT_NE(message.find("MESSAGES.PB"), std::string::npos) << message;
  EXPECT_EQ(message.back(), '.');
}

}  // namespace
}  // namespace zorvan::engine
