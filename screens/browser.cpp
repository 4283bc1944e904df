#include "screens/browser.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "screens/global_editor.h"
#include "screens/outside_change.h"
#include "model/record_bytes.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace zorvan::engine {

namespace {

constexpr int kListColumn = 3;
constexpr int kNumberWidth = 5;
constexpr int kLeastNameColumns = 70;
constexpr int kWideNameColumns = 40;
constexpr char kMiddleDot = '\xFA';
constexpr char kFrameLine = '\xC4';
constexpr int kTitleRow = 1;
// Left of the title, clear of the help hint.
constexpr int kReadOnlyColumn = 2;
constexpr int kCaptionForeground = 10;

bool WideList(const AreaKind& kind) {
  return !kind.wideColumns.empty() && toolkit::ScreenColumns() >= kWideListColumns;
}

// A wider screen shows more of the names, up to the whole field, until the window is
// wide enough for the other columns.
int NameColumns(const AreaKind& kind) {
  if (WideList(kind)) return kWideNameColumns;
  const int gained = toolkit::ScreenColumns() - platform::kScreenColumns;
  return std::max(kLeastNameColumns,
                  std::min(static_cast<int>(kind.name->width), kLeastNameColumns + gained));
}

// The number, a blank and the name: 76 columns on the least screen. A wide list
// reaches as near to the window's right edge as the least one to column 80.
int LineWidth(const AreaKind& kind) {
  if (WideList(kind)) return toolkit::ScreenColumns() - (platform::kScreenColumns - 76);
  return kNumberWidth + 1 + NameColumns(kind);
}

// Where each of the kind's columns starts in the line, and how wide it is: one blank
// after the one before, the last as wide as the line has left.
struct ColumnPlace {
  int start;
  int width;
};
std::vector<ColumnPlace> WideColumnPlaces(const AreaKind& kind) {
  std::vector<ColumnPlace> places;
  int start = kNumberWidth + 1 + kWideNameColumns;
  for (const ListColumn& column : kind.wideColumns) {
    ++start;
    const int left = std::max(0, LineWidth(kind) - start);
    const int width = column.width ? std::min(static_cast<int>(column.width), left) : left;
    places.push_back({start, width});
    start += width;
  }
  return places;
}

std::string ColumnText(const ListColumn& column, std::span<const std::uint8_t> record) {
  if (column.codeTexts.empty()) return ReadTextField(record, *column.field);
  const auto code = static_cast<std::size_t>(ReadNumber(record, *column.field));
  return code < column.codeTexts.size() ? std::string(column.codeTexts[code]) : std::to_string(code);
}

void AppendWideColumns(const AreaKind& kind, std::span<const std::uint8_t> record,
                       std::string& line) {
  const std::vector<ColumnPlace> places = WideColumnPlaces(kind);
  for (std::size_t i = 0; i < places.size(); ++i) {
    std::string text = ColumnText(kind.wideColumns[i], record);
    text.resize(static_cast<std::size_t>(places[i].width), ' ');
    line.resize(static_cast<std::size_t>(places[i].start), ' ');
    line += text;
  }
}

int ScreenRowOf(int pageRow) { return kFirstListRow + pageRow; }

// The list's frame and the help's reach the row above the key line.
int FrameBottom() { return toolkit::ScreenRows() - 1; }
int FrameRight(const AreaKind& kind) { return kListColumn + LineWidth(kind) - 1; }

// The captions of the kind's columns stand in the frame's top line.
void DrawColumnCaptions(const AreaKind& kind) {
  const std::vector<ColumnPlace> places = WideColumnPlaces(kind);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::string caption = " " + std::string(kind.wideColumns[i].caption) + " ";
    toolkit::WriteAt(kListColumn + places[i].start - 1, kFirstListRow - 1, 0, kCaptionForeground,
                     caption);
  }
}

