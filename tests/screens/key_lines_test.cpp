/*
 * Runs the whole editor on scripted keys and compares row 25, the key line, and the two help pages
 * with their expected texts. It also checks that the Ctrl letters do the work of the keypad keys,
 * and that moving the cursor sends nothing for the key line. A run needs its files on disk and its
 * keys queued beforehand, and the script has to end with the key that leaves the editor. Frames
 * are taken as keys are read, so frame n, or Before(n), is the screen after the first n keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/browser.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "platform/renderer.h"
#include "tests/screens/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::RecordingConsole;

// Being a free function, it can be called from the lambdas without captures that are handed to
// RunProgram.
const AreaKind& Messages() { return msgedit::MessageAreaKind(); }

const std::string kListLine =
    " 1Help 2Global 3Column 4Search 5Sort 6Report 7Check ^Z Undo Enter Edit Esc Back";

// Row 25 of a frame, trailing blanks cut.
std::string KeyLineOf(const RecordingConsole::Frame& frame) {
  std::string line = frame.TextAt(1, 25, 80);
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
  // erased and the result is empty.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The constructor writes the files, so they are in place before a test body starts the editor.
class KeyLinesTest : public testing::EditorScenario {
 protected:
  KeyLinesTest() {
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(30);
    // The board notice case below depends on this 0: leaving the board field of the first area has
    // to raise the warning.
    bbs.messageAreas[0].msgBase = 0;  // a Hudson area without a board number
    bbs.fileAreas = fixtures::NumberedFileAreas(3);
    // The group prompt and group list cases need a group file to read.
    bbs.messageGroups = {"Fido", "Local"};
    fixtures::WriteBbsDirectory(".", bbs);
  }
};

// Every function key of the list, Enter and Esc, the same in every terminal; the file
// areas' list says the same.
TEST_F(KeyLinesTest, TheListNamesEveryFunctionKeyEnterAndEsc) {
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  EXPECT_EQ(KeyLineOf(Before(0)), kListLine);

  // A second console for a second run, this time on the file areas and with the keypad told apart.
  // Its single Esc leaves the editor, so frame 0 is the list.
  testing::ScenarioConsole kitty;
  kitty.SetTellsKeypadApart(true);
  kitty.PushKey(keys::kEsc);
  toolkit::RunProgram(kitty, [] { return EditorMain(fileedit::FileAreaKind(),
                                                    {fileedit::FileAreaKind().launchWord}); },
                      nullptr);
  EXPECT_EQ(KeyLineOf(kitty.frames.at(0)), kListLine);
}

// One screen to visit: opening leads from the list to it, and closing leads back again.
struct ScreenLineCase {
  const char* screen;
  std::vector<KeyStroke> opening;  // the last of them opens the screen
  // Has to end on the list, because the test adds a single Esc that must leave the editor.
  std::vector<KeyStroke> closing;
  std::string line;
};

// Each screen shows its own line while it reads keys; the list's comes back after it.
TEST_F(KeyLinesTest, EveryScreenThatReadsKeysShowsItsLineAndTheListsLineComesBack) {
  // The second help page shows how a case runs. Its script is F1, PgDn, Esc and the added Esc,
  // four keys and so four frames. Frame 2, after the two opening keys, has to show the page's
  // line, and frame 3, after the closing Esc, the list's line.
  const std::vector<ScreenLineCase> cases = {
      {"move mode", {keys::kTab}, {keys::kTab},
       " \x18\x19 Carry area  PgUp PgDn Carry a page  Tab/Enter Set down"},
      {"help", {keys::kF1}, {keys::kEsc}, " PgDn Keypad and Ctrl keys  Esc Close"},
      {"second help page", {keys::kF1, keys::kPageDown}, {keys::kEsc},
       " PgUp First page  Esc Close"},
      {"sort menu", {keys::kF5}, {keys::kEsc}, " \x18\x19 Choose key  Enter Sort  Esc Cancel"},
      {"search prompt", {keys::kF4}, {keys::kEsc},
       " Enter Search  Esc Cancel  \x1B\x1A Move  BkSp Del Erase"},
      {"column prompt", {keys::kF3}, {keys::kEsc},
       " 0-9 Column  BkSp Erase  Enter Save  Esc Don't save"},
      {"group prompt", {keys::kKeypadSlash}, {keys::kEsc}, " Enter Choose group  Esc Cancel"},
      {"group list", {keys::kKeypadSlash, keys::kEnter}, {keys::kEsc},
       " \x18\x19 Choose  Enter Take  Esc Cancel"},
      {"question", {keys::kDelete}, {keys::kEsc}, " \x1B\x1A Tab Choose  Enter Answer  Esc No"},
      {"form", {keys::kEnter}, {keys::kEsc},
       " \x1B\x1A Move  BkSp Del Erase  \x18\x19 Next field  Esc End form"},
      {"board notice",
       {keys::kEnter, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown,
        keys::kDown, keys::kEnter},
       {keys::kEnter, keys::kEsc, keys::kEnter},  // a board of 0 warns on every way out
       " Enter/Esc Back to the form"},
      {"global editor", {keys::kF2}, {keys::kEsc},
       " \x18\x19 Parameter  Enter Edit it  Tab Group  Esc Back"},
      {"global dialog", {keys::kF2, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter},
       {keys::kEsc, keys::kEsc}, " 0-9 Digits  BkSp Erase  Enter \x18\x19 Go on  Esc Cancel"},
      {"start question",
       {keys::kF2, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter,
        testing::Key('3'), keys::kEnter},
       {keys::kTab, keys::kEnter, keys::kEsc}, " \x1B\x1A Tab Choose  Enter Answer"},
      {"save question", {keys::kEnter, testing::Key('x'), keys::kEsc}, {keys::kTab, keys::kEnter},
       " \x1B\x1A Tab Choose  Enter Answer"},
  };
  for (const ScreenLineCase& c : cases) {
    SCOPED_TRACE(c.screen);
    // A new console for each case starts its frames at 0. The directory is shared by all the
    // cases, so whatever one of them saved would be there for the next.
    testing::ScenarioConsole console;
    std::vector<KeyStroke> script = c.opening;
    script.insert(script.end(), c.closing.begin(), c.closing.end());
    script.push_back(keys::kEsc);
    for (KeyStroke key : script) console.PushKey(key);
    ASSERT_EQ(toolkit::RunProgram(
                  console, [] { return EditorMain(Messages(), {Messages().launchWord}); },
                  nullptr),
              0);
    // One frame per key proves that the script was read to its end. With a different count the
    // frame numbers used below would point at the wrong screens, so the test stops here.
    ASSERT_EQ(console.frames.size(), script.size());
    EXPECT_EQ(KeyLineOf(console.frames.at(c.opening.size())), c.line);
    // The last frame was taken before the added Esc was read, so it shows the list after the
    // screen has closed.
    EXPECT_EQ(KeyLineOf(console.frames.back()), kListLine);
  }
}

// The page keys stop at the last page, while F1 goes back and forth between the two. The first Esc
// closes the help from the first page, and the second one leaves the editor.
TEST_F(KeyLinesTest, PageKeysTurnTheHelpPagesAndEscClosesEither) {
  EXPECT_EQ(Run(Messages(), {keys::kF1, keys::kPageDown, keys::kPageDown, keys::kPageUp,
                             keys::kF1, keys::kF1, keys::kEsc, keys::kEsc}),
            0);
  // 22 columns are the exact width of the second page's title with its blanks. On the first page
  // the same stretch holds the shorter title and part of the border, so it is kept as a whole for
  // comparing.
  const auto title = [&](std::size_t key) { return Before(key).TextAt(30, 3, 22); };
  const std::string firstPage = Before(1).TextAt(30, 3, 22);
  EXPECT_EQ(Before(1).TextAt(37, 3, 6), " HELP ");
  EXPECT_EQ(title(2), " KEYPAD AND CTRL KEYS ");  // PgDn
  EXPECT_EQ(title(3), " KEYPAD AND CTRL KEYS ");  // PgDn again stays
  EXPECT_EQ(title(4), firstPage);                 // PgUp
  EXPECT_EQ(title(5), " KEYPAD AND CTRL KEYS ");  // F1
  EXPECT_EQ(title(6), firstPage);                 // F1 again
  EXPECT_EQ(Before(7).TextAt(30, 3, 22), std::string(22, '\xC4'));  // Esc: the list
  // The page keys pressed in the help must not have moved the cursor of the list behind it.
  EXPECT_EQ(testing::CursorRowOf(Before(7)), 0);

  const auto& ctrlKeys = Before(2);
  EXPECT_EQ(ctrlKeys.TextAt(4, 7, 34), "+    (Num)    Ctrl+D     COPY AREA");
  EXPECT_EQ(ctrlKeys.TextAt(4, 14, 36), "Insert        Ctrl+N     INSERT AREA");
  EXPECT_EQ(ctrlKeys.AttributeAt(4, 7), 0x2F);
  // The first 26 characters are enough to tell this sentence from the one shown when the terminal
  // does tell the keypad apart; they part after "THIS TERMINAL".
  EXPECT_EQ(ctrlKeys.TextAt(4, 23, 26), "THIS TERMINAL DOES NOT TEL");
}

// Each command's help line on its own row, in the order the operator reads them, and
// each Ctrl letter named once beside the keypad key it stands for.
TEST_F(KeyLinesTest, EveryHelpLineStandsOnItsRow) {
  EXPECT_EQ(Run(Messages(), {keys::kF1, keys::kPageDown, keys::kEsc, keys::kEsc}), 0);
  // Cuts trailing blanks, so a row must hold the expected text and nothing after it within the
  // width. The reference that erase returns is copied into the lambda's result before line goes
  // out of scope.
  const auto text = [&](std::size_t key, int row, int width) {
    std::string line = Before(key).TextAt(4, row, width);
    return line.erase(line.find_last_not_of(' ') + 1);
  };
  const std::vector<std::string> firstPage = {
      "CursorUp   - AREA UP",           "CursorDown - AREA DOWN",
      "Enter      - EDIT AREA",         "+    (Num) - COPY AREA",
      "Enter(Num) - (DE)SELECT AREA",   "*    (Num) - SELECT ALL AREAS",
      "/    (Num) - SELECT GROUP",   "-    (Num) - DESELECT ALL SEL. AREAS",
      "0/Ins(Num) - MOVE ALL SEL. AREAS", "./Del(Num) - DELETE ALL SEL. AREAS",
      "PageUp     - SCREEN UP",         "PageDown   - SCREEN DOWN",
      "Home       - GOTO FIRST AREA",   "End        - GOTO LAST AREA",
      "Tab        - (DE)SELECT AREA FOR MOVING", "Insert     - INSERT AREA",
      "Delete     - DELETE AREA",       "Backspace  - CLEAR AREA",
  };
  // The 18 lines fill rows 6 to 23 of frame 1, the first page.
  for (std::size_t line = 0; line < firstPage.size(); ++line) {
    EXPECT_EQ(text(1, 6 + static_cast<int>(line), 41), firstPage[line]);
  }
  const std::vector<std::string> keypadPage = {
      "+    (Num)    Ctrl+D     COPY AREA",
      "Enter(Num)    Ctrl+T     (DE)SELECT AREA",
      "*    (Num)    Ctrl+E     SELECT ALL AREAS",
      "/    (Num)    Ctrl+G     SELECT GROUP",
      "-    (Num)    Ctrl+U     DESELECT ALL SEL. AREAS",
      "0/Ins(Num)    Ctrl+O     MOVE ALL SEL. AREAS     (NumLock on)",
      "./Del(Num)    Ctrl+X     DELETE ALL SEL. AREAS   (NumLock on)",
      "Insert        Ctrl+N     INSERT AREA",
  };
  // The eight lines stand on rows 7 to 14 of frame 2, taken after PgDn.
  for (std::size_t line = 0; line < keypadPage.size(); ++line) {
    EXPECT_EQ(text(2, 7 + static_cast<int>(line), 74), keypadPage[line]);
  }
}

// A terminal that does not tell the keypad apart sends the Ctrl letters: each does what
// its keypad key does, to the screen and to the file.
TEST(CtrlStandIns, EachDoesWhatItsKeypadKeyDoes) {
  struct Case {
    KeyStroke ctrl;
    KeyStroke keypad;
    std::vector<KeyStroke> before;  // keys that set the scene
  };
  // Commands that work on selected areas get keypad Enter, the key that selects, pressed first.
  // Without that, two runs in which nothing happened would match and prove nothing.
  const Case cases[] = {
      {keys::kCtrlD, keys::kKeypadPlus, {}},
      {keys::kCtrlT, keys::kKeypadEnter, {}},
      {keys::kCtrlE, keys::kKeypadStar, {}},
      {keys::kCtrlU, keys::kKeypadMinus, {keys::kKeypadEnter, keys::kKeypadEnter}},
      {keys::kCtrlO, keys::kKeypadIns, {keys::kKeypadEnter, keys::kDown}},
      {keys::kCtrlX, keys::kKeypadDecimal, {keys::kKeypadEnter, keys::kKeypadEnter}},
      {keys::kCtrlN, keys::kInsert, {}},
  };
  // The screen after the key and the file after the run.
  const auto run = [](const std::vector<KeyStroke>& before, KeyStroke key) {
    testing::ScratchDirectory directory;
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(10);
    fixtures::WriteBbsDirectory(".", bbs);
    testing::ScenarioConsole console;
    for (KeyStroke typed : before) console.PushKey(typed);
    console.PushKeys({key, keys::kEnter, keys::kEsc, keys::kEsc});
    EXPECT_EQ(toolkit::RunProgram(
                  console, [] { return EditorMain(Messages(), {Messages().launchWord}); }, nullptr),
              0);
    // The tested key has index before.size(), so the next frame is the first to show its effect:
    // frame 1 with no keys before it, frame 3 with two. The file is read here because the
    // directory object is destroyed on return.
    return std::pair{console.frames.at(before.size() + 1).image, testing::ReadFileBytes("MESSAGES.PB")};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Ctrl+") + platform::CtrlLetterOf(c.ctrl));
    const auto [ctrlScreen, ctrlFile] = run(c.before, c.ctrl);
    const auto [keypadScreen, keypadFile] = run(c.before, c.keypad);
    // Compared as a plain truth value, so a failure does not print two whole screen images.
    EXPECT_TRUE(ctrlScreen == keypadScreen);
    EXPECT_EQ(ctrlFile, keypadFile);
  }
}

TEST_F(KeyLinesTest, TheSecondHelpPageSaysWhenThisTerminalTellsTheKeypadApart) {
  // Has to be set before Run, as the editor asks the console while it is running.
  console.SetTellsKeypadApart(true);
  EXPECT_EQ(Run(Messages(), {keys::kF1, keys::kPageDown, keys::kEsc, keys::kEsc}), 0);
  EXPECT_EQ(Before(2).TextAt(4, 23, 42), "THIS TERMINAL TELLS THE KEYPAD KEYS APART.");
}

// Row 25 replaced, attributes kept, by other characters.
platform::ScreenImage WithOtherRow25(platform::ScreenImage image) {
  for (int column = 1; column <= platform::kScreenColumns; ++column) {
    // A cell takes two bytes, the character and then its attribute, and 24 rows lie above this
    // one. With 80 columns the characters of row 25 are at the even offsets from 24 * 80 * 2 =
    // 3840 to 3998.
    image[static_cast<std::size_t>((24 * platform::kScreenColumns + column - 1) * 2)] = 'x';
  }
  return image;
}

// The bytes that bring a terminal showing one image to the next.
std::string BytesFromTo(const platform::ScreenImage& from, const platform::ScreenImage& to,
                        platform::CursorView cursor) {
  platform::Renderer renderer;
  renderer.Render(from, cursor);
  return renderer.Render(to, cursor);
}

// Whatever row 25 holds, the bytes of a cursor move stay the same: none of them is
// for the key line.
TEST_F(KeyLinesTest, ACursorMoveInTheListSendsNoByteForTheKeyLine) {
  EXPECT_EQ(Run(Messages(), {keys::kDown, keys::kEsc}), 0);
  const auto& before = Before(0);
  const auto& after = Before(1);
  ASSERT_EQ(KeyLineOf(after), kListLine);
  // The comparison below rests on this: row 25 is the same before and after the move, so a
  // renderer that sends changes only has nothing to send for it.
  ASSERT_EQ(after.TextAt(1, 25, 80), before.TextAt(1, 25, 80));
  const std::string move = BytesFromTo(before.image, after.image, after.cursor);
  // Two empty strings would be equal too, so the move must send something for the comparison to
  // mean anything.
  EXPECT_FALSE(move.empty());
  // Both images get the same x's in row 25. If the renderer sent that row in spite of no change,
  // the x's would appear here in place of the key line and the bytes would differ.
  EXPECT_EQ(BytesFromTo(WithOtherRow25(before.image), WithOtherRow25(after.image), after.cursor),
            move);
}

}  // namespace
}  // namespace zorvan::engine
