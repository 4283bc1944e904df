#include <cstdint>
#include <span>
#include <variant>

#include "model/area_commands.h"
#include "model/area_file_watch.h"
#include "screens/area_check_list.h"
#include "screens/area_form.h"
#include "screens/browser.h"
#include "screens/outside_change.h"
#include "screens/global_editor.h"
#include "screens/groups.h"
#include "screens/progress.h"
#include "screens/search.h"
#include "model/sort.h"
#include "screens/sort_menu.h"
#include "screens/undo_command.h"
#include "toolkit/commands.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_editors.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

using platform::KeyStroke;
using toolkit::AsCharacter;
using toolkit::ByAscii;
using toolkit::ByScan;
using toolkit::Exactly;
namespace keys = platform::keys;

bool CanGoDown(const Editor& e) { return e.cursorIndex < e.lastIndex; }
bool CanGoUp(const Editor& e) { return e.cursorIndex > 0; }
bool CanPageDown(const Editor& e) {
  return e.lastIndex - e.cursorIndex > (PageRows() - 1) - e.cursorRow;
}
bool CanPageUp(const Editor& e) { return e.cursorIndex >= PageRows(); }
bool MoreThanOneArea(const Editor& e) { return e.lastIndex > 0; }

// The commands that work on the cursor's area show it in the busy colours while
// they run: the question first (the command runs only on YES), then the notice.
void RunOnBusyLine(Editor& editor, const char* question, const char* notice,
                   ListOutcome (*command)(Editor&)) {
  ShowBusyLine(editor);
  if (!question || toolkit::Confirm(question, true)) {
    if (notice) toolkit::ShowWaitNotice(notice);
    ShowListOutcome(editor, command(editor));
  }
  ShowCursorLine(editor);
}

// Names the change a command is about to make, for undo to say what it undid.
void RunNamed(Editor& editor, const char* what, void (*command)(Editor&)) {
  editor.undo.Name(what);
  command(editor);
}

// A form save that makes a new error says so on row 25, and saves all the same.
void EditAreaNotingErrors(Editor& editor) {
  const std::vector<AreaFinding> before = CheckEditorAreas(editor);
  RunNamed(editor, "area edit", EditArea);
  NoteNewErrors(editor, before);
}

ListOutcome CopyCurrentArea(Editor& editor) {
  const AreaBytes source = editor.current;
  return CopyArea(editor, source);
}

void SortByChosenKey(Editor& editor) { SortAreas(editor, ChooseSortKey(*editor.kind)); }

void MarkAndStepDown(Editor& editor) {
  ToggleMark(editor);
  if (CanGoDown(editor)) CursorDown(editor);
}

// While an area is carried: the editor, and whether Tab or Enter set it down.
struct Carry {
  Editor& editor;
  bool setDown = false;
};

bool CarryCanGoDown(const Carry& c) { return CanGoDown(c.editor); }
bool CarryCanGoUp(const Carry& c) { return CanGoUp(c.editor); }
bool CarryCanPageDown(const Carry& c) { return CanPageDown(c.editor); }
bool CarryCanPageUp(const Carry& c) { return CanPageUp(c.editor); }

// Move mode reads keys as the character stream gives them, so a grey key is 0 and
// then its scan code, and the capital letters P, H, I and Q carry the area like the
// cursor keys. Only Tab or Enter set the area down; no flush happens between keys.
const toolkit::Command<Carry> kCarryCommands[] = {
    {AsCharacter(keys::kDown), [](Carry& c) { ShowListOutcome(c.editor, MoveAreaDown(c.editor)); }, {"\x18\x19", "Carry area"},
     {}, CarryCanGoDown},
    {AsCharacter(keys::kUp), [](Carry& c) { ShowListOutcome(c.editor, MoveAreaUp(c.editor)); }, {}, {}, CarryCanGoUp},
    {AsCharacter(keys::kPageUp), [](Carry& c) { ShowListOutcome(c.editor, MoveAreaPageUp(c.editor)); },
     {"PgUp PgDn", "Carry a page"}, {}, CarryCanPageUp},
    {AsCharacter(keys::kPageDown), [](Carry& c) { ShowListOutcome(c.editor, MoveAreaPageDown(c.editor)); }, {}, {},
     CarryCanPageDown},
    {AsCharacter(keys::kTab), [](Carry& c) { c.setDown = true; }, {"Tab/Enter", "Set down"}},
    {AsCharacter(keys::kEnter), [](Carry& c) { c.setDown = true; }},
};

