/*
 * Runs a drop-down list in a frame: it keeps a highlighted item and the first visible one,
 * repaints as they change, and turns the closing event into a result. RunPickList builds an
 * OpenList for one call; Run draws the frame and rows, then leaves control to RunScreen, which
 * matches events against the key and mouse tables. Their handlers change the list through Move and
 * Highlight. The box goes straight into the current screen and stays there on return, so saving
 * and restoring what lies beneath is the caller's part.
 */
#include "toolkit/pick_list.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "toolkit/commands.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace zorvan::toolkit {

namespace {

// With 20 items a 30-row screen gives min(20, 4 + 30 - 25) = 9 rows; with 3 items it still gives
// 4.
constexpr int kLeastListRows = 4;
constexpr int kBoxForeground = 15;
constexpr int kLineForeground = 14;
constexpr int kHighlightBackground = 7;
constexpr int kHighlightForeground = 0;

class OpenList {
 public:
  // A taller screen shows more items, as many more as it has rows.
  OpenList(const PickList& list, int current, int top)
      : list_(list), current_(current), top_(top),
        rows_(std::max(kLeastListRows,
                       std::min(list.count, kLeastListRows + ScreenRows() - platform::kScreenRows))) {}

  static std::span<const Command<OpenList>> Commands();
  static std::span<const MouseCommand<OpenList>> MouseCommands();

  FieldResult<int> Run(int keptOnEsc) {
    DrawKeyLine(PickListKeyLine());
    DrawBox(list_.background, kBoxForeground, list_.column, list_.row + 1,
            list_.column + list_.lineWidth, list_.row + 2 + rows_);
    DrawRows();
    const platform::InputEvent closing =
        RunScreen(*this, ScreenLoop<OpenList>{.keys = Commands(), .mouse = MouseCommands()});
    // A double click is the mouse event that closes the list, and Highlight has already made its
    // item current, so the caller gets the same result as for Enter.
    if (std::holds_alternative<platform::MouseEvent>(closing)) return {current_, platform::keys::kEnter};
    const KeyStroke key = std::get<KeyStroke>(closing);
    if (IsEnter(key)) return {current_, key};
    return {keptOnEsc, {}};
  }

  // The item on a row of the box; none off its lines and on its empty rows.
  std::optional<int> ItemAt(const platform::MouseEvent& m) const {
    // With row 5 and top_ 3, a click on screen row 8 gives 3 + 8 - 7 = item 4.
    const int item = top_ + m.row - (list_.row + 2);
    if (m.row < list_.row + 2 || m.row >= list_.row + 2 + rows_ || item >= list_.count) {
      return std::nullopt;
    }
    if (m.column <= list_.column || m.column > list_.column + list_.lineWidth) return std::nullopt;
    return item;
  }

  // The item must be in view, as top_ stays put. current_ changes before the drawing because
  // DrawItem compares with it to choose the colours.
  void Highlight(int item) {
    const int previous = current_;
    current_ = item;
    DrawItem(previous);
    DrawItem(current_);
  }


  // Nothing is checked here: the conditions in the command tables keep current_ within the list.
  // With four rows, top_ 0 and item 3 highlighted, a step down makes current_ 4 and top_ 1, and
  // the visible lines all shift, hence the full redraw.
  void Move(int step) {
    const int previous = current_;
    current_ += step;
    if (current_ < top_ || current_ >= top_ + rows_) {
      top_ += step;
      DrawRows();
      return;
    }
    DrawItem(previous);
    DrawItem(current_);
  }

  // Rows without an item keep the box's blank interior.
  void DrawRows() {
    for (int item = top_; item < top_ + rows_ && item < list_.count; ++item) DrawItem(item);
  }

  void DrawItem(int item) {
    const bool highlighted = item == current_;
    std::string line = " " + list_.textOf(item);
    // Cuts or pads to the full width, so the highlight spans the line and a longer text drawn
    // there before is covered.
    line.resize(static_cast<std::size_t>(std::max(list_.lineWidth, 0)), ' ');
    WriteGlyphsAt(list_.column + 1, list_.row + 2 + item - top_,
                  highlighted ? kHighlightBackground : list_.background,
                  highlighted ? kHighlightForeground : kLineForeground, line);
  }

  const PickList& list_;
  int current_;
  int top_;
  int rows_;
};

// Down and Up choose, Enter takes, Esc keeps the old; the list does not wrap.
constexpr Command<OpenList> kPickListCommands[] = {
    {.key = ByScan(platform::keys::kDown),
     .run = [](OpenList& l) { l.Move(+1); },
     .keyLine = {"\x18\x19", "Choose"},
     .applies = [](const OpenList& l) { return l.current_ < l.list_.count - 1; }},
    {.key = ByScan(platform::keys::kUp),
     .run = [](OpenList& l) { l.Move(-1); },
     .applies = [](const OpenList& l) { return l.current_ > 0; }},
    {.key = ByAscii(platform::keys::kEnter),
     .run = [](OpenList&) { return Reaction::kClose; },
     .keyLine = {"Enter", "Take"}},
    {.key = ByAscii(platform::keys::kEsc),
     .run = [](OpenList&) { return Reaction::kClose; },
     .keyLine = {"Esc", "Cancel"}},
};

std::span<const Command<OpenList>> OpenList::Commands() { return kPickListCommands; }

bool CanMove(const OpenList& l, int step) {
  return step > 0 ? l.current_ < l.list_.count - 1 : l.current_ > 0;
}

// A click highlights the item, a double click takes it as Enter does; the wheel
// moves the highlight an item a notch.
constexpr MouseCommand<OpenList> kPickListMouseCommands[] = {
    {.answers =
         [](const OpenList& l, const platform::MouseEvent& m) {
           return mouse_tests::LeftPress(m) && l.ItemAt(m).has_value();
         },
     .run =
         [](OpenList& l, const platform::MouseEvent& m) {
           // Holds a value because the answers condition has tested the same event against the
           // same list.
           l.Highlight(*l.ItemAt(m));
           return m.doubleClick ? Reaction::kClose : Reaction::kStay;
         }},
    {.answers =
         [](const OpenList& l, const platform::MouseEvent& m) {
           return mouse_tests::Wheel(m) && CanMove(l, mouse_tests::WheelStep(m));
         },
     .run = [](OpenList& l, const platform::MouseEvent& m) { l.Move(mouse_tests::WheelStep(m)); }},
};

std::span<const MouseCommand<OpenList>> OpenList::MouseCommands() { return kPickListMouseCommands; }

}  // namespace

// Built from the command table itself; the entry on Down shows both arrows, so Up has none.
std::vector<KeyLineEntry> PickListKeyLine() { return KeyLineOf<OpenList>(kPickListCommands); }

FieldResult<int> RunPickList(const PickList& list, int current, int top, int keptOnEsc) {
  return OpenList(list, current, top).Run(keptOnEsc);
}

}  // namespace zorvan::toolkit
