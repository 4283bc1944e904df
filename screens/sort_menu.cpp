#include "screens/sort_menu.h"

#include <cctype>
#include <string>

#include "model/sort.h"
#include "platform/key_stroke.h"
#include "screens/browser.h"
#include "screens/outside_change.h"
#include "screens/progress.h"
#include "toolkit/dialogs.h"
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

namespace {

// What undo calls a sort: the key as its progress title names it ("sort by name").
std::string UndoNameOf(const SortKey& key) {
  const std::size_t from = key.title.find("by ");
  const std::size_t to = key.title.find(',');
  if (from == std::string::npos || to == std::string::npos || to < from) return "sort";
  std::string name = key.title.substr(from + 3, to - from - 3);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "sort by " + name;
}

// The question asked before a layout that loses named areas.
bool LeftOutAgreed(const SortLayout& layout, int leftOut) {
  return leftOut == 0 ||
         toolkit::Confirm(std::string(layout.name) + " leaves out " + std::to_string(leftOut) +
                          (leftOut == 1 ? " named area" : " named areas") + " ! Go on ?");
}

}  // namespace

void SortAreas(Editor& editor, int key) {
  const AreaKind& kind = *editor.kind;
  if (key < 1 || key > static_cast<int>(kind.sortKeys.size())) return;
  const SortKey& sortKey = kind.sortKeys[static_cast<std::size_t>(key - 1)];

  editor.undo.Name(UndoNameOf(sortKey));
  toolkit::PushScreen();
  ShowProgressWindow(sortKey.title);
  const SortPass pass =
      SortByKey(editor, sortKey, [](int done, int total) { ShowProgress(done, total); });
  toolkit::PopScreen();
  EndKeyIfStopped(pass.stop);
  if (pass.count <= 1) return;

  if (sortKey.layout) {
    // Stopped at the question, the file is as it was: nothing has been written yet.
    if (!LeftOutAgreed(*sortKey.layout, pass.namedAreasLeftOut)) {
      ShowCursorLine(editor);
      return;
    }
    toolkit::ShowWaitNotice(sortKey.layout->waitNotice);
    const ListOutcome laidOut = LayOutSorted(editor, *sortKey.layout, pass);
    EndKeyIfStopped(laidOut.stop);
    if (laidOut.refused) toolkit::Beep();
  }
  ShowListOutcome(editor, EndSort(editor));
  ShowCursorLine(editor);
}

}  // namespace zorvan::engine