void ShowCarrying(Editor& editor) {
  toolkit::DrawKeyLineOf<Carry>(kCarryCommands);
  ShowBusyLine(editor);
}

void CarryArea(Editor& editor) {
  editor.undo.Name("move area");
  const toolkit::RedrawOnResize redraw([&editor] {
    RedrawBrowser(editor);
    ShowCarrying(editor);
  });
  ShowCarrying(editor);
  Carry carry{editor};
  while (!carry.setDown) {
    toolkit::RunCommand<Carry>(kCarryCommands, carry, toolkit::ReadKey());
  }
  DrawListKeyLine();
  ShowCursorLine(editor);
}

void ClearCurrentArea(Editor& e) {
  e.undo.Name("clear area");
  RunOnBusyLine(e, "CLEAR area ? Are you sure ?", nullptr, ClearArea);
}
void CopyAreaCommand(Editor& e) {
  e.undo.Name("copy area");
  RunOnBusyLine(e, nullptr, "Copying Area, please wait...", CopyCurrentArea);
}
void InsertAreaCommand(Editor& e) {
  e.undo.Name("insert area");
  RunOnBusyLine(e, nullptr, "Inserting area, please wait...", InsertArea);
}
void MoveMarkedCommand(Editor& e) {
  e.undo.Name("move selected areas");
  RunOnBusyLine(e, "MOVING ALL SELECTED areas ? Are you sure ?",
                "Moving all selected areas, please wait...", MoveMarkedAreas);
}
void DeleteAreaCommand(Editor& e) {
  e.undo.Name("delete area");
  RunOnBusyLine(e, "DELETE area ? Are you sure ?", "Deleting Area, please wait...", DeleteArea);
}
void DeleteMarkedCommand(Editor& e) {
  e.undo.Name("delete selected areas");
  RunOnBusyLine(e, "DELETE ALL SELECTED areas ? Are you sure ?",
                "Deleting all selected Areas, please wait...", DeleteMarkedAreas);
}

