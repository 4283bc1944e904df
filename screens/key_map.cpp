#include <cstdint>
#include <functional>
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
#include "toolkit/screen_loop.h"

namespace zorvan::engine {

namespace {

using platform::KeyStroke;
using toolkit::AsCharacter;
using toolkit::ByAscii;
using toolkit::ByScan;
using toolkit::Exactly;
using toolkit::Reaction;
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

ListOutcome CopyCurrentArea(Editor& editor) {
  const AreaBytes source = editor.current;
  return CopyArea(editor, source);
}

// The order under the key highlighted is worked out while the operator chooses.
void SortByChosenKey(Editor& editor) {
  SortOrderAhead ahead;
  const int key = ChooseSortKey(*editor.kind, [&](int item) {
    WorkOutSortAhead(editor, editor.kind->sortKeys[static_cast<std::size_t>(item)], ahead);
  });
  SortAreas(editor, key, &ahead);
}

void MarkAndStepDown(Editor& editor) {
  ToggleMark(editor);
  if (CanGoDown(editor)) CursorDown(editor);
}

// While an area is carried.
struct Carry {
  Editor& editor;
};

bool CarryCanGoDown(const Carry& c) { return CanGoDown(c.editor); }
bool CarryCanGoUp(const Carry& c) { return CanGoUp(c.editor); }
bool CarryCanPageDown(const Carry& c) { return CanPageDown(c.editor); }
bool CarryCanPageUp(const Carry& c) { return CanPageUp(c.editor); }

// Move mode reads keys as the character stream gives them, so a grey key is 0 and
// then its scan code, and the capital letters P, H, I and Q carry the area like the
// cursor keys. Only Tab or Enter set the area down; no flush happens between keys.
const toolkit::Command<Carry> kCarryCommands[] = {
    {.key = AsCharacter(keys::kDown),
     .run = [](Carry& c) { ShowListOutcome(c.editor, MoveAreaDown(c.editor)); },
     .keyLine = {"\x18\x19", "Carry area"},
     .applies = CarryCanGoDown},
    {.key = AsCharacter(keys::kUp),
     .run = [](Carry& c) { ShowListOutcome(c.editor, MoveAreaUp(c.editor)); },
     .applies = CarryCanGoUp},
    {.key = AsCharacter(keys::kPageUp),
     .run = [](Carry& c) { ShowListOutcome(c.editor, MoveAreaPageUp(c.editor)); },
     .keyLine = {"PgUp PgDn", "Carry a page"},
     .applies = CarryCanPageUp},
    {.key = AsCharacter(keys::kPageDown),
     .run = [](Carry& c) { ShowListOutcome(c.editor, MoveAreaPageDown(c.editor)); },
     .applies = CarryCanPageDown},
    {.key = AsCharacter(keys::kTab),
     .run = [](Carry&) { return Reaction::kClose; },
     .keyLine = {"Tab/Enter", "Set down"}},
    {.key = AsCharacter(keys::kEnter), .run = [](Carry&) { return Reaction::kClose; }},
};

void ShowCarrying(Editor& editor) {
  toolkit::DrawKeyLineOf<Carry>(kCarryCommands);
  ShowBusyLine(editor);
}

void CarryArea(Editor& editor) {
  const toolkit::RedrawOnResize redraw([&editor] {
    RedrawBrowser(editor);
    ShowCarrying(editor);
  });
  ShowCarrying(editor);
  Carry carry{editor};
  toolkit::RunScreen(carry, toolkit::ScreenLoop<Carry>{.keys = kCarryCommands});
  DrawListKeyLine(editor);
  ShowCursorLine(editor);
}

// The keys that do nothing but write (the global editor, the report, undo) leave row
// 25 to a read-only editor's "Read only" and answer with why they cannot.
bool Writable(const Editor& e) { return e.readOnly.empty(); }
bool ReadOnly(const Editor& e) { return !Writable(e); }
void SayReadOnly(Editor& e) { ShowKeyedNotice(ReadOnlyNotice(e)); }

void ClearCurrentArea(Editor& e) {
  RunOnBusyLine(e, "CLEAR area ? Are you sure ?", nullptr, ClearArea);
}
void CopyAreaCommand(Editor& e) {
  RunOnBusyLine(e, nullptr, "Copying Area, please wait...", CopyCurrentArea);
}
void InsertAreaCommand(Editor& e) {
  RunOnBusyLine(e, nullptr, "Inserting area, please wait...", InsertArea);
}
void MoveMarkedCommand(Editor& e) {
  RunOnBusyLine(e, "MOVING ALL SELECTED areas ? Are you sure ?",
                "Moving all selected areas, please wait...", MoveMarkedAreas);
}
void DeleteAreaCommand(Editor& e) {
  RunOnBusyLine(e, "DELETE area ? Are you sure ?", "Deleting Area, please wait...", DeleteArea);
}
void DeleteMarkedCommand(Editor& e) {
  RunOnBusyLine(e, "DELETE ALL SELECTED areas ? Are you sure ?",
                "Deleting all selected Areas, please wait...", DeleteMarkedAreas);
}

// The list's commands. Row 25 names the function keys, Enter and Esc; the help pages
// name every key, the keypad ones with the Ctrl letters that every terminal sends.
// The movement rows test the scan code alone, so they also move on the keypad digits
// with NumLock on, whose digits the autosearch has as well, as it has the keypad's
// slash and decimal point; the keypad's plus, minus, star and 0 are commands alone.
// Any other key with a character is typed into the autosearch.
const ListCommand kListCommands[] = {
    {.key = ByScan(keys::kF1),
     .run = [](Editor& e) { ShowHelp(e); },
     .keyLine = {"F1", "Help", "1"},
     .help = {4, 4, "F1", "THIS SCREEN"}},
    {.key = ByScan(keys::kF2),
     .run = runGlobalEditor,
     .keyLine = {"F2", "Global", "2"},
     .applies = Writable,
     .help = {45, 4, "F2", "EDIT GLOBAL "},
     .change = "global edit"},
    {.key = ByScan(keys::kF2), .run = SayReadOnly, .applies = ReadOnly},
    {.key = ByScan(keys::kF3),
     .run = EditAutosearchColumn,
     .keyLine = {"F3", "Column", "3"},
     .help = {45, 10, "F3", "FIRST COLUMN FOR AUTOSEARCH"}},
    {.key = ByScan(keys::kF4),
     .run = SearchAreas,
     .keyLine = {"F4", "Search", "4"},
     .help = {45, 12, "F4", "ENTER SEARCH CRITERIA"}},
    // The sort key chosen names the change again.
    {.key = ByScan(keys::kF5),
     .run = SortByChosenKey,
     .keyLine = {"F5", "Sort", "5"},
     .help = {45, 14, "F5", "SORT AREAS"},
     .change = "sort"},
    {.key = ByScan(keys::kF6),
     .run = [](Editor& e) { WriteAreaReportShowingProgress(*e.kind, e.retiredFiles); },
     .keyLine = {"F6", "Report", "6"},
     .applies = Writable,
     .help = {45, 16, "F6", "WRITE AREALIST ({report})"}},
    {.key = ByScan(keys::kF6), .run = SayReadOnly, .applies = ReadOnly},
    {.key = ByScan(keys::kF7),
     .run = ShowAreaChecks,
     .keyLine = {"F7", "Check", "7"},
     .help = {45, 20, "F7", "CHECK AREAS"}},
    {.key = Exactly(keys::kCtrlZ),
     .run = UndoLastChange,
     .keyLine = {"^Z", "Undo"},
     .applies = Writable,
     .help = {45, 18, "Ctrl+Z", "UNDO LAST CHANGE"}},
    {.key = Exactly(keys::kCtrlZ), .run = SayReadOnly, .applies = ReadOnly},
    {.key = Exactly(keys::kEnter),
     .run = EditArea,
     .keyLine = {"Enter", "Edit"},
     .help = {4, 8, "Enter     ", "EDIT AREA"},
     .change = "area edit"},
    {.key = ByScan(keys::kDown),
     .run = CursorDown,
     .applies = CanGoDown,
     .help = {4, 7, "CursorDown", "AREA DOWN"},
     .alsoTyped = true},
    {.key = ByScan(keys::kUp), .run = CursorUp, .applies = CanGoUp, .help = {4, 6, "CursorUp  ", "AREA UP"},
     .alsoTyped = true},
    {.key = ByScan(keys::kPageDown),
     .run = PageDown,
     .applies = CanPageDown,
     .help = {4, 17, "PageDown  ", "SCREEN DOWN"},
     .alsoTyped = true},
    {.key = ByScan(keys::kPageUp),
     .run = PageUp,
     .applies = CanPageUp,
     .help = {4, 16, "PageUp    ", "SCREEN UP"},
     .alsoTyped = true},
    {.key = ByScan(keys::kHome), .run = GoFirst, .help = {4, 18, "Home      ", "GOTO FIRST AREA"},
     .alsoTyped = true},
    {.key = ByScan(keys::kEnd), .run = GoLast, .help = {4, 19, "End       ", "GOTO LAST AREA"},
     .alsoTyped = true},
    {.key = ByAscii(keys::kBackspace),
     .run = ClearCurrentArea,
     .help = {4, 23, "Backspace ", "CLEAR AREA"},
     .change = "clear area"},
    {.key = ByScan(keys::kKeypadPlus),
     .run = CopyAreaCommand,
     .ctrl = keys::kCtrlD,
     .help = {4, 9, "+    (Num)", "COPY AREA"},
     .keypadHelp = {4, 7, "+    (Num)"},
     .change = "copy area"},
    {.key = Exactly(keys::kKeypadEnter),
     .run = MarkAndStepDown,
     .ctrl = keys::kCtrlT,
     .help = {4, 10, "Enter(Num)", "(DE)SELECT AREA"},
     .keypadHelp = {4, 8, "Enter(Num)"}},
    {.key = Exactly(keys::kKeypadStar),
     .run = MarkAll,
     .ctrl = keys::kCtrlE,
     .help = {4, 11, "*    (Num)", "SELECT ALL AREAS"},
     .keypadHelp = {4, 9, "*    (Num)"}},
    {.key = Exactly(keys::kKeypadSlash),
     .run = selectGroup,
     .ctrl = keys::kCtrlG,
     .help = {4, 12, "/    (Num)", "SELECT GROUP"},
     .keypadHelp = {4, 10, "/    (Num)"},
     .alsoTyped = true},
    {.key = Exactly(keys::kKeypadMinus),
     .run = UnmarkAll,
     .ctrl = keys::kCtrlU,
     .help = {4, 13, "-    (Num)", "DESELECT ALL SEL. AREAS"},
     .keypadHelp = {4, 11, "-    (Num)"}},
    {.key = Exactly(keys::kKeypadIns),
     .run = MoveMarkedCommand,
     .ctrl = keys::kCtrlO,
     .help = {4, 14, "0/Ins(Num)", "MOVE ALL SEL. AREAS"},
     .keypadHelp = {4, 12, "0/Ins(Num)", "(NumLock on)"},
     .change = "move selected areas"},
    {.key = Exactly(keys::kKeypadDecimal),
     .run = DeleteMarkedCommand,
     .ctrl = keys::kCtrlX,
     .applies = MoreThanOneArea,
     .help = {4, 15, "./Del(Num)", "DELETE ALL SEL. AREAS"},
     .keypadHelp = {4, 13, "./Del(Num)", "(NumLock on)"},
     .change = "delete selected areas",
     .alsoTyped = true},
    {.key = Exactly(keys::kInsert),
     .run = InsertAreaCommand,
     .ctrl = keys::kCtrlN,
     .help = {4, 21, "Insert    ", "INSERT AREA"},
     .keypadHelp = {4, 14, "Insert"},
     .change = "insert area"},
    {.key = Exactly(keys::kDelete),
     .run = DeleteAreaCommand,
     .applies = MoreThanOneArea,
     .help = {4, 22, "Delete    ", "DELETE AREA"},
     .change = "delete area"},
    {.key = ByAscii(keys::kTab),
     .run = CarryArea,
     .help = {4, 20, "Tab       ", "(DE)SELECT AREA FOR MOVING"},
     .change = "move area"},
    {.key = ByAscii(keys::kEsc),
     .run =
         [](Editor&) {
           toolkit::FlushKeyboard();
           return Reaction::kClose;
         },
     .keyLine = {"Esc", "Back"},
     .help = {45, 23, "ESC", "CANCEL / QUIT PROGRAM "}},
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
    {.answers =
         [](const Editor& e, const platform::MouseEvent& m) {
           return toolkit::mouse_tests::DoubleClick(m) && OnAreaLine(e, m);
         },
     .run =
         [](Editor& e, const platform::MouseEvent& m) {
           CursorToClicked(e, m);
           EditArea(e);
         },
     .change = "area edit"},
    {.answers =
         [](const Editor& e, const platform::MouseEvent& m) {
           return toolkit::mouse_tests::LeftPress(m) && OnAreaLine(e, m);
         },
     .run = CursorToClicked},
    {.answers = [](const Editor&,
                   const platform::MouseEvent& m) { return toolkit::mouse_tests::Wheel(m); },
     .run = WheelMove},
};

// A character that finds no area is taken back; the text cursor shows while the
// typed text finds one and hides with the first key that is not typed text.
void AutosearchStep(Editor& editor, KeyStroke key) {
  if (toolkit::IsTypedText<Editor>(kListCommands, editor, key)) {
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

// A read-only editor says so on row 25.
constexpr toolkit::KeyLineEntry kReadOnlyEntry[] = {{"", "Read only"}};

void DrawListKeyLine(const Editor& editor) {
  const std::span<const toolkit::KeyLineEntry> around =
      editor.readOnly.empty() ? std::span<const toolkit::KeyLineEntry>() : kReadOnlyEntry;
  toolkit::DrawKeyLine(toolkit::KeyLineOf<Editor>(kListCommands, editor, around));
}

namespace {

// The spare room of the buffer is brought into memory while the operator reads the
// list after the start, a megabyte between two looks for a key, so that the first undo
// or sort pays no page faults.
void FaultInSpareRoomWhileWaiting(Editor& editor) {
  constexpr std::size_t kBytesBetweenLooks = std::size_t{1} << 20;
  while (!editor.wholeFile.FaultInSpareRoom(kBytesBetweenLooks) && !toolkit::KeyPressed()) {
  }
}

// Once the screen shows the last command's result: its new errors are told, the file
// it replaced is let go and, unless a key is typed already, undo takes in what it
// wrote; for a key typed ahead that waits for the next wait, or for the next write
// or undo, which take it in themselves.
void SettleLastEvent(Editor& editor) {
  toolkit::UpdateScreen();
  CheckWhileWaiting(editor);
  editor.retiredFiles.ReleaseAll();
  editor.retiredWatch.reset();
  if (toolkit::KeyPressed()) return;
  editor.undo.Settle(*editor.kind, editor.wholeFile);
  SayWhenOldestChangesWentForTheBudget(editor);
  FaultInSpareRoomWhileWaiting(editor);
}

// A row that changes the areas names the change, for undo to say what it undid, and
// says on row 25 the first error it makes, though it is made all the same. Undo names
// no change: it puts back what the sysop had, errors and all, and says what it undid.
Reaction RunNamingTheChange(Editor& editor, std::string_view change,
                            const std::function<Reaction()>& dispatch) {
  if (change.empty()) return dispatch();
  editor.undo.Name(std::string(change));
  Reaction reaction = Reaction::kStay;
  RunTellingNewErrors(editor, [&] { reaction = dispatch(); });
  return reaction;
}

// Each event is one undo step, run on the file as last read: an event met by a file
// changed outside did nothing, Esc included. Auto-repeat and type-ahead never pile up
// moves behind a slow command.
Reaction RunOnTheListsFile(Editor& editor, const platform::InputEvent& input,
                           const std::function<Reaction()>& dispatch) {
  const auto* mouse = std::get_if<platform::MouseEvent>(&input);
  Reaction reaction = Reaction::kStay;
  editor.undo.StartKey(editor.cursorIndex, editor.cursorRow);
  const bool done = RunOnKnownAreaFile(editor, [&] {
    if (!mouse) {
      const KeyStroke key = std::get<KeyStroke>(input);
      AutosearchStep(editor, key);
      const ListCommand* row = toolkit::CommandFor<Editor>(kListCommands, editor, key);
      reaction = RunNamingTheChange(editor, row ? row->change : std::string_view(), dispatch);
    } else if (const auto* row = toolkit::MouseCommandFor<Editor>(kListMouseCommands, editor, *mouse)) {
      reaction = RunNamingTheChange(editor, row->change, dispatch);
      // Like any key that is no typed text, a mouse command ends an autosearch.
      AutosearchStep(editor, KeyStroke{});
    }
  });
  editor.undo.EndKey();
  if (!mouse) toolkit::FlushKeyboard();
  return done ? reaction : Reaction::kStay;
}

}  // namespace

void RunBrowser(Editor& editor) {
  const toolkit::RedrawOnResize redraw([&editor] { RedrawBrowser(editor); });
  toolkit::RunScreen(editor, toolkit::ScreenLoop<Editor>{.keys = kListCommands,
                                                         .mouse = kListMouseCommands,
                                                         .waiting = SettleLastEvent,
                                                         .around = RunOnTheListsFile});
}

}  // namespace zorvan::engine
