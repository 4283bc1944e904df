/*
 * Lets the operator choose a sort key from a menu and sorts the area file by it. ChooseSortKey
 * runs the menu through a command table and returns a number that SortAreas takes, 0 meaning no
 * sort. SortAreas makes a sort pass under the progress window, lays the records out anew if the
 * key has a layout, and ends the sort. A stopped step leaves it by an exception that
 * RunOnKnownAreaFile catches, so it has to run inside that function.
 */
#include "screens/sort_menu.h"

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
#include "toolkit/screen_loop.h"

namespace zorvan::engine {

namespace {

constexpr int kMenuLeft = 29;
constexpr int kMenuRight = 50;
constexpr int kMenuTextColumn = 33;

// The sort menu: Down and Up move round the ends, Enter sorts by the key chosen, Esc
// sorts by none (0).
struct SortMenu {
  // Both references are borrowed from the caller of ChooseSortKey, so the menu's state must not
  // outlive that call.
  const AreaKind& kind;
  const std::function<void(int item)>& whileChoosing;
  int items;
  int selected = 0;
  int shown = 0;  // the item highlighted on the screen
  int chosen = 0;
};

using toolkit::Reaction;

// Only the choice changes here; DrawSelection moves the highlight when the loop redraws.
Reaction Select(SortMenu& m, int item) {
  m.selected = item;
  return Reaction::kRedraw;
}

// The remainder wraps the choice round, so there must be at least one item. With 3 items, Down
// from 2 gives 3 % 3 = 0, and Up from 0 gives (0 + 3 - 1) % 3 = 2; adding the count first keeps Up
// from going below 0. Esc closes with chosen still 0.
constexpr toolkit::Command<SortMenu> kSortMenuCommands[] = {
    {.key = toolkit::ByScan(platform::keys::kDown),
     .run = [](SortMenu& m) { return Select(m, (m.selected + 1) % m.items); },
     .keyLine = {"\x18\x19", "Choose key"}},
    {.key = toolkit::ByScan(platform::keys::kUp),
     .run = [](SortMenu& m) { return Select(m, (m.selected + m.items - 1) % m.items); }},
    {.key = toolkit::ByAscii(platform::keys::kEnter),
     .run =
         [](SortMenu& m) {
           // Items count from 0 but the result from 1, which leaves 0 free for Esc.
           m.chosen = m.selected + 1;
           return Reaction::kClose;
         },
     .keyLine = {"Enter", "Sort"}},
    {.key = toolkit::ByAscii(platform::keys::kEsc),
     .run = [](SortMenu&) { return Reaction::kClose; },
     .keyLine = {"Esc", "Cancel"}},
};

void DrawMenuText(const AreaKind& kind, int item, bool selected) {
  toolkit::WriteAt(kMenuTextColumn, kind.sortMenu.firstItemRow + item, selected ? 7 : 1,
                   selected ? 0 : 14, kind.sortKeys[static_cast<std::size_t>(item)].menuText);
}

// The old item is drawn plain before the new one is highlighted; when both are the same item, this
// order leaves it highlighted.
void DrawSelection(SortMenu& m) {
  DrawMenuText(m.kind, m.shown, false);
  DrawMenuText(m.kind, m.selected, true);
  m.shown = m.selected;
}

// Once the menu shows, and unless a key is already typed.
void WhileChoosing(SortMenu& m) {
  toolkit::UpdateScreen();
  if (!toolkit::KeyPressed()) m.whileChoosing(m.selected);
}

}  // namespace

int ChooseSortKey(const AreaKind& kind, const std::function<void(int item)>& whileChoosing) {
  const SortMenuLayout& menu = kind.sortMenu;
  const int items = static_cast<int>(kind.sortKeys.size());
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLineOf<SortMenu>(kSortMenuCommands);
  toolkit::DrawBox(1, 14, kMenuLeft, menu.top, kMenuRight, menu.bottom);
  toolkit::WriteAt(32, menu.captionRow, 1, 14, "Sorting areas by : ");
  SortMenu sortMenu{kind, whileChoosing, items};
  // Item 0 starts highlighted, matching the initial value of shown, which DrawSelection relies on
  // to clear the right line.
  for (int item = 0; item < items; ++item) DrawMenuText(kind, item, item == sortMenu.selected);
  toolkit::RunScreen(sortMenu, toolkit::ScreenLoop<SortMenu>{.keys = kSortMenuCommands,
                                                             .draw = DrawSelection,
                                                             .waiting = WhileChoosing});
  return sortMenu.chosen;
}

namespace {

SortPass SortInProgressWindow(Editor& editor, const SortKey& key, SortOrderAhead* ahead) {
  // The window lives only as long as the pass, so it is gone before SortAreas asks its question or
  // shows a notice.
  const ProgressWindow window(key.title);
  return SortByKey(editor, key, [](int done, int total) { ShowProgress(done, total); }, ahead);
}

// The question asked before a layout that loses named areas.
bool LeftOutAgreed(const SortLayout& layout, int leftOut) {
  // With nothing left out the question is skipped and counts as agreed.
  return leftOut == 0 ||
         toolkit::Confirm(std::string(layout.name) + " leaves out " + std::to_string(leftOut) +
                          (leftOut == 1 ? " named area" : " named areas") + " ! Go on ?");
}

}  // namespace

void SortAreas(Editor& editor, int key, SortOrderAhead* ahead) {
  const AreaKind& kind = *editor.kind;
  if (key < 1 || key > static_cast<int>(kind.sortKeys.size())) return;
  const SortKey& sortKey = kind.sortKeys[static_cast<std::size_t>(key - 1)];

  editor.undo.Name(sortKey.undoName);
  const SortPass pass = SortInProgressWindow(editor, sortKey, ahead);
  EndKeyIfStopped(pass.stop);
  // A pass of at most one record ends here, with no layout and no EndSort.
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
    // A refused layout only beeps and the sort is still ended below, whereas a stop has already
    // thrown in the line above.
    if (laidOut.refused) toolkit::Beep();
  }
  ShowListOutcome(editor, EndSort(editor));
  ShowCursorLine(editor);
}

}  // namespace zorvan::engine