// The list's commands. Row 25 names the function keys, Enter and Esc; the help pages
// name every key, the keypad ones with the Ctrl letters that every terminal sends.
// The movement rows test the scan code alone, so they also move on the keypad digits
// with NumLock on after the autosearch has had them.
const ListCommand kListCommands[] = {
    {ByScan(keys::kF1), [](Editor& e) { ShowHelp(e); }, {"F1", "Help", "1"}, {}, nullptr,
     {4, 4, "F1", "THIS SCREEN"}},
    {ByScan(keys::kF2), [](Editor& e) { RunNamed(e, "global edit", runGlobalEditor); },
     {"F2", "Global", "2"}, {}, nullptr,
     {45, 4, "F2", "EDIT GLOBAL "}},
    {ByScan(keys::kF3), EditAutosearchColumn, {"F3", "Column", "3"}, {}, nullptr,
     {45, 10, "F3", "FIRST COLUMN FOR AUTOSEARCH"}},
    {ByScan(keys::kF4), SearchAreas, {"F4", "Search", "4"}, {}, nullptr,
     {45, 12, "F4", "ENTER SEARCH CRITERIA"}},
    {ByScan(keys::kF5), SortByChosenKey, {"F5", "Sort", "5"}, {}, nullptr,
     {45, 14, "F5", "SORT AREAS"}},
    {ByScan(keys::kF6), [](Editor& e) { WriteAreaReportShowingProgress(*e.kind, e.retiredFiles); },
     {"F6", "Report", "6"}, {}, nullptr, {45, 16, "F6", "WRITE AREALIST ({report})"}},
    {ByScan(keys::kF7), ShowAreaChecks, {"F7", "Check", "7"}, {}, nullptr,
     {45, 20, "F7", "CHECK AREAS"}},
    {Exactly(keys::kCtrlZ), UndoLastChange, {"^Z", "Undo"}, {}, nullptr,
     {45, 18, "Ctrl+Z", "UNDO LAST CHANGE"}},
    {Exactly(keys::kEnter), EditAreaNotingErrors, {"Enter", "Edit"}, {}, nullptr,
     {4, 8, "Enter     ", "EDIT AREA"}},
    {ByScan(keys::kDown), CursorDown, {}, {}, CanGoDown, {4, 7, "CursorDown", "AREA DOWN"}},
    {ByScan(keys::kUp), CursorUp, {}, {}, CanGoUp, {4, 6, "CursorUp  ", "AREA UP"}},
    {ByScan(keys::kPageDown), PageDown, {}, {}, CanPageDown, {4, 17, "PageDown  ", "SCREEN DOWN"}},
    {ByScan(keys::kPageUp), PageUp, {}, {}, CanPageUp, {4, 16, "PageUp    ", "SCREEN UP"}},
    {ByScan(keys::kHome), GoFirst, {}, {}, nullptr, {4, 18, "Home      ", "GOTO FIRST AREA"}},
    {ByScan(keys::kEnd), GoLast, {}, {}, nullptr, {4, 19, "End       ", "GOTO LAST AREA"}},
    {ByAscii(keys::kBackspace), ClearCurrentArea, {}, {}, nullptr,
     {4, 23, "Backspace ", "CLEAR AREA"}},
    {ByScan(keys::kKeypadPlus), CopyAreaCommand, {}, keys::kCtrlD, nullptr,
     {4, 9, "+    (Num)", "COPY AREA"}, {4, 7, "+    (Num)"}},
    {Exactly(keys::kKeypadEnter), MarkAndStepDown, {}, keys::kCtrlT, nullptr,
     {4, 10, "Enter(Num)", "(DE)SELECT AREA"}, {4, 8, "Enter(Num)"}},
    {Exactly(keys::kKeypadStar), MarkAll, {}, keys::kCtrlE, nullptr,
     {4, 11, "*    (Num)", "SELECT ALL AREAS"}, {4, 9, "*    (Num)"}},
    {Exactly(keys::kKeypadSlash), selectGroup, {}, keys::kCtrlG, nullptr,
     {4, 12, "/    (Num)", "SELECT GROUP"}, {4, 10, "/    (Num)"}},
    {Exactly(keys::kKeypadMinus), UnmarkAll, {}, keys::kCtrlU, nullptr,
     {4, 13, "-    (Num)", "DESELECT ALL SEL. AREAS"}, {4, 11, "-    (Num)"}},
    {Exactly(keys::kKeypadIns), MoveMarkedCommand, {}, keys::kCtrlO, nullptr,
     {4, 14, "0/Ins(Num)", "MOVE ALL SEL. AREAS"}, {4, 12, "0/Ins(Num)", "(NumLock on)"}},
    {Exactly(keys::kKeypadDecimal), DeleteMarkedCommand, {}, keys::kCtrlX, MoreThanOneArea,
     {4, 15, "./Del(Num)", "DELETE ALL SEL. AREAS"}, {4, 13, "./Del(Num)", "(NumLock on)"}},
    {Exactly(keys::kInsert), InsertAreaCommand, {}, keys::kCtrlN, nullptr,
     {4, 21, "Insert    ", "INSERT AREA"}, {4, 14, "Insert"}},
    {Exactly(keys::kDelete), DeleteAreaCommand, {}, {}, MoreThanOneArea,
     {4, 22, "Delete    ", "DELETE AREA"}},
    {ByAscii(keys::kTab), CarryArea, {}, {}, nullptr,
     {4, 20, "Tab       ", "(DE)SELECT AREA FOR MOVING"}},
    {ByAscii(keys::kEsc), [](Editor&) { toolkit::FlushKeyboard(); }, {"Esc", "Back"}, {}, nullptr,
     {45, 23, "ESC", "CANCEL / QUIT PROGRAM "}},
};

// The wheel moves the cursor three areas a notch, as far as the list goes.
constexpr int kWheelLines = 3;

