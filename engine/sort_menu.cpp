/*
 * Draws the sort-key menu over the current screen, moves a bar through the kind's sort keys with
 * the arrow keys, and returns the choice as a number. The screen is pushed before the first
 * drawing and popped once Enter or Esc ends the loop.
 */
#include "engine/sort_menu.h"

#include "platform/key_stroke.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kMenuLeft = 29;
constexpr int kMenuRight = 50;
constexpr int kMenuTextColumn = 33;

constexpr toolkit::KeyLineEntry kSortMenuKeyLine[] = {
    {"\x18\x19", "Choose key"},
    {"Enter", "Sort"},
    {"Esc", "Cancel"},
};

void DrawMenuText(const AreaKind& kind, int item, bool selected) {
  toolkit::WriteAt(kMenuTextColumn, kind.sortMenu.firstItemRow + item, selected ? 7 : 1,
                   selected ? 0 : 14, kind.sortKeys[static_cast<std::size_t>(item)].menuText);
}

}  // namespace

int ChooseSortKey(const AreaKind& kind) {
  const SortMenuLayout& menu = kind.sortMenu;
  const int items = static_cast<int>(kind.sortKeys.size());
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kSortMenuKeyLine);
  toolkit::DrawBox(1, 14, kMenuLeft, menu.top, kMenuRight, menu.bottom);
  toolkit::WriteAt(32, menu.captionRow, 1, 14, "Sorting areas by : ");
  int selected = 0;
  for (int item = 0; item < items; ++item) DrawMenuText(kind, item, item == selected);
  while (true) {
    toolkit::ReadKeyStroke();
    const platform::KeyStroke key = toolkit::LastKey();
    if (key.ascii == platform::codes::kEnter || key.ascii == platform::codes::kEsc) break;
    const int previous = selected;
    if (key.scan == platform::codes::kDownScan) selected = (selected + 1) % items;
    // Adding items before the modulo keeps the index from going below 0: with three keys, Up from
    // 0 gives (0 + 3 - 1) % 3 = 2.
    if (key.scan == platform::codes::kUpScan) selected = (selected + items - 1) % items;
    // The old item is drawn first: after a key that moves nothing both are the same item, which
    // must end up highlighted.
    DrawMenuText(kind, previous, false);
    DrawMenuText(kind, selected, true);
  }
  toolkit::PopScreen();
  return toolkit::LastKey().ascii == platform::codes::kEsc ? 0 : selected + 1;
}

}  // namespace zorvan::engine