void DrawListFrame(const Editor& editor) {
  const AreaKind& kind = *editor.kind;
  toolkit::SetBackground(1);
  toolkit::ClearScreen();
  DrawListKeyLine(editor);
  // The title is centred over the frame, which spans the window.
  toolkit::DrawTitleRow(toolkit::ScreenColumns(), "F1 Help");
  if (!editor.readOnly.empty()) toolkit::WriteAt(kReadOnlyColumn, kTitleRow, 4, 15, "Read only");
  toolkit::DrawBox(0, 2, 2, 3, FrameRight(kind), FrameBottom());
  if (WideList(kind)) DrawColumnCaptions(kind);
}

// "12/660" in the frame's bottom line, right-aligned, over the line a longer count
// left there before.
void DrawPositionAndCount(const Editor& editor) {
  const std::string count = std::to_string(editor.lastIndex + 1);
  const std::string text = " " + std::to_string(editor.cursorIndex + 1) + "/" + count + " ";
  const int end = FrameRight(*editor.kind) - 2;
  const int room = 2 * kNumberWidth + 4;
  toolkit::WriteGlyphsAt(end - room + 1, FrameBottom(), 0, 2,
                         std::string(static_cast<std::size_t>(room), kFrameLine));
  toolkit::WriteAt(end - static_cast<int>(text.size()) + 1, FrameBottom(), 0, kCaptionForeground,
                   text);
}

// Message areas show the number stored in the record, so two records may show the
// same number; file areas show their position from 0.
int ShownNumber(const AreaKind& kind, std::span<const std::uint8_t> record, int index) {
  if (!kind.areaNumber) return index;
  return static_cast<int>(ReadNumber(record, *kind.areaNumber));
}

std::string NumberField(int number) {
  const std::string digits = std::to_string(number);
  if (digits.size() >= kNumberWidth) return digits;
  const std::string filler = std::string(" ") + std::string(4, kMiddleDot);
  return filler.substr(0, kNumberWidth - digits.size()) + digits;
}

void WriteListLine(int pageRow, LineColours colours, const std::string& text) {
  toolkit::WriteGlyphsAt(kListColumn, ScreenRowOf(pageRow), colours.background,
                         colours.foreground, text);
}

}  // namespace

int PageRows() { return FrameBottom() - kFirstListRow; }

std::string ListLineText(const AreaKind& kind, std::span<const std::uint8_t> record,
                         int index) {
  std::string name = AreaName(kind, record);
  const auto columns = static_cast<std::size_t>(NameColumns(kind));
  if (name.empty()) name.assign(columns, kMiddleDot);
  name.resize(columns, ' ');
  std::string line = NumberField(ShownNumber(kind, record, index)) + ' ' + name;
  // Only a six-character number (-10000 and below) is longer than its field; the
  // line still ends inside the frame.
  if (WideList(kind)) AppendWideColumns(kind, record, line);
  line.resize(static_cast<std::size_t>(LineWidth(kind)), ' ');
  return line;
}

LineColours ColoursOf(const Editor& editor, int index) {
  return editor.IsMarked(index) ? kMarkedLine : kNormalLine;
}

void DrawListLine(Editor& editor, LineColours colours) {
  EndKeyIfStopped(ReadCurrentArea(editor));
  WriteListLine(editor.cursorRow, colours,
                ListLineText(*editor.kind, editor.current, editor.cursorIndex));
}

void ShowBusyLine(Editor& editor) { DrawListLine(editor, kBusyLine); }

namespace {

// Redraws one page row with the area at that index in its colours; the cursor
// index and row are put back afterwards.
void DrawRowInItsColours(Editor& editor, PageRow place) {
  const int cursorIndex = editor.cursorIndex;
  const int cursorRow = editor.cursorRow;
  editor.cursorIndex = place.index;
  editor.cursorRow = place.row;
  DrawListLine(editor, ColoursOf(editor, place.index));
  editor.cursorIndex = cursorIndex;
  editor.cursorRow = cursorRow;
}

}  // namespace

void ShowListOutcome(Editor& editor, const ListOutcome& outcome) {
  EndKeyIfStopped(outcome.stop);
  if (outcome.refused) toolkit::Beep();
  if (outcome.rowLeft) DrawRowInItsColours(editor, *outcome.rowLeft);
  if (outcome.pageFrom) DrawPageFrom(editor, *outcome.pageFrom);
  ShowBusyLine(editor);
}