void WheelMove(Editor& editor, const platform::MouseEvent& event) {
  const bool down = toolkit::mouse_tests::WheelStep(event) > 0;
  for (int line = 0; line < kWheelLines && (down ? CanGoDown(editor) : CanGoUp(editor)); ++line) {
    down ? CursorDown(editor) : CursorUp(editor);
  }
}

bool OnAreaLine(const Editor& e, const platform::MouseEvent& event) {
  return PageRowAt(e, event.column, event.row).has_value();
}

void CursorToClicked(Editor& e, const platform::MouseEvent& event) {
  CursorToPageRow(e, *PageRowAt(e, event.column, event.row));
}

// A click on an area line takes the cursor there; a double click edits the area,
// as Enter does.
const toolkit::MouseCommand<Editor> kListMouseCommands[] = {
    {[](const Editor& e, const platform::MouseEvent& m) {
       return toolkit::mouse_tests::DoubleClick(m) && OnAreaLine(e, m);
     },
     [](Editor& e, const platform::MouseEvent& m) {
       CursorToClicked(e, m);
       EditAreaNotingErrors(e);
     }},
    {[](const Editor& e, const platform::MouseEvent& m) {
       return toolkit::mouse_tests::LeftPress(m) && OnAreaLine(e, m);
     },
     CursorToClicked},
    {[](const Editor&, const platform::MouseEvent& m) { return toolkit::mouse_tests::Wheel(m); },
     WheelMove},
};

// Keypad plus, minus, star and the Ins/0 key are commands, not typed text.
bool FeedsAutosearch(KeyStroke key) {
  if (key.ascii < 0x20 || key.ascii > 0x7E) return false;
  for (KeyStroke command :
       {keys::kKeypadPlus, keys::kKeypadMinus, keys::kKeypadStar, keys::kInsert}) {
    if (key.scan == command.scan) return false;
  }
  return true;
}

// A character that finds no area is taken back; the text cursor shows while the
// typed text finds one and hides with the first key that is not typed text.
void AutosearchStep(Editor& editor, KeyStroke key) {
  if (FeedsAutosearch(key)) {
    editor.autosearchText.push_back(platform::UpperCased(key.ascii));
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

// Said as soon as undo has let steps go, while the operator may still count on them.
void SayWhenOldestChangesWentForTheBudget(Editor& editor) {
  if (!editor.undo.TakeOldestLetGo()) return;
  toolkit::ShowMessageUntilKey("The oldest changes can no longer be undone.");
  toolkit::UpdateScreen();
}

}  // namespace

std::span<const ListCommand> ListCommands() { return kListCommands; }

void DrawListKeyLine() { toolkit::DrawKeyLineOf<Editor>(kListCommands); }

void RunBrowser(Editor& editor) {
  const toolkit::RedrawOnResize redraw([&editor] { RedrawBrowser(editor); });
  KeyStroke key;
  do {
    // The file the last command replaced is let go once the screen shows its result.
    toolkit::UpdateScreen();
    editor.retiredFiles.ReleaseAll();
    editor.undo.Settle(*editor.kind, editor.wholeFile);
    SayWhenOldestChangesWentForTheBudget(editor);
    const platform::InputEvent input = toolkit::ReadInput();
    const auto* mouse = std::get_if<platform::MouseEvent>(&input);
    key = mouse ? KeyStroke{} : std::get<KeyStroke>(input);
    editor.undo.StartKey(editor.cursorIndex, editor.cursorRow);
    const bool done = RunOnKnownAreaFile(editor, [&] {
      if (!mouse) {
        AutosearchStep(editor, key);
        toolkit::RunCommand<Editor>(kListCommands, editor, key);
      } else if (toolkit::RunMouseCommand<Editor>(kListMouseCommands, editor, *mouse)) {
        // Like any key that is no typed text, a mouse command ends an autosearch.
        AutosearchStep(editor, KeyStroke{});
      }
    });
    editor.undo.EndKey();
    // A key met by a file changed outside did nothing, Esc included.
    if (!done) key = {};
    if (mouse) continue;
    // Auto-repeat and type-ahead never pile up moves behind a slow command.
    toolkit::FlushKeyboard();
  } while (!toolkit::IsEsc(key));
}

}  // namespace zorvan::engine
