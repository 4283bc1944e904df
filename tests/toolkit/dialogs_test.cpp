/*
 * Drives the two-button dialogs with keys and clicks queued beforehand on a test console. A dialog
 * reads the queue until something answers it, so a test queues the input first, calls the dialog,
 * and then looks at the answer, the input left unread, the recorded frames and the screen as it
 * stands. The frames show a dialog while it was open, which matters for Confirm, as it puts the
 * old screen back before it returns.
 */
#include "toolkit/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/toolkit_console.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {
namespace {

using platform::KeyStroke;
using testing::Repeat;
using testing::ToolkitTest;
namespace keys = platform::keys;

using DialogsTest = ToolkitTest;

// An attribute holds the background in its high four bits and the foreground in the low four.
constexpr std::uint8_t kHighlighted = 0x20;  // black on green

struct ChoiceCase {
  const char* name;
  std::vector<KeyStroke> keys;
  bool first;
};

TEST_F(DialogsTest, EnterEndsAChoiceAndTakesTheHighlightedButton) {
  // Character 0 with Left's scan code: the keypad key with NumLock off, which must work like the
  // grey one.
  const KeyStroke keypadLeft{0x00, 0x4B};
  // Tab switches between the buttons, while Left and Right stop at the ends: Right twice stays on
  // the second button. Each list ends in an Enter, because here Esc does not end the choice.
  const ChoiceCase cases[] = {
      {"Enter at once", {keys::kEnter}, true},
      {"Tab", {keys::kTab, keys::kEnter}, false},
      {"Tab twice", {keys::kTab, keys::kTab, keys::kEnter}, true},
      {"Left after Tab", {keys::kTab, keys::kLeft, keys::kEnter}, true},
      {"keypad Left after Tab", {keys::kTab, keypadLeft, keys::kEnter}, true},
      {"Right twice", {keys::kRight, keys::kRight, keys::kEnter}, false},
      {"Right then Left", {keys::kRight, keys::kLeft, keys::kEnter}, true},
      {"Esc does nothing", {keys::kEsc, keys::kEsc, keys::kEnter}, true},
      {"Esc after Tab", {keys::kTab, keys::kEsc, keys::kEnter}, false},
      {"other keys", {keys::kTab, keys::kDown, keys::kF1, testing::Key('y'), keys::kEnter}, false},
      {"keypad Enter", {keys::kKeypadEnter}, true},
      {"keypad Enter after Right", {keys::kRight, keys::kKeypadEnter}, false},
  };
  for (const ChoiceCase& c : cases) {
    PushKeys(c.keys);
    EXPECT_EQ(TwoButtonChoice(kSaveCancelButtons), c.first) << c.name;
    // A key left over would be read by the next case and spoil its answer.
    EXPECT_EQ(console.PendingKeys(), 0U) << c.name;
  }
}

TEST_F(DialogsTest, EachChoiceHighlightsItsStateAndLeavesItsDrawing) {
  for (const TwoButtonInstance& buttons :
       {kYesNoButtons, kSaveCancelButtons, kStartCancelButtons}) {
    const auto other =
        static_cast<std::uint8_t>(buttons.otherBackground << 4 | buttons.otherForeground);
    const int firstLength = static_cast<int>(buttons.first.size());
    const int secondLength = static_cast<int>(buttons.second.size());
    PushKeys({keys::kTab, keys::kEnter});
    TwoButtonChoice(buttons);

    // The last frame is the one after Tab, so the one before it shows the dialog as it opened,
    // with the first button highlighted.
    const auto& opened = console.frames.at(console.frames.size() - 2);
    EXPECT_EQ(opened.TextAt(buttons.firstColumn, buttons.row, firstLength), buttons.first);
    EXPECT_EQ(opened.AttributeAt(buttons.firstColumn, buttons.row), kHighlighted);
    EXPECT_EQ(opened.AttributeAt(buttons.secondColumn, buttons.row), other);

    // Read from the screen after the return: the choice leaves its buttons standing. The last cell
    // of each is checked here and the first cell above, so a highlight that covers only part of a
    // button is noticed.
    EXPECT_EQ(TextAt(buttons.secondColumn, buttons.row, secondLength), buttons.second);
    EXPECT_EQ(AttributeAt(buttons.firstColumn + firstLength - 1, buttons.row), other);
    EXPECT_EQ(AttributeAt(buttons.secondColumn + secondLength - 1, buttons.row), kHighlighted);
  }
}

TEST_F(DialogsTest, ConfirmCentresItsQuestionInARedBoxAndPutsTheScreenBack) {
  // The column is 41 less half the length, rounded down: 41 - 13 = 28 for 27 characters and 41 -
  // 21 = 20 for 42. An odd spare cell thus falls on the left.
  const struct {
    int length;
    int column;
  } cases[] = {{27, 28}, {42, 20}};
  for (const auto& c : cases) {
    // The box takes rows 10 to 17. The filling reaches one row further on both sides, so that
    // anything drawn outside the box or not put back shows.
    for (int row = 9; row <= 18; ++row) WriteAt(1, row, 0, 7, Repeat('x', 80));
    // Five characters from column 5 leave the cursor at column 10 of row 3, where it must be again
    // after the dialog.
    WriteAt(5, 3, 1, 14, "below");
    const platform::ScreenImage before = ScreenImageNow();
    const std::string question = Repeat('Q', c.length);
    PushKeys({keys::kEnter});
    EXPECT_TRUE(Confirm(question));

    const auto& asked = console.frames.back();
    EXPECT_EQ(asked.TextAt(c.column - 1, 12, c.length + 2), " " + question + " ") << c.length;
    EXPECT_EQ(asked.AttributeAt(c.column, 12), 0x4F);
    // The x at either end proves that the frame stops at columns 15 and 66. The bytes are the
    // line-drawing characters of code page 437.
    EXPECT_EQ(asked.TextAt(14, 10, 54), "x\xDA" + Repeat('\xC4', 50) + "\xBFx");
    EXPECT_EQ(asked.TextAt(14, 17, 54), "x\xC0" + Repeat('\xC4', 50) + "\xD9x");
    EXPECT_EQ(asked.TextAt(25, 15, 9), "- Y E S -");
    EXPECT_EQ(asked.TextAt(50, 15, 7), "- N O -");

    EXPECT_EQ(ScreenImageNow(), before);
    EXPECT_EQ(CursorColumn(), 10);
    EXPECT_EQ(CursorRow(), 3);
    // The screen saved for the box has been taken off the stack again; one left there would add up
    // from case to case.
    EXPECT_EQ(ScreenStackDepth(), 0);
  }
}

TEST_F(DialogsTest, ConfirmAnswersNoOnTheSecondButtonAndOnEsc) {
  // Unlike the bare two-button choice, Confirm ends on Esc, and the answer is No even with YES
  // highlighted.
  const struct {
    const char* name;
    Highlighted highlighted;
    std::vector<KeyStroke> keys;
    bool yes;
  } cases[] = {
      {"Tab", Highlighted::kYes, {keys::kTab, keys::kEnter}, false},
      {"Esc", Highlighted::kYes, {keys::kEsc}, false},
      {"Esc after Left", Highlighted::kYes, {keys::kTab, keys::kLeft, keys::kEsc}, false},
      {"Enter on NO", Highlighted::kNo, {keys::kEnter}, false},
      {"Left then Enter from NO", Highlighted::kNo, {keys::kLeft, keys::kEnter}, true},
  };
  for (const auto& c : cases) {
    PushKeys(c.keys);
    EXPECT_EQ(Confirm("Delete this area ?", true, c.highlighted), c.yes) << c.name;
    EXPECT_EQ(console.PendingKeys(), 0U) << c.name;
    EXPECT_EQ(ScreenStackDepth(), 0) << c.name;
  }
}

// A click answers only on a button's own cells: YES covers columns 25 to 33, NO 50 to
// 56. A click that answers leaves the Enter behind it unread.
TEST_F(DialogsTest, AClickAnswersOnlyOnTheCellsOfAButton) {
  const struct {
    int column;
    bool answers;
    bool yes;
  } cases[] = {
      {24, false, false}, {25, true, true},   {33, true, true},   {34, false, false},
      {49, false, false}, {50, true, false},  {56, true, false},  {57, false, false},
      {58, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    console.PushMouse({platform::MouseAction::kPress, platform::MouseButton::kLeft, c.column, 15});
    PushKeys({keys::kEnter});
    // Opened on NO, so that the Enter after a missed click answers No.
    EXPECT_EQ(Confirm("Delete this area ?", true, Highlighted::kNo), c.yes);
    // The answer alone cannot tell a click on NO from a miss, since both give No. The Enter still
    // waiting shows that the click answered.
    EXPECT_EQ(console.PendingKeys(), c.answers ? 1U : 0U);
    while (console.PendingKeys() > 0) console.ReadInput();
  }
}

TEST_F(DialogsTest, ConfirmOpensOnTheHighlightedButtonAndCentresEachLine) {
  PushKeys({keys::kEnter});
  // The line break splits the question, and each line is centred by its own length: 18 characters
  // start at column 32, 6 at column 38.
  Confirm("First line of two.\nSure ?", true, Highlighted::kNo);
  const auto& asked = console.frames.back();
  EXPECT_EQ(asked.TextAt(32, 12, 18), "First line of two.");
  EXPECT_EQ(asked.TextAt(38, 13, 6), "Sure ?");
  EXPECT_EQ(asked.AttributeAt(50, 15), kHighlighted);
  EXPECT_NE(asked.AttributeAt(25, 15), kHighlighted);
}

TEST_F(DialogsTest, ConfirmBeepsOnceUnlessTheLauncherAsks) {
  PushKeys({keys::kEnter});
  Confirm("Delete this area ?");
  EXPECT_EQ(console.Beeps(), 1);
  PushKeys({keys::kEnter});
  Confirm("Quit ?", false);
  // The count runs on from the first question, so 1 means that the second was silent.
  EXPECT_EQ(console.Beeps(), 1);
}

TEST_F(DialogsTest, SaveQuestionFrameDrawsBoxAndTextWithoutSavingOrBeeping) {
  // Draws the same box as Confirm but saves no screen, so the stack stays empty and nothing is
  // there to be put back.
  DrawSaveQuestionFrame();
  EXPECT_EQ(TextAt(15, 10, 52), "\xDA" + Repeat('\xC4', 50) + "\xBF");
  EXPECT_EQ(TextAt(15, 17, 52), "\xC0" + Repeat('\xC4', 50) + "\xD9");
  EXPECT_EQ(TextAt(28, 12, 26), " Changes have been made ! ");
  EXPECT_EQ(AttributeAt(29, 12), 0x4F);
  EXPECT_EQ(ScreenStackDepth(), 0);
  EXPECT_EQ(console.Beeps(), 0);
}

}  // namespace
}  // namespace zorvan::toolkit
