#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/area_commands.h"
#include "engine/area_form.h"
#include "engine/browser.h"
#include "engine/global_editor.h"
#include "engine/groups.h"
#include "engine/search.h"
#include "engine/sort.h"
#include "engine/sort_menu.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

using platform::KeyStroke;

constexpr int kAny = -1;
using namespace platform::codes;

// One row of the key map: the key it answers (either code may be "any"), what must
// hold when the row is reached, and what it does.
struct KeyRow {
  std::string_view name;
  int ascii;
  int scan;
  bool (*condition)(const Editor& editor);
  void (*action)(Editor& editor);

  bool Answers(KeyStroke key) const {
    return (ascii == kAny || ascii == key.ascii) && (scan == kAny || scan == key.scan);
  }
};

bool CanGoDown(const Editor& e) { return e.cursorIndex < e.lastIndex; }
bool CanGoUp(const Editor& e) { return e.cursorIndex > 0; }
bool CanPageDown(const Editor& e) {
  return e.lastIndex - e.cursorIndex > (kPageRows - 1) - e.cursorRow;
}
bool CanPageUp(const Editor& e) { return e.cursorIndex >= kPageRows; }
bool MoreThanOneArea(const Editor& e) { return e.lastIndex > 0; }

// The commands that work on the cursor's area show it in the busy colours while
// they run: the question first (the command runs only on YES), then the notice.
void RunOnBusyLine(Editor& editor, const char* question, const char* notice,
                   void (*command)(Editor&)) {
  ShowBusyLine(editor);
  if (!question || toolkit::Confirm(question, true)) {
    if (notice) toolkit::ShowWaitNotice(notice);
    command(editor);
  }
  ShowCursorLine(editor);
}

void CopyCurrentArea(Editor& editor) {
  const AreaBytes source = editor.current;
  CopyArea(editor, source);
}

void SortByChosenKey(Editor& editor) { SortAreas(editor, ChooseSortKey(*editor.kind)); }

void MarkAndStepDown(Editor& editor) {
  ToggleMark(editor);
  if (CanGoDown(editor)) CursorDown(editor);
}

// What row 25 says while an area is carried.
constexpr toolkit::KeyLineEntry kMoveKeyLine[] = {
    {"\x18\x19", "Carry area"},
    {"PgUp PgDn", "Carry a page"},
    {"Tab/Enter", "Set down"},
};

// Move mode reads the character stream, so a grey key gives 0 and then its scan
// code, and the capital letters P, H, I and Q carry the area like the cursor keys.
// Only Tab or Enter set the area down; no flush happens between its keys.
void CarryArea(Editor& editor) {
  toolkit::DrawKeyLine(kMoveKeyLine);
  ShowBusyLine(editor);
  for (std::uint8_t ch = toolkit::ReadChar(); ch != kTab && ch != kEnter;
       ch = toolkit::ReadChar()) {
    if (ch == kDownScan && CanGoDown(editor)) {
      MoveAreaDown(editor);
    } else if (ch == kUpScan && CanGoUp(editor)) {
      MoveAreaUp(editor);
    } else if (ch == kPageUpScan && CanPageUp(editor)) {
      MoveAreaPageUp(editor);
    } else if (ch == kPageDownScan && CanPageDown(editor)) {
      MoveAreaPageDown(editor);
    }
  }
  DrawListKeyLine();
  ShowCursorLine(editor);
}

// The rows in the order the message-area editor tests them. Every row that the key
// of a pass answers runs, so the movement rows, which test the scan code alone, also
// move on the keypad digits with NumLock on after the autosearch has had them.
const KeyRow kKeyMap[] = {
    {"F3", kAny, 0x3D, nullptr, EditAutosearchColumn},
    {"F4", kAny, 0x3E, nullptr, SearchAreas},
    {"F1", kAny, 0x3B, nullptr, [](Editor& e) { ShowHelp(e); }},
    {"F2", kAny, 0x3C, nullptr, runGlobalEditor},
    {"F5", kAny, 0x3F, nullptr, SortByChosenKey},
    {"enter", kEnter, 0x1C, nullptr, EditArea},
    {"F6", kAny, 0x40, nullptr,
     [](Editor& e) { WriteAreaReportShowingProgress(*e.kind, e.retiredFiles); }},
    {"cursor down", kAny, 0x50, CanGoDown, CursorDown},
    {"cursor up", kAny, 0x48, CanGoUp, CursorUp},
    {"page down", kAny, 0x51, CanPageDown, PageDown},
    {"page up", kAny, 0x49, CanPageUp, PageUp},
    {"backspace", 0x08, kAny, nullptr,
     [](Editor& e) { RunOnBusyLine(e, "CLEAR area ? Are you sure ?", nullptr, ClearArea); }},
    {"keypad +", kAny, 0x4E, nullptr,
     [](Editor& e) { RunOnBusyLine(e, nullptr, "Copying Area, please wait...", CopyCurrentArea); }},
    {"insert", 0xE0, 0x52, nullptr,
     [](Editor& e) { RunOnBusyLine(e, nullptr, "Inserting area, please wait...", InsertArea); }},
    {"keypad ins", 0x30, 0x52, nullptr,
     [](Editor& e) {
       RunOnBusyLine(e, "MOVING ALL SELECTED areas ? Are you sure ?",
                     "Moving all selected areas, please wait...", MoveMarkedAreas);
     }},
    {"delete", 0xE0, 0x53, MoreThanOneArea,
     [](Editor& e) {
       RunOnBusyLine(e, "DELETE area ? Are you sure ?", "Deleting Area, please wait...",
                     DeleteArea);
     }},
    {"keypad del", 0x2C, 0x53, MoreThanOneArea,
     [](Editor& e) {
       RunOnBusyLine(e, "DELETE ALL SELECTED areas ? Are you sure ?",
                     "Deleting all selected Areas, please wait...", DeleteMarkedAreas);
     }},
    {"home", kAny, 0x47, nullptr, GoFirst},
    {"end", kAny, 0x4F, nullptr, GoLast},
    {"keypad enter", 0x0D, 0xE0, nullptr, MarkAndStepDown},
    {"keypad -", 0x2D, 0x4A, nullptr, UnmarkAll},
    {"keypad *", 0x2A, 0x37, nullptr, MarkAll},
    {"keypad /", 0x2F, 0xE0, nullptr, selectGroup},
    {"tab", kTab, kAny, nullptr, CarryArea},
    {"esc", kEsc, kAny, nullptr, [](Editor&) { toolkit::FlushKeyboard(); }},
};