void ShowCursorLine(Editor& editor) {
  DrawListLine(editor, kCursorLine);
  if (WideList(*editor.kind)) DrawPositionAndCount(editor);
}

void DrawBlankRow(const AreaKind& kind, int pageRow) {
  WriteListLine(pageRow, kNormalLine, std::string(static_cast<std::size_t>(LineWidth(kind)), ' '));
}

void DrawPageFrom(Editor& editor, int top) {
  const int shown = std::clamp(editor.lastIndex - top + 1, 0, PageRows());
  DrawPageRows(editor, top, ReadOrEndKey(ReadKnownAreas(editor, top, shown)));
}

void DrawPageRows(Editor& editor, int top, std::span<const std::uint8_t> records) {
  const AreaKind& kind = *editor.kind;
  const int shown = std::min(static_cast<int>(records.size() / kind.recordSize), PageRows());
  for (int row = 0; row < PageRows(); ++row) {
    if (row >= shown) {
      DrawBlankRow(kind, row);
      continue;
    }
    const auto record =
        records.subspan(static_cast<std::size_t>(row) * kind.recordSize, kind.recordSize);
    WriteListLine(row, ColoursOf(editor, top + row), ListLineText(kind, record, top + row));
  }
}

void OpenBrowser(Editor& editor) {
  DrawListFrame(editor);
  // The list starts from the file as one read finds it, which the editor then knows.
  ReadAreaFileAnew(editor);
  editor.lastIndex = editor.wholeFile.count() - 1;
  std::fill(editor.marks.begin(), editor.marks.end(), std::uint8_t{0});
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  DrawPageFrom(editor, 0);
  ShowCursorLine(editor);
}

// The cursor stays on its area and, where the page still holds it, on its row; a
// page of fewer rows ends with it. Also after another program changed the file.
void RedrawBrowser(Editor& editor) {
  // The text cursor of an autosearch stays on the text typed.
  const int column = toolkit::CursorColumn();
  const int row = toolkit::CursorRow();
  DrawListFrame(editor);
  editor.cursorRow = std::min(editor.cursorRow, PageRows() - 1);
  DrawPageFrom(editor, editor.PageTop());
  ShowCursorLine(editor);
  toolkit::GotoXY(column, row);
}

std::optional<int> PageRowAt(const Editor& editor, int column, int row) {
  const int pageRow = row - kFirstListRow;
  if (column < kListColumn || column >= kListColumn + LineWidth(*editor.kind)) return std::nullopt;
  if (pageRow < 0 || pageRow >= PageRows()) return std::nullopt;
  if (editor.PageTop() + pageRow > editor.lastIndex) return std::nullopt;
  return pageRow;
}

void CursorToPageRow(Editor& editor, int pageRow) {
  if (pageRow == editor.cursorRow) return;
  DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
  editor.cursorIndex += pageRow - editor.cursorRow;
  editor.cursorRow = pageRow;
  ShowCursorLine(editor);
}

}  // namespace zorvan::engine

