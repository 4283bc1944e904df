#include "screens/sort_menu.h"

#include "platform/key_stroke.h"
#include "toolkit/commands.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kMenuLeft = 29;
constexpr int kMenuRight = 50;
constexpr int kMenuTextColumn = 33;

// The sort menu: Down and Up move round the ends, Enter sorts by the key chosen, Esc
// sorts by none (0).
struct SortMenu {
  int items;
  int selected = 0;
  bool done = false;
  int chosen = 0;
};

constexpr toolkit::Command<SortMenu> kSortMenuCommands[] = {
    {toolkit::ByScan(platform::keys::kDown),
     [](SortMenu& m) { m.selected = (m.selected + 1) % m.items; },
     {"\x18\x19", "Choose key"}},
    {toolkit::ByScan(platform::keys::kUp),
     [](SortMenu& m) { m.selected = (m.selected + m.items - 1) % m.items; }},
    {toolkit::ByAscii(platform::keys::kEnter),
     [](SortMenu& m) {
       m.chosen = m.selected + 1;
       m.done = true;
     },
     {"Enter", "Sort"}},
    {toolkit::ByAscii(platform::keys::kEsc), [](SortMenu& m) { m.done = true; }, {"Esc", "Cancel"}},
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
  toolkit::DrawKeyLineOf<SortMenu>(kSortMenuCommands);
  toolkit::DrawBox(1, 14, kMenuLeft, menu.top, kMenuRight, menu.bottom);
  toolkit::WriteAt(32, menu.captionRow, 1, 14, "Sorting areas by : ");
  SortMenu sortMenu{items};
  for (int item = 0; item < items; ++item) DrawMenuText(kind, item, item == sortMenu.selected);
  while (!sortMenu.done) {
    const int previous = sortMenu.selected;
    if (!toolkit::RunCommand<SortMenu>(kSortMenuCommands, sortMenu, toolkit::ReadKey())) continue;
    DrawMenuText(kind, previous, false);
    DrawMenuText(kind, sortMenu.selected, true);
  }
  toolkit::PopScreen();
  return sortMenu.chosen;
}

}  // namespace zorvan::engine
