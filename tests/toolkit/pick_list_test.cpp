/*
 * Runs the pick list on a console of a chosen size and checks which rows it draws, what is
 * highlighted and which item it returns. Keys and mouse events are queued before the list starts,
 * since it returns only when an item is taken or the list is left. Frame n is again the screen
 * after n events.
 */
#include "toolkit/pick_list.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/toolkit_console.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {
namespace {

namespace keys = platform::keys;
using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;

constexpr int kHighlight = 0x70;

class PickListTest : public testing::ToolkitTest {
 protected:
  // Ten items "Item 0" ... from (10, 5): the box from row 6, the items from row 7.
  FieldResult<int> Pick(platform::ScreenSize window, int count = 10) {
    console.SetWindowSize(window);
    AttachConsole(console);
    // The item texts are made on demand from their index, so the text found on a row tells which
    // item stands there.
    const PickList list{10, 5, 12, 1, count, [](int item) { return "Item " + std::to_string(item); }};
    return RunPickList(list, 0, 0, 0);
  }
  std::string ItemOnRow(std::size_t frame, int row) {
    return console.frames.at(frame).TextAt(12, row, 6);
  }
};

// At 25 rows the box holds four items. The five extra rows make nine, so Item 8 is on row 7 + 8 =
// 15 and the lower border moves to row 16.
TEST_F(PickListTest, ATallerScreenShowsMoreItemsInALongerBox) {
  console.PushKey(keys::kEsc);
  Pick({80, 30});
  EXPECT_EQ(ItemOnRow(0, 15), "Item 8") << "4 items and 5 for the rows gained";
  EXPECT_EQ(console.frames[0].CharAt(10, 16), 0xC0);
  EXPECT_EQ(ItemOnRow(0, 16), std::string("\xC4\xC4\xC4\xC4\xC4\xC4"));
}

TEST_F(PickListTest, TheWheelMovesTheHighlightAndADoubleClickTakesTheItem) {
  console.PushMouse({MouseAction::kWheelDown, MouseButton::kNone, 12, 8});
  console.PushMouse({MouseAction::kWheelUp, MouseButton::kNone, 12, 8});
  console.PushMouse({MouseAction::kWheelUp, MouseButton::kNone, 12, 8});  // no item above
  console.PushMouse({MouseAction::kPress, MouseButton::kLeft, 12, 9});   // item 2
  console.PushMouse({MouseAction::kPress, MouseButton::kLeft, 12, 30});  // off the list
  // The last field marks a double click. This one event both moves from item 2 to item 3 on row 10
  // and takes it, reported as if Enter had been pressed.
  console.PushMouse({MouseAction::kPress, MouseButton::kLeft, 12, 10, true});
  const FieldResult<int> picked = Pick({80, 25});
  EXPECT_EQ(console.frames.at(1).AttributeAt(12, 8), kHighlight);
  EXPECT_EQ(console.frames.at(2).AttributeAt(12, 7), kHighlight);
  // The second wheel-up finds the first item highlighted already and must leave it so, neither
  // wrapping round nor ending the list.
  EXPECT_EQ(console.frames.at(3).AttributeAt(12, 7), kHighlight);
  EXPECT_EQ(console.frames.at(4).AttributeAt(12, 9), kHighlight);
  EXPECT_EQ(console.frames.at(5).AttributeAt(12, 9), kHighlight);
  EXPECT_EQ(picked.value, 3);
  EXPECT_EQ(picked.key, keys::kEnter);
}

// A list shorter than the box leaves empty rows under its items; a click there
// highlights nothing, and Enter takes the item highlighted before.
TEST_F(PickListTest, AClickOnAnEmptyRowOfAShortListChoosesNothing) {
  console.PushMouse({MouseAction::kPress, MouseButton::kLeft, 12, 8});   // item 1
  console.PushMouse({MouseAction::kPress, MouseButton::kLeft, 12, 10});  // below the last item
  console.PushKey(keys::kEnter);
  const FieldResult<int> picked = Pick({80, 25}, 2);
  EXPECT_EQ(console.frames.at(2).AttributeAt(12, 8), kHighlight);
  // Items 0 and 1 fill rows 7 and 8; row 10 lies inside the box but has no item behind it.
  EXPECT_NE(console.frames.at(2).AttributeAt(12, 10), kHighlight);
  EXPECT_EQ(picked.value, 1);
}

}  // namespace
}  // namespace zorvan::toolkit