namespace zorvan::engine {

void CursorDown(Editor& editor) {
  const bool onLastRow = editor.cursorRow == PageRows() - 1;
  if (!onLastRow) DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
  ++editor.cursorIndex;
  if (onLastRow) {
    DrawPageFrom(editor, editor.cursorIndex - (PageRows() - 1));
  } else {
    ++editor.cursorRow;
  }
  ShowCursorLine(editor);
}

void CursorUp(Editor& editor) {
  const bool onFirstRow = editor.cursorRow == 0;
  if (!onFirstRow) DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
  --editor.cursorIndex;
  if (onFirstRow) {
    DrawPageFrom(editor, editor.cursorIndex);
  } else {
    --editor.cursorRow;
  }
  ShowCursorLine(editor);
}

void PageDown(Editor& editor) {
  const int newTop = editor.PageTop() + PageRows();
  DrawPageFrom(editor, newTop);
  // On a short last page the cursor falls back to the last area.
  if (editor.lastIndex < newTop + editor.cursorRow) {
    editor.cursorIndex = editor.lastIndex;
    editor.cursorRow = editor.lastIndex - newTop;
  } else {
    editor.cursorIndex = newTop + editor.cursorRow;
  }
  ShowCursorLine(editor);
}

void PageUp(Editor& editor) {
  const int top = editor.PageTop();
  if (top >= PageRows()) {
    DrawPageFrom(editor, top - PageRows());
  } else {
    // The first page is never shown from a top other than 0.
    DrawPageFrom(editor, 0);
    editor.cursorRow = editor.cursorIndex - PageRows();
  }
  editor.cursorIndex -= PageRows();
  ShowCursorLine(editor);
}

void GoFirst(Editor& editor) {
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  DrawPageFrom(editor, 0);
  ShowCursorLine(editor);
}

void GoLast(Editor& editor) {
  if (editor.lastIndex < PageRows()) {
    // A found area can head the page of a short list; End shows it from the first.
    if (editor.PageTop() != 0) {
      DrawPageFrom(editor, 0);
    } else {
      DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
    }
    editor.cursorIndex = editor.lastIndex;
    editor.cursorRow = editor.lastIndex;
  } else {
    DrawPageFrom(editor, editor.lastIndex - (PageRows() - 1));
    editor.cursorIndex = editor.lastIndex;
    editor.cursorRow = PageRows() - 1;
  }
  ShowCursorLine(editor);
}

// A mark drawn on the cursor's line stays green until the cursor leaves it, which
// is what the operator sees when marking the last area.
void ToggleMark(Editor& editor) {
  auto& mark = editor.marks[static_cast<std::size_t>(editor.cursorIndex)];
  DrawListLine(editor, mark ? kCursorLine : kMarkedLine);
  mark = mark ? 0 : 1;
}

namespace {

void SetAllMarks(Editor& editor, std::uint8_t value) {
  std::fill_n(editor.marks.begin(), editor.lastIndex + 1, value);
  DrawPageFrom(editor, editor.PageTop());
  ShowCursorLine(editor);
}

struct HelpText {
  int column;
  int row;
  const char* text;
};

// What the help pages show besides the keys' own lines.
constexpr HelpText kHelpTitle{37, 3, " HELP "};
constexpr HelpText kCtrlKeyTexts[] = {
    {30, 3, " KEYPAD AND CTRL KEYS "},
    {4, 5, "KEYPAD        CTRL KEY   COMMAND"},
    {4, 18, "THE KEYPAD KEYS WORK AS THEMSELVES IN"},
    {4, 19, "kitty (keyboard protocol)     every keypad key, NumLock on or off"},
    {4, 20, "xterm, tmux                   keypad + - * / and Enter, NumLock off"},
    {4, 21, "other terminals, laptops      none: the Ctrl keys work everywhere"},
};

constexpr int kHelpBackground = 2;
constexpr int kHelpForeground = 15;

void WriteHelpText(int column, int row, std::string_view text) {
  toolkit::WriteAt(column, row, kHelpBackground, kHelpForeground, text);
}

void WriteHelpTexts(std::span<const HelpText> texts) {
  for (const HelpText& help : texts) WriteHelpText(help.column, help.row, help.text);
}

// "F6 - WRITE AREALIST (MESSAGES.LST)": {report} stands for the kind's report file.
std::string HelpLineText(const toolkit::HelpLine& line, const AreaKind& kind) {
  std::string command(line.command);
  if (const auto at = command.find("{report}"); at != std::string::npos) {
    command.replace(at, 8, kind.reportFile);
  }
  return std::string(line.key) + " - " + command;
}

// "+    (Num)    Ctrl+D     COPY AREA": the keypad key, its Ctrl letter, the command
// and a note in a column of its own.
template <class Screen>
std::string KeypadHelpText(const toolkit::Command<Screen>& row) {
  std::string text(row.keypadHelp.key);
  text.resize(14, ' ');
  text += std::string("Ctrl+") + platform::CtrlLetterOf(row.ctrl);
  text.resize(25, ' ');
  text += row.help.command;
  if (!row.keypadHelp.command.empty()) {
    text.resize(49, ' ');
    text += row.keypadHelp.command;
  }
  return text;
}

void WriteFirstPage(const Editor& editor) {
  WriteHelpTexts(std::span(&kHelpTitle, 1));
  for (const ListCommand& row : ListCommands()) {
    if (row.help.row == 0) continue;
    WriteHelpText(row.help.column, row.help.row, HelpLineText(row.help, *editor.kind));
  }
  for (const toolkit::HelpLine& line : GlobalEditorHelp()) {
    WriteHelpText(line.column, line.row, HelpLineText(line, *editor.kind));
  }
}

template <class Screen>
void WriteKeypadLines(toolkit::CommandTable<Screen> table) {
  for (const toolkit::Command<Screen>& row : table) {
    if (row.keypadHelp.row != 0) {
      WriteHelpText(row.keypadHelp.column, row.keypadHelp.row, KeypadHelpText(row));
    }
  }
}

void WriteKeypadPage() {
  WriteHelpTexts(kCtrlKeyTexts);
  WriteKeypadLines(ListCommands());
  WriteKeypadLines(toolkit::EveryScreensCommands());
  WriteHelpText(
      4, 23,
      toolkit::KeypadTellsApart()
          ? "THIS TERMINAL TELLS THE KEYPAD KEYS APART."
          : "THIS TERMINAL DOES NOT TELL EVERY KEYPAD KEY APART: USE THE CTRL KEYS.");
}

// The help pages: PgDn (grey or keypad) shows the second page, PgUp the first, F1
// the other one. Function keys and the keypad with NumLock off (ASCII 0) do not
// close the help; every other key does, the grey keys included.
struct HelpPages {
  const Editor& editor;
  int page = 1;
};

bool OnFirstPage(const HelpPages& help) { return help.page == 1; }
bool OnSecondPage(const HelpPages& help) { return help.page == 2; }

toolkit::Reaction TurnTo(HelpPages& help, int page) {
  if (help.page == page) return toolkit::Reaction::kStay;
  help.page = page;
  return toolkit::Reaction::kRedraw;
}

using HelpCommand = toolkit::Command<HelpPages>;
constexpr HelpCommand kHelpCommands[] = {
    {.key = toolkit::WithoutCharacter(platform::keys::kPageDown),
     .run = [](HelpPages& h) { return TurnTo(h, 2); },
     .keyLine = {"PgDn", "Keypad and Ctrl keys"},
     .applies = OnFirstPage},
    {.key = toolkit::WithoutCharacter(platform::keys::kPageUp),
     .run = [](HelpPages& h) { return TurnTo(h, 1); },
     .keyLine = {"PgUp", "First page"},
     .applies = OnSecondPage},
    {.key = toolkit::WithoutCharacter(platform::keys::kPageDown),
     .run = [](HelpPages& h) { return TurnTo(h, 2); }},
    {.key = toolkit::WithoutCharacter(platform::keys::kPageUp),
     .run = [](HelpPages& h) { return TurnTo(h, 1); }},
    {.key = toolkit::Exactly(platform::keys::kF1),
     .run = [](HelpPages& h) { return TurnTo(h, 3 - h.page); }},
    {.key = toolkit::AnyCharacter(platform::keys::kEsc),
     .run = [](HelpPages&) { return toolkit::Reaction::kClose; },
     .keyLine = {"Esc", "Close"}},
};

void DrawHelpPage(HelpPages& help) {
  toolkit::DrawKeyLine(toolkit::KeyLineOf<HelpPages>(kHelpCommands, help));
  toolkit::DrawBox(kHelpBackground, 14, 2, 3, 78, FrameBottom());
  if (help.page == 1) {
    WriteFirstPage(help.editor);
  } else {
    WriteKeypadPage();
  }
}

}  // namespace

void MarkAll(Editor& editor) { SetAllMarks(editor, 1); }

void UnmarkAll(Editor& editor) { SetAllMarks(editor, 0); }

void ShowHelp(const Editor& editor) {
  const toolkit::Overlay overlay;
  HelpPages help{editor};
  const toolkit::RedrawOnResize redraw([&help] { DrawHelpPage(help); });
  DrawHelpPage(help);
  toolkit::RunScreen(help, toolkit::ScreenLoop<HelpPages>{.keys = kHelpCommands, .draw = DrawHelpPage});
}

}  // namespace zorvan::engine
