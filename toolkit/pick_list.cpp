#include "toolkit/pick_list.h"

#include <algorithm>

#include "toolkit/commands.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {

namespace {

constexpr int kListRows = 4;
constexpr int kBoxForeground = 15;
constexpr int kLineForeground = 14;
constexpr int kHighlightBackground = 7;
constexpr int kHighlightForeground = 0;

class OpenList {
 public:
  OpenList(const PickList& list, int current, int top)
      : list_(list), current_(current), top_(top) {}

  static std::span<const Command<OpenList>> Commands();

  FieldResult<int> Run(int keptOnEsc) {
    DrawKeyLine(PickListKeyLine());
    DrawBox(list_.background, kBoxForeground, list_.column, list_.row + 1,
            list_.column + list_.lineWidth, list_.row + 6);
    DrawRows();
    for (;;) {
      const KeyStroke key = ReadKey();
      RunCommand(CommandTable<OpenList>(Commands()), *this, key);
      if (IsEnter(key)) return {current_, key};
      if (IsEsc(key)) return {keptOnEsc, {}};
    }
  }


  void Move(int step) {
    const int previous = current_;
    current_ += step;
    if (current_ < top_ || current_ >= top_ + kListRows) {
      top_ += step;
      DrawRows();
      return;
    }
    DrawItem(previous);
    DrawItem(current_);
  }

  // Rows without an item keep the box's blank interior.
  void DrawRows() {
    for (int item = top_; item < top_ + kListRows && item < list_.count; ++item) DrawItem(item);
  }

  void DrawItem(int item) {
    const bool highlighted = item == current_;
    std::string line = " " + list_.textOf(item);
    line.resize(static_cast<std::size_t>(std::max(list_.lineWidth, 0)), ' ');
    WriteGlyphsAt(list_.column + 1, list_.row + 2 + item - top_,
                  highlighted ? kHighlightBackground : list_.background,
                  highlighted ? kHighlightForeground : kLineForeground, line);
  }

  const PickList& list_;
  int current_;
  int top_;
};

// Down and Up choose, Enter takes, Esc keeps the old; the list does not wrap.
constexpr Command<OpenList> kPickListCommands[] = {
    {ByScan(platform::keys::kDown), [](OpenList& l) { l.Move(+1); }, {"\x18\x19", "Choose"},
     {}, [](const OpenList& l) { return l.current_ < l.list_.count - 1; }},
    {ByScan(platform::keys::kUp), [](OpenList& l) { l.Move(-1); }, {},
     {}, [](const OpenList& l) { return l.current_ > 0; }},
    {ByAscii(platform::keys::kEnter), [](OpenList&) {}, {"Enter", "Take"}},
    {ByAscii(platform::keys::kEsc), [](OpenList&) {}, {"Esc", "Cancel"}},
};

std::span<const Command<OpenList>> OpenList::Commands() { return kPickListCommands; }

}  // namespace

std::vector<KeyLineEntry> PickListKeyLine() { return KeyLineOf<OpenList>(kPickListCommands); }

FieldResult<int> RunPickList(const PickList& list, int current, int top, int keptOnEsc) {
  return OpenList(list, current, top).Run(keptOnEsc);
}

}  // namespace zorvan::toolkit