// What row 25 of the list says: the keys a sysop needs most, the keypad commands by
// the Ctrl keys that every terminal sends; the help pages have all of them.
constexpr toolkit::KeyLineEntry kListKeyLine[] = {
    {"F1", "Help"},
    {"Enter", "Edit"},
    {"^T", "Mark", "KPEnter"},
    {"^D", "Copy", "KP+"},
    {"Ins", "New"},
    {"Del", "Delete"},
    {"F5", "Sort"},
    {"Esc", "Back"},
};

using KeyOrder = std::vector<const KeyRow*>;

KeyOrder::iterator RowNamed(KeyOrder& order, std::string_view name) {
  return std::find_if(order.begin(), order.end(),
                      [&](const KeyRow* row) { return row->name == name; });
}

// Takes the row out and puts it back just before (or just behind) the anchor row.
void MoveRow(KeyOrder& order, std::string_view name, std::string_view anchor, bool behind) {
  auto row = RowNamed(order, name);
  if (row == order.end()) return;
  const KeyRow* moved = *row;
  order.erase(row);
  auto at = RowNamed(order, anchor);
  order.insert(behind ? std::next(at) : at, moved);
}

// The file-area editor tests F5 and F6 after the delete rows and keypad slash before
// keypad star; no key answers two of those rows, so only the order differs.
KeyOrder KeyOrderOf(const AreaKind& kind) {
  KeyOrder order;
  for (const KeyRow& row : kKeyMap) order.push_back(&row);
  if (kind.fileAreaKeyOrder) {
    MoveRow(order, "F5", "keypad del", true);
    MoveRow(order, "F6", "F5", true);
    MoveRow(order, "keypad /", "keypad *", false);
  }
  return order;
}

// Keypad plus, minus, star and the Ins/0 key are commands, not typed text.
bool FeedsAutosearch(KeyStroke key) {
  if (key.ascii < 0x20 || key.ascii > 0x7E) return false;
  return key.scan != 0x4E && key.scan != 0x4A && key.scan != 0x37 && key.scan != 0x52;
}

// A character that finds no area is taken back; the text cursor shows while the
// typed text finds one and hides with the first key that is not typed text.
void AutosearchStep(Editor& editor, KeyStroke key) {
  if (FeedsAutosearch(key)) {
    editor.autosearchText.push_back(toolkit::UpperCased(key.ascii));
    if (!Autosearch(editor, editor.autosearchText)) {
      editor.autosearchText.pop_back();
    } else if (!editor.autosearchActive) {
      editor.autosearchActive = true;
      toolkit::ShowCursor();
    }
  } else if (editor.autosearchActive) {
    editor.autosearchActive = false;
    toolkit::HideCursor();
    editor.autosearchText.clear();
  }
}

}  // namespace

void DrawListKeyLine() { toolkit::DrawKeyLine(kListKeyLine); }

void RunBrowser(Editor& editor) {
  const KeyOrder order = KeyOrderOf(*editor.kind);
  KeyStroke key;
  do {
    // The file the last command replaced is let go once the screen shows its result.
    toolkit::UpdateScreen();
    editor.retiredFiles.ReleaseAll();
    toolkit::ReadKeyStroke();
    // Dialogs and forms read keys of their own; every row still tests this one.
    key = toolkit::LastKey();
    AutosearchStep(editor, key);
    for (const KeyRow* row : order) {
      if (row->Answers(key) && (!row->condition || row->condition(editor))) row->action(editor);
    }
    // Auto-repeat and type-ahead never pile up moves behind a slow command.
    toolkit::FlushKeyboard();
  } while (key.ascii != kEsc);
}

}  // namespace zorvan::engine
