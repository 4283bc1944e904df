/*
 * Checks how a screen described as tables of key and mouse rows is run: RunScreen reads a key,
 * lets the matching row change the state, and acts on the reaction returned. The ending rows come
 * after the screen's own rows for the same key. Further tests cover overlays, which must restore
 * the screen when left by an error, and the repaint key, which is handled below the screens.
 */
#include "toolkit/screen_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/toolkit/toolkit_console.h"

namespace zorvan::toolkit {
namespace {

namespace keys = platform::keys;
using testing::Key;

// A counter whose rows use each form a row can take.
struct Tally {
  int value = 0;
  // Counts the calls of the loop's draw function, so a test can tell a redraw from a row that
  // merely changed the state.
  int drawn = 0;
  KeyStroke typed;
  bool full = false;
};

// An action that returns nothing keeps the screen open without drawing; one that returns a
// Reaction decides for itself. An action may also take the key as a second parameter, and the last
// entry of a row is a condition on the state that must hold for the row to apply.
constexpr Command<Tally> kTallyRows[] = {
    {ByScan(keys::kUp), [](Tally& t) { ++t.value; }},
    {ByScan(keys::kDown), [](Tally& t) {
       --t.value;
       return Reaction::kRedraw;
     }},
    {ByAscii(keys::kEsc), [](Tally&) { return Reaction::kClose; }},
    {AnyCharacter(keys::kLetterA), [](Tally& t, KeyStroke key) { t.typed = key; }, {}, {},
     [](const Tally& t) { return !t.full; }},
};

// Enter ends the tally once its own row has had the key, and so does keypad 2, after
// the Down row has counted it.
constexpr Command<Tally> kTallyEnds[] = {
    {ByAscii(keys::kEnter), [](Tally&) { return Reaction::kClose; }},
    {{keys::kDown, [](KeyStroke, KeyStroke p) { return p.ascii == '2'; }},
     [](Tally&) { return Reaction::kClose; }},
};

constexpr ScreenLoop<Tally> kTallyLoop{
    .keys = kTallyRows, .ends = kTallyEnds, .draw = [](Tally& t) { ++t.drawn; }};

class ScreenLoopTest : public testing::ToolkitTest {};

TEST_F(ScreenLoopTest, ActsOnWhatTheRowReturnsAndGivesItTheKey) {
  struct Case {
    const char* what;
    std::vector<KeyStroke> keys;
    int value;
    int drawn;
    KeyStroke typed;
    KeyStroke closing;
  };
  // Enter reaches the character row first, so typed holds it, and then the ending row closes.
  // Keypad 2 likewise lowers the value to -1, but the close overrides its redraw and drawn stays
  // 0. F9 is no character and leaves the x in place. The first case also shows that RunScreen does
  // not draw on entry.
  const Case cases[] = {
      {"a plain row stays, Esc closes", {keys::kUp, keys::kUp, keys::kEsc}, 2, 0, {}, keys::kEsc},
      {"a redraw draws the state", {keys::kDown, keys::kEsc}, -1, 1, {}, keys::kEsc},
      {"the row receives its key", {Key('x'), keys::kF9, keys::kEsc}, 0, 0, Key('x'), keys::kEsc},
      {"an end row closes once the screen's row has had the key", {keys::kUp, keys::kEnter}, 1, 0,
       keys::kEnter, keys::kEnter},
      {"a closing row's own reaction wins over the redraw", {{'2', keys::kDown.scan}}, -1, 0, {},
       {'2', keys::kDown.scan}},
  };
  for (const Case& c : cases) {
    // The queue is shared by the cases, so each script must be used up by its closing key or the
    // rest would run into the next case.
    PushKeys(c.keys);
    Tally tally;
    const KeyStroke closing = ClosingKey(RunScreen(tally, kTallyLoop));
    EXPECT_EQ(tally.value, c.value) << c.what;
    EXPECT_EQ(tally.drawn, c.drawn) << c.what;
    EXPECT_EQ(tally.typed, c.typed) << c.what;
    EXPECT_EQ(closing, c.closing) << c.what;
  }
}

TEST_F(ScreenLoopTest, MouseRowsTakeTheMouseAndAScreenWithoutThemPassesItOver) {
  static constexpr MouseCommand<Tally> kClicks[] = {
      {[](const Tally&, const platform::MouseEvent& m) { return mouse_tests::LeftPress(m); },
       [](Tally& t, const platform::MouseEvent& m) { t.value = m.column; }},
  };
  const platform::MouseEvent click{.action = platform::MouseAction::kPress,
                                   .button = platform::MouseButton::kLeft,
                                   .column = 7,
                                   .row = 3};
  // A copy, because the shared loop is constant and the second half of the test adds mouse rows.
  ScreenLoop<Tally> loop = kTallyLoop;
  Tally keysOnly;
  console.PushMouse(click);
  console.PushKey(keys::kEsc);
  RunScreen(keysOnly, loop);
  // The click came before Esc in the queue and was read without any effect; with the rows in place
  // the same click stores its column, 7.
  EXPECT_EQ(keysOnly.value, 0);

  loop.mouse = kClicks;
  Tally clicked;
  console.PushMouse(click);
  console.PushKey(keys::kEsc);
  RunScreen(clicked, loop);
  EXPECT_EQ(clicked.value, 7);
}

// An error inside an overlay puts back the screen beneath, as a return does.
TEST_F(ScreenLoopTest, AnOverlayClosesOnEveryWayOut) {
  WriteAt(1, 1, 0, 7, "beneath");
  try {
    // The braces of the try block bound its life: the throw destroys it before the handler runs,
    // so the screen is back by the time the checks are made.
    const Overlay overlay;
    ClearScreen();
    WriteAt(1, 1, 0, 7, "over it");
    throw std::runtime_error("fault");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(TextAt(1, 1, 7), "beneath");
  EXPECT_EQ(ScreenStackDepth(), 0);
}

// Ctrl+L repaints wherever a key is read, typed ahead too, and no screen sees it:
// the tally would take it as a character.
TEST_F(ScreenLoopTest, CtrlLRepaintsOnEveryScreenAndReachesNone) {
  // Each part below adds one repaint to a running count, hence 1, 2 and 3.
  PushKeys({keys::kCtrlL, keys::kEsc});
  Tally tally;
  RunScreen(tally, kTallyLoop);
  EXPECT_EQ(tally.typed, KeyStroke{});
  EXPECT_EQ(console.Repaints(), 1);

  // The repaint key does not count as "any key": the wait goes on until the x, which leaves the
  // queue empty.
  PushKeys({keys::kCtrlL, Key('x')});
  WaitForAnyKey();
  EXPECT_EQ(console.PendingKeys(), 0u);
  EXPECT_EQ(console.Repaints(), 2);

  // Flushing throws the y away, but the repaint asked for before it is still carried out.
  console.PushTypeAhead(keys::kCtrlL);
  console.PushTypeAhead(Key('y'));
  FlushKeyboard();
  EXPECT_EQ(console.PendingKeys(), 0u);
  EXPECT_EQ(console.Repaints(), 3);
}

}  // namespace
}  // namespace zorvan::toolkit
