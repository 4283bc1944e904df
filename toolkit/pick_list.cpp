#include "toolkit/pick_list.h"

#include <algorithm>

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

  FieldResult<int> Run(int keptOnEsc) {
    DrawKeyLine(kPickListKeyLine);
    DrawBox(list_.background, kBoxForeground, list_.column, list_.row + 1,
            list_.column + list_.lineWidth, list_.row + 6);
    DrawRows();
    for (;;) {
      ReadKeyStroke();
      const KeyStroke key = LastKey();
      if (IsEnter(key)) return {current_, key};
      if (IsEsc(key)) return {keptOnEsc, {}};
      if (MovesDown(key) && current_ < list_.count - 1) Move(+1);
      if (MovesUp(key) && current_ > 0) Move(-1);
    }
  }

 private:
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

}  // namespace

FieldResult<int> RunPickList(const PickList& list, int current, int top, int keptOnEsc) {
  return OpenList(list, current, top).Run(keptOnEsc);
}

}  // namespace zorvan::toolkit
