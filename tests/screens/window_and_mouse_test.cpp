// The list in windows of other sizes, and the mouse on the list, its questions and
// the form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/browser.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "tests/screens/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;
using testing::CursorRowOf;
using testing::NameOnRow;
using Frame = testing::RecordingConsole::Frame;

// Runs the whole editor on a scripted console and compares the frames it recorded with the
// expected text, attributes and cursor rows. Each test writes a small BBS directory, queues keys,
// mouse events and resizes, and then calls RunEvents, which plays the queue to its end. Before(n)
// is the frame on screen when event n, counted from 0, is read, so the effect of event n shows in
// Before(n + 1). An event added to a script therefore shifts the index of each later frame.
// Columns and rows of the window count from 1, list rows from 0.
const AreaKind& Messages() { return msgedit::MessageAreaKind(); }

// A BBS directory with message areas "Area 1" ... "Area n".
void WriteMessageAreas(int count) {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(count);
  fixtures::WriteBbsDirectory(".", bbs);
}

// The name on the cursor line of a frame; empty when no single line has the cursor.
std::string CursorName(const Frame& frame) {
  // A negative row must not reach NameOnRow. The empty name returned instead matches no expected
  // area, so a lost cursor fails the comparison.
  const int row = CursorRowOf(frame);
  return row < 0 ? "" : NameOnRow(frame, row);
}

// In the list, area rows start at window row 4, so on an unscrolled page a click on row r means
// area r - 3: row 8 is area 5.
MouseEvent Click(int column, int row) { return {MouseAction::kPress, MouseButton::kLeft, column, row}; }
// The last member marks the press as the second of a double click. The tests send a plain Click on
// the same spot first, as a mouse would.
MouseEvent DoubleClick(int column, int row) {
  return {MouseAction::kPress, MouseButton::kLeft, column, row, true};
}
// The place is fixed at column 40, row 10. In a list of three areas that is a blank row, yet the
// wheel is still expected to leave the cursor on an area.
MouseEvent Wheel(MouseAction action) { return {action, MouseButton::kNone, 40, 10}; }

class WindowTest : public testing::EditorScenario {
 protected:
  // Runs the editor on the events pushed already, then Esc.
  int RunEvents() {
    // This Esc must be the last event and must find the list in front. A script that opens a help
    // screen, question or form has to close it with an event of its own.
    console.PushKey(keys::kEsc);
    return toolkit::RunProgram(console, [&] { return EditorMain(Messages(), {Messages().launchWord}); },
                               &message);
  }
};

