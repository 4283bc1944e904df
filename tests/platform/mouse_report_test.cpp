/*
 * Checks how terminal mouse reports turn into mouse events that share one ordered queue with key
 * strokes. Bytes go into a KeyDecoder through Feed, and the tests drain it either with NextInput,
 * which returns keys and mouse events alike, or with Next, which returns keys and discards the
 * mouse events before them. Double clicks depend on the arrival times passed to Feed. The last
 * test expects the same split between key readers and input readers from MemoryConsole.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/memory_console.h"
#include "platform/mouse.h"

namespace zorvan::platform {
namespace {

using std::chrono::milliseconds;

// The strokes expected for the bytes a (0x61) and b (0x62), which the tests feed around mouse
// reports.
constexpr KeyStroke kA{0x61, 0x1E};
constexpr KeyStroke kB{0x62, 0x30};

MouseEvent Event(MouseAction action, MouseButton button, int column, int row) {
  return {action, button, column, row, false};
}
MouseEvent Press(int column, int row, MouseButton button = MouseButton::kLeft) {
  return Event(MouseAction::kPress, button, column, row);
}
MouseEvent Release(int column, int row, MouseButton button = MouseButton::kLeft) {
  return Event(MouseAction::kRelease, button, column, row);
}
MouseEvent Wheel(MouseAction action, int column, int row) {
  return Event(action, MouseButton::kNone, column, row);
}

// Reads until NextInput returns nothing, so a comparison with the result also catches surplus
// events and a wrong order.
std::vector<InputEvent> TakeInput(KeyDecoder& decoder) {
  std::vector<InputEvent> events;
  while (std::optional<InputEvent> event = decoder.NextInput()) events.push_back(*event);
  return events;
}

TEST(MouseReports, DecodeBetweenKeysInOneFeedAndSplitAtEveryByte) {
  struct Case {
    std::string report;
    std::optional<MouseEvent> event;  // nothing: the report is dropped whole
  };
  // In the older form each byte is 32 plus its value: in the report ending in "*% the quote is 34,
  // so button 2 (right), * is 42, so column 10, and % is 37, so row 5. The byte 0xff gives column
  // 223.
  const Case cases[] = {
      {"\x1b[<0;12;5M", Press(12, 5)},
      {"\x1b[<0;12;5m", Release(12, 5)},
      {"\x1b[<1;1;1M", Press(1, 1, MouseButton::kMiddle)},
      {"\x1b[<2;80;25M", Press(80, 25, MouseButton::kRight)},
      {"\x1b[<2;80;25m", Release(80, 25, MouseButton::kRight)},
      {"\x1b[<64;30;10M", Wheel(MouseAction::kWheelUp, 30, 10)},
      {"\x1b[<65;30;10M", Wheel(MouseAction::kWheelDown, 30, 10)},
      // Shift, Alt and Ctrl are not kept; a larger window reports cells beyond 80 x 25.
      {"\x1b[<4;3;4M", Press(3, 4)},
      {"\x1b[<24;3;4M", Press(3, 4)},
      {"\x1b[<0;200;100M", Press(200, 100)},
      // Motion, the sideways wheel, extra buttons and malformed reports give nothing.
      {"\x1b[<32;5;5M", std::nullopt},
      {"\x1b[<35;5;5M", std::nullopt},
      {"\x1b[<3;5;5m", std::nullopt},
      {"\x1b[<66;5;5M", std::nullopt},
      {"\x1b[<128;5;5M", std::nullopt},
      {"\x1b[<65;30;10m", std::nullopt},
      {"\x1b[<0;0;5M", std::nullopt},
      {"\x1b[<0;5M", std::nullopt},
      {"\x1b[<0;5;5;5M", std::nullopt},
      {"\x1b[<0;;5M", std::nullopt},
      {"\x1b[<0;99999999999;5M", std::nullopt},
      {"\x1b[<0;5;5x", std::nullopt},
      // The older form: three bytes of 32 + the value, any byte at all.
      {"\x1b[M !!", Press(1, 1)},
      {"\x1b[M\"*%", Press(10, 5, MouseButton::kRight)},
      {"\x1b[M#*%", Release(10, 5, MouseButton::kNone)},
      {"\x1b[Ma*%", Wheel(MouseAction::kWheelDown, 10, 5)},
      {std::string("\x1b[M \xff\x39", 6), Press(223, 25)},
      {"\x1b[M@!!", std::nullopt},  // motion
  };
  for (const Case& c : cases) {
    // The keys on both sides show whether a report, even a dropped one, eats a neighbouring byte
    // or leaks its own bytes as keys.
    const std::string bytes = "a" + c.report + "b";
    std::vector<InputEvent> expected{kA};
    if (c.event) expected.push_back(*c.event);
    expected.push_back(kB);
    // Split 0 feeds an empty piece and then everything at once; the later splits cut before,
    // inside and right after the report.
    for (std::size_t split = 0; split < bytes.size(); ++split) {
      // The leading escape byte is cut off to keep it out of the failure output.
      SCOPED_TRACE("report " + c.report.substr(1) + ", split after " + std::to_string(split));
      KeyDecoder decoder;
      decoder.Feed(std::string_view(bytes).substr(0, split));
      decoder.Feed(std::string_view(bytes).substr(split));
      EXPECT_EQ(TakeInput(decoder), expected);
      EXPECT_FALSE(decoder.AwaitingMore());
    }
  }
}

TEST(MouseReports, KeysPassMouseEventsOverAndAHalfReportNeverSwallowsAKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[<0;12;5M");
  EXPECT_FALSE(decoder.HasKey()) << "a mouse event is no key";
  EXPECT_TRUE(decoder.HasInput());
  // The queue now holds press, a, release, b; the two Next calls must step over both mouse events
  // and leave nothing behind.
  decoder.Feed("a\x1b[<0;12;5mb");
  EXPECT_TRUE(decoder.HasKey());
  EXPECT_EQ(decoder.Next(), kA);
  EXPECT_EQ(decoder.Next(), kB);
  EXPECT_FALSE(decoder.HasInput());

  decoder.Feed("\x1b[<0;12;5M\x1b[<0;1");
  decoder.DropKeys();
  EXPECT_FALSE(decoder.HasInput()) << "dropped with the keys";
  // The unfinished report must not survive the timeout, or the a fed next would be taken as its
  // continuation instead of a key.
  decoder.Timeout();
  decoder.Feed("a");
  EXPECT_EQ(TakeInput(decoder), std::vector<InputEvent>{kA});
}

TEST(MouseReports, ASecondLeftPressSoonOnTheSameCellIsADoubleClick) {
  struct Report {
    std::string report;
    // Counted from the start of the case, not from the previous report.
    int at;  // milliseconds
    bool doubleClick;
  };
  struct Case {
    const char* what;
    std::vector<Report> presses;
  };
  // A gap of 400 ms still counts and 401 does not. A press that comes too late begins a new pair:
  // the one at 401 is single, yet the one at 500 follows it by 99 ms and is double. A completed
  // double click is not the first half of another. A release or wheel turn in between does no
  // harm, while another button's press breaks the pair.
  const Case cases[] = {
      {"quick, same cell", {{"<0;7;9M", 0, false}, {"<0;7;9m", 60, false}, {"<0;7;9M", 400, true}}},
      {"too slow", {{"<0;7;9M", 0, false}, {"<0;7;9M", 401, false}, {"<0;7;9M", 500, true}}},
      {"other cell", {{"<0;7;9M", 0, false}, {"<0;8;9M", 100, false}, {"<0;8;9M", 200, true}}},
      {"the row below", {{"<0;7;9M", 0, false}, {"<0;7;10M", 100, false}, {"<0;7;10M", 200, true}}},
      {"a third press starts anew",
       {{"<0;7;9M", 0, false}, {"<0;7;9M", 100, true}, {"<0;7;9M", 200, false}}},
      {"right button", {{"<2;7;9M", 0, false}, {"<2;7;9M", 100, false}}},
      {"another press between", {{"<0;7;9M", 0, false}, {"<2;7;9M", 50, false}, {"<0;7;9M", 100, false}}},
      {"the wheel between", {{"<0;7;9M", 0, false}, {"<65;7;9M", 50, false}, {"<0;7;9M", 100, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    for (const Report& press : c.presses) {
      decoder.Feed("\x1b[" + press.report, milliseconds(press.at));
      const std::optional<InputEvent> event = decoder.NextInput();
      // Stops the test here, since the next line reads the event as a MouseEvent.
      ASSERT_TRUE(event && std::holds_alternative<MouseEvent>(*event)) << press.report;
      EXPECT_EQ(std::get<MouseEvent>(*event).doubleClick, press.doubleClick) << press.report;
    }
  }
  KeyDecoder untimed;
  untimed.Feed("\x1b[<0;7;9M\x1b[<0;7;9M");
  EXPECT_EQ(TakeInput(untimed), (std::vector<InputEvent>{Press(7, 9), Press(7, 9)}))
      << "without arrival times nothing is a double click";
}

TEST(MouseReports, TheTestConsoleDeliversMouseEventsOnlyToThoseWhoReadThem) {
  MemoryConsole console;
  console.PushMouse(Press(3, 4));
  EXPECT_FALSE(console.KeyWaiting());
  console.PushKey(kA);
  console.PushMouse(Release(3, 4));
  console.PushKey(kB);
  // ReadKey discards the press queued ahead of kA, so the next ReadInput returns the release.
  EXPECT_EQ(console.ReadKey(), kA);
  EXPECT_EQ(console.ReadInput(), InputEvent(Release(3, 4)));
  EXPECT_EQ(console.ReadKey(), kB);
}

}  // namespace
}  // namespace zorvan::platform