// A page holds the window's rows less five: 40 rows give 35 areas, 25 rows give 20. PgDn thus puts
// area 36 on top, and End shows areas 46 to 80 with the cursor on row 34.
TEST_F(WindowTest, ATallerWindowShowsALongerPageAndTheKeysMoveByIt) {
  WriteMessageAreas(80);
  console.SetWindowSize({100, 40});
  console.PushKeys({keys::kPageDown, keys::kEnd, keys::kHome, keys::kDown});
  // The six characters are events 4 to 9, so Before(10) shows the finished search. Capitals must
  // find "Area 7", and the cursor must stop there although areas 70 to 79 begin with the same
  // text.
  for (char typed : std::string("AREA 7")) console.PushKey(testing::Key(typed));
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  EXPECT_EQ(RunEvents(), 0);

  const Frame& start = Before(0);
  EXPECT_EQ(start.image.Size(), (platform::ScreenSize{100, 40}));
  EXPECT_EQ(start.CharAt(2, 39), 0xC0) << "the frame reaches the row above the key line";
  EXPECT_EQ(start.TextAt(2, 40, 5), "1Help");
  EXPECT_EQ(NameOnRow(start, 34), "Area 35") << "35 areas a page";
  EXPECT_EQ(NameOnRow(Before(1), 0), "Area 36") << "PgDn";
  EXPECT_EQ(CursorName(Before(1)), "Area 36");
  EXPECT_EQ(CursorRowOf(Before(2)), 34) << "End";
  EXPECT_EQ(CursorName(Before(2)), "Area 80");
  EXPECT_EQ(NameOnRow(Before(3), 0), "Area 1") << "Home";
  EXPECT_EQ(CursorName(Before(3)), "Area 1");
  EXPECT_EQ(CursorName(Before(10)), "Area 7") << "autosearch";
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

TEST_F(WindowTest, AWiderWindowShowsLongNamesWhole) {
  // 70 letters and the 9 of the tail make 79 characters. The different ending shows that the name
  // is not cut short.
  const std::string name79 = std::string(70, 'N') + "TAIL ENDS";
  fixtures::BbsContents bbs;
  bbs.messageAreas = {{.number = 1, .name = name79}, {.number = 2, .name = "Short"}};
  fixtures::WriteBbsDirectory(".", bbs);
  console.SetWindowSize({110, 25});
  console.PushKey(keys::kDown);
  EXPECT_EQ(RunEvents(), 0);
  EXPECT_EQ(Before(0).TextAt(9, 4, 79), name79);
  // The sum follows the columns: the left frame at 2, six columns for the number, 81 for the name
  // field, and then the right frame at 90.
  EXPECT_EQ(Before(0).CharAt(2 + 6 + 81 + 1, 3), 0xBF) << "the frame as wide as the field";
  EXPECT_EQ(testing::RowAttribute(Before(1), 1), testing::Attribute(kCursorLine));
  EXPECT_EQ(Before(1).AttributeAt(2 + 6 + 81, 5), Before(1).AttributeAt(3, 5))
      << "the cursor line reaches the frame";
}

// The title is centred on the window's width; where 24 rows hide the key line, the
// hint to the help ends two columns before the right edge.
TEST_F(WindowTest, TheTitleRowSpansTheWindowAndPointsToTheHelpWhereTheKeyLineIsHidden) {
  WriteMessageAreas(3);
  struct WindowCase {
    platform::ScreenSize window;
    bool hint;
  };
  for (const WindowCase c : {WindowCase{{80, 24}, true}, {{132, 24}, true}, {{132, 43}, false}}) {
    SCOPED_TRACE(c.window.columns * 100 + c.window.rows);
    // Before counts from the first recorded frame, so without this the later cases would look at
    // the frames of the first window.
    console.frames.clear();
    console.SetWindowSize(c.window);
    EXPECT_EQ(RunEvents(), 0);
    std::string expected = toolkit::TitleLine(c.window.columns);
    // String positions count from 0 and columns from 1: at 80 columns position 71 is column 72, so
    // the seven characters fill columns 72 to 78 and leave 79 and 80 as they were.
    if (c.hint) expected.replace(static_cast<std::size_t>(c.window.columns) - 9, 7, "F1 Help");
    EXPECT_EQ(Before(0).TextAt(1, 1, c.window.columns), expected);
    EXPECT_EQ(Before(0).AttributeAt(c.window.columns, 1), Before(0).AttributeAt(1, 1));
  }
}

// From 120 columns the names make room for the tag, the base and the path; a base
// code without a name shows as its number, and the path ends at the frame.
TEST_F(WindowTest, AWideWindowAddsTheTagBaseAndPathColumns) {
  const std::string longPath = "C:\\" + std::string(70, 'P');
  fixtures::BbsContents bbs;
  bbs.messageAreas = {{.number = 1, .name = std::string(60, 'N'), .msgBase = 3,
                       .path = longPath, .echoTag = "A_VERY_LONG_ECHO_TAG_INDEED"},
                      {.number = 2, .name = "Odd base", .msgBase = 9}};
  fixtures::WriteBbsDirectory(".", bbs);
  console.SetWindowSize({120, 25});
  EXPECT_EQ(RunEvents(), 0);
  const Frame& shown = Before(0);
  // The widths add up to 116: 6 for the number, 40 and a space for the name, 24 and a space for
  // the tag, 11 for the base, 33 for the path. Columns 3 to 118 are filled and the frame follows
  // at 119. The literal is split before "1" because a hex escape takes every hex digit after it,
  // and \xFA1 would be one character too large.
  EXPECT_EQ(shown.TextAt(3, 4, 116), " \xFA\xFA\xFA" "1 " + std::string(40, 'N') + " " +
                                         "A_VERY_LONG_ECHO_TAG_IND JAM        " +
                                         longPath.substr(0, 33));
  EXPECT_EQ(shown.CharAt(119, 4), 0xB3) << "the frame at the window's edge";
  EXPECT_EQ(shown.TextAt(75, 5, 10), "9         ");
  EXPECT_EQ(shown.TextAt(74, 3, 6), " Base ") << "the caption in the frame";
  EXPECT_EQ(shown.TextAt(112, 24, 5), " 1/2 ");
}

TEST_F(WindowTest, AResizeRedrawsTheListWithTheCursorOnTheSameArea) {
  WriteMessageAreas(80);
  // Twenty areas fit, so 30 steps down scroll the list until area 12 is on top and area 31 is on
  // row 19.
  for (int i = 0; i < 30; ++i) console.PushKey(keys::kDown);  // area 31 on the last row
  console.PushResize({100, 40});
  console.PushResize({80, 25});
  EXPECT_EQ(RunEvents(), 0);

  EXPECT_EQ(CursorName(Before(30)), "Area 31");
  EXPECT_EQ(CursorRowOf(Before(30)), 19);
  const Frame& large = Before(31);
  EXPECT_EQ(large.image.Size(), (platform::ScreenSize{100, 40}));
  EXPECT_EQ(large.CharAt(2, 39), 0xC0);
  // The top area stays when the window grows: area 12 is still on row 0, which puts area 31 on row
  // 19 and area 46 on row 34.
  EXPECT_EQ(CursorRowOf(large), 19);
  EXPECT_EQ(NameOnRow(large, 19), "Area 31");
  EXPECT_EQ(NameOnRow(large, 34), "Area 46") << "the page goes on below";
  const Frame& back = Before(32);
  EXPECT_EQ(back.image.Size(), (platform::ScreenSize{80, 25}));
  EXPECT_EQ(back.CharAt(2, 24), 0xC0);
  EXPECT_EQ(CursorName(back), "Area 31");
}

TEST_F(WindowTest, AResizeUnderTheHelpRedrawsTheHelpAndThenTheList) {
  WriteMessageAreas(5);
  console.PushKey(keys::kF1);
  console.PushResize({90, 30});
  console.PushKey(keys::kEsc);  // closes the help
  // The Esc added here is event 3 and ends the editor; the one before it went to the help.
  // Before(3) is the list, drawn at the size it took on while hidden.
  EXPECT_EQ(RunEvents(), 0);

  const Frame& help = Before(2);
  EXPECT_EQ(help.CharAt(2, 29), 0xC0) << "the help's frame grew";
  EXPECT_NE(help.TextAt(1, 4, 80).find("THIS SCREEN"), std::string::npos);
  const Frame& list = Before(3);
  EXPECT_EQ(list.CharAt(2, 29), 0xC0);
  EXPECT_EQ(list.TextAt(2, 30, 5), "1Help");
  EXPECT_EQ(CursorName(list), "Area 1");
}

// A question draws nothing anew on a resize: its key line goes to the new last row.
TEST_F(WindowTest, AResizeUnderAQuestionKeepsItsKeyLineOnTheLastRow) {
  WriteMessageAreas(5);
  console.PushKey(keys::kDelete);
  console.PushResize({100, 40});
  console.PushKey(keys::kEsc);  // No
  EXPECT_EQ(RunEvents(), 0);
  // Taken before the resize, on row 25, to be compared with row 40 afterwards.
  const std::string keyLine = Before(1).TextAt(1, 25, 80);
  EXPECT_NE(keyLine.find("Answer"), std::string::npos) << keyLine;
  EXPECT_EQ(Before(2).image.Size(), (platform::ScreenSize{100, 40}));
  EXPECT_EQ(Before(2).TextAt(1, 40, 80), keyLine);
  EXPECT_EQ(Before(3).TextAt(2, 40, 5), "1Help");
}

TEST_F(WindowTest, AResizeWhileAnAreaIsCarriedKeepsItCarried) {
  WriteMessageAreas(5);
  console.PushKey(keys::kTab);
  console.PushResize({80, 30});
  // Down and Enter come after the resize, so area 1 can reach row 1 only if it was still carried
  // then.
  console.PushKeys({keys::kDown, keys::kEnter});
  EXPECT_EQ(RunEvents(), 0);
  const Frame& carrying = Before(2);
  EXPECT_NE(carrying.TextAt(1, 30, 80).find("Carry area"), std::string::npos);
  EXPECT_EQ(testing::RowAttribute(carrying, 0), testing::Attribute(kBusyLine));
  EXPECT_EQ(NameOnRow(Before(4), 1), "Area 1") << "carried down and set down";
}

TEST_F(WindowTest, AClickMovesTheCursorTheWheelMovesItThreeAreasAndBlankRowsTakeNothing) {
  WriteMessageAreas(30);
  console.PushMouse(Click(20, 8));                        // area 5
  console.PushMouse(Wheel(MouseAction::kWheelDown));      // area 8
  console.PushMouse(Wheel(MouseAction::kWheelUp));        // area 5
  console.PushMouse(Wheel(MouseAction::kWheelUp));        // area 2
  // Three areas up from area 2 would pass the start of the list, so the cursor stops at area 1.
  console.PushMouse(Wheel(MouseAction::kWheelUp));        // area 1: the list goes no further
  console.PushMouse(Click(1, 8));                         // beside the frame
  console.PushMouse({MouseAction::kPress, MouseButton::kRight, 20, 10});
  EXPECT_EQ(RunEvents(), 0);
  const std::vector<std::string> expected = {"Area 5", "Area 8", "Area 5", "Area 2",
                                             "Area 1", "Area 1", "Area 1"};
  for (std::size_t event = 0; event < expected.size(); ++event) {
    EXPECT_EQ(CursorName(Before(event + 1)), expected[event]) << "after event " << event;
  }
}

TEST_F(WindowTest, AClickBehindTheLastAreaAndWheelAtTheEndChangeNothing) {
  WriteMessageAreas(3);
  // Row 12 would be area 9, but the list has three, so the cursor stays on area 1.
  console.PushMouse(Click(20, 12));
  console.PushMouse(Click(20, 6));                        // area 3
  console.PushMouse(Wheel(MouseAction::kWheelDown));
  EXPECT_EQ(RunEvents(), 0);
  EXPECT_EQ(CursorName(Before(1)), "Area 1");
  EXPECT_EQ(CursorName(Before(2)), "Area 3");
  EXPECT_EQ(CursorName(Before(3)), "Area 3");
}

TEST_F(WindowTest, ADoubleClickEditsTheAreaAndAClickOnAFieldMovesIntoIt) {
  WriteMessageAreas(5);
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  console.PushMouse(Click(20, 6));
  console.PushMouse(DoubleClick(20, 6));  // the form of area 3
  // The same spot means something else now: in the list row 6 was area 3, in the form it is the
  // path, one row below the name.
  console.PushMouse(Click(20, 6));        // the path field
  console.PushMouse(Click(2, 20));        // no field: the path stays
  console.PushKey(keys::kEsc);            // the form closes unchanged
  EXPECT_EQ(RunEvents(), 0) << message;

  const Frame& form = Before(2);
  EXPECT_EQ(form.TextAt(19, 5, 6), "Area 3");
  // The shift leaves the upper four bits of the attribute, which tell the edited field from the
  // others; the lower bits are not compared.
  EXPECT_EQ(form.AttributeAt(19, 5) >> 4, 7) << "the name field is edited";
  EXPECT_EQ(Before(3).AttributeAt(19, 6) >> 4, 7) << "the path field is edited";
  EXPECT_NE(Before(3).AttributeAt(19, 5) >> 4, 7);
  EXPECT_EQ(Before(4).AttributeAt(19, 6) >> 4, 7);
  EXPECT_EQ(CursorName(Before(5)), "Area 3");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

// The edit a double click opens is named for what it is when undone.
TEST_F(WindowTest, AnAreaEditOpenedByADoubleClickIsUndoneAsAnAreaEdit) {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(5);
  for (auto& area : bbs.messageAreas) area.path = "/bbs/msg/";
  fixtures::WriteBbsDirectory(".", bbs);
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  console.PushMouse(Click(20, 6));
  console.PushMouse(DoubleClick(20, 6));
  // These are events 2 to 4: the character goes into the form, Esc asks to leave it and Enter
  // accepts. Ctrl-Z is event 5, so its message is in Before(6), before the blank is read.
  console.PushKeys({testing::Key('!'), keys::kEsc, keys::kEnter});  // saved
  console.PushKey(keys::kCtrlZ);
  console.PushKey(testing::Key(' '));
  EXPECT_EQ(RunEvents(), 0) << message;
  // The 18 characters include a blank after "edit", so a longer description of the edit would fail
  // here.
  EXPECT_EQ(Before(6).TextAt(2, 25, 18), "Undone: area edit ");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

TEST_F(WindowTest, AClickOnAQuestionsButtonAnswersWithIt) {
  WriteMessageAreas(5);
  console.PushKey(keys::kDelete);
  console.PushMouse(Click(30, 13));  // inside the box, on no button: nothing
  console.PushMouse(Click(52, 15));  // NO
  console.PushKey(keys::kDelete);
  console.PushMouse(Click(27, 15));  // YES
  EXPECT_EQ(RunEvents(), 0);
  EXPECT_NE(Before(2).TextAt(15, 12, 50).find("DELETE area"), std::string::npos)
      << "the question still open";
  EXPECT_EQ(NameOnRow(Before(3), 0), "Area 1") << "NO kept the area";
  EXPECT_EQ(NameOnRow(Before(5), 0), "Area 2") << "YES deleted it";
  // One of five records is gone after a NO and a YES; had NO deleted as well, three would be left.
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB").size(), 4 * Messages().recordSize);
}

}  // namespace
}  // namespace zorvan::engine
