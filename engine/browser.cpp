/*
 * Draws the scrolling list of areas, moves the cursor through it, sets marks and shows the help.
 * The state lies in the Editor: cursorIndex is the area, cursorRow its row on the page, and their
 * difference is the index in the top row, so every move changes both to match. A move first
 * repaints the line it leaves, or the whole page, in the marks' colours, then draws the cursor's
 * line last, because page drawing knows nothing of the cursor. The moves do not test for the ends
 * of the list; the caller does that before calling them.
 */
#include "engine/browser.h"

#include <algorithm>
#include <cstdint>

#include "engine/area_file.h"
#include "engine/area_file_watch.h"
#include "engine/record_bytes.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kListColumn = 3;
// The number field, one blank and the name columns: 5 + 1 + 70. From column 3 a line ends in
// column 78.
constexpr int kLineWidth = 76;
constexpr int kNumberWidth = 5;
constexpr int kNameColumns = 70;
constexpr char kMiddleDot = '\xFA';

int ScreenRowOf(int pageRow) { return kFirstListRow + pageRow; }

// Message areas show the number stored in the record, so two records may show the
// same number; file areas show their position from 0.
int ShownNumber(const AreaKind& kind, std::span<const std::uint8_t> record, int index) {
  if (!kind.numbersAreas) return index;
  return record_bytes::ReadInt16(record, 0);
}

// Right-aligns the number in five columns behind a blank and dots: 42 takes three characters of
// the filler, a blank and two dots. Five digits fill the field, and a longer number is returned
// whole for ListLineText to cut the line.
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

std::string AreaName(const AreaKind& kind, std::span<const std::uint8_t> record) {
  // The name ends at its first zero byte, or at the end of the field if it has none, so a full
  // field is never read past.
  const auto field = record.subspan(kind.nameOffset, kind.nameWidth);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

std::string ListLineText(const AreaKind& kind, std::span<const std::uint8_t> record,
                         int index) {
  std::string name = AreaName(kind, record);
  // An empty name becomes a row of dots, so the area can still be seen in the list. This must come
  // before the padding below, after which no name is empty.
  if (name.empty()) name.assign(kNameColumns, kMiddleDot);
  name.resize(kNameColumns, ' ');
  std::string line = NumberField(ShownNumber(kind, record, index)) + ' ' + name;
  // Only a six-character number (-10000 and below) is longer than its field; the
  // line still ends inside the frame.
  line.resize(kLineWidth, ' ');
  return line;
}

// The colours of a line without the cursor. The cursor's own colours are not known here, so
// whoever draws a page calls ShowCursorLine after it.
LineColours ColoursOf(const Editor& editor, int index) {
  return editor.IsMarked(index) ? kMarkedLine : kNormalLine;
}

// Reads the record at cursorIndex and draws it at cursorRow, so both must belong together when
// this is called: before either changes for the line being left, after both have changed for the
// new one. It also replaces editor.current, which after a move therefore holds the area under the
// cursor.
void DrawListLine(Editor& editor, LineColours colours) {
  ReadCurrentArea(editor);
  WriteListLine(editor.cursorRow, colours,
                ListLineText(*editor.kind, editor.current, editor.cursorIndex));
}

void ShowBusyLine(Editor& editor) { DrawListLine(editor, kBusyLine); }

void ShowCursorLine(Editor& editor) { DrawListLine(editor, kCursorLine); }

void DrawBlankRow(int pageRow) {
  WriteListLine(pageRow, kNormalLine, std::string(kLineWidth, ' '));
}

void DrawPageFrom(Editor& editor, int top) {
  // Near the end of the list fewer records than rows are left: with lastIndex 24 and top 20, five
  // are asked for. A top past the end, or an empty list, gives 0 instead of a negative count.
  const int shown = std::clamp(editor.lastIndex - top + 1, 0, kPageRows);
  DrawPageRows(editor, top, ReadKnownAreas(editor, top, shown));
}

// Draws records already read, the first of them being area top. The number of rows follows from
// the bytes given, and the marks are looked up by top + row, so a wrong top shows wrong colours
// and, for file areas, wrong numbers.
void DrawPageRows(Editor& editor, int top, std::span<const std::uint8_t> records) {
  const AreaKind& kind = *editor.kind;
  const int shown = std::min(static_cast<int>(records.size() / kind.recordSize), kPageRows);
  for (int row = 0; row < kPageRows; ++row) {
    if (row >= shown) {
      // Rows without a record are blanked, or lines of the page shown before would remain.
      DrawBlankRow(row);
      continue;
    }
    const auto record =
        records.subspan(static_cast<std::size_t>(row) * kind.recordSize, kind.recordSize);
    WriteListLine(row, ColoursOf(editor, top + row), ListLineText(kind, record, top + row));
  }
}

namespace {

void DrawListFrame() {
  toolkit::SetBackground(1);
  toolkit::ClearScreen();
  DrawListKeyLine();
  toolkit::WriteAt(1, 1, 2, 0, toolkit::TitleLine());
  toolkit::DrawBox(0, 2, 2, 3, 78, 24);
}

}  // namespace

void OpenBrowser(Editor& editor) {
  DrawListFrame();
  // The list starts from the file as one read finds it, which the editor then knows.
  editor.known = {};
  ReadKnownAreaFile(editor);
  // Must be set before the page is drawn, since DrawPageFrom takes its row count from it. A file
  // without records gives -1.
  editor.lastIndex = editor.wholeFile.count() - 1;
  // Marks are kept by index, so those set on an earlier state of the file could now point at other
  // areas.
  std::fill(editor.marks.begin(), editor.marks.end(), std::uint8_t{0});
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  DrawPageFrom(editor, 0);
  ShowCursorLine(editor);
}

// Unlike OpenBrowser, keeps the cursor, the page and the marks, and paints only what they already
// describe.
void RedrawBrowser(Editor& editor) {
  DrawListFrame();
  DrawPageFrom(editor, editor.PageTop());
  ShowCursorLine(editor);
}

}  // namespace zorvan::engine

namespace zorvan::engine {

void CursorDown(Editor& editor) {
  const bool onLastRow = editor.cursorRow == kPageRows - 1;
  // On the last row this line is skipped because the whole page is redrawn below, which gives the
  // old line its colours anyway.
  if (!onLastRow) DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
  ++editor.cursorIndex;
  if (onLastRow) {
    // The list scrolls by one area: the new cursor area takes the bottom row, and cursorRow stays
    // as it is.
    DrawPageFrom(editor, editor.cursorIndex - (kPageRows - 1));
  } else {
    ++editor.cursorRow;
  }
  ShowCursorLine(editor);
}

void CursorUp(Editor& editor) {
  const bool onFirstRow = editor.cursorRow == 0;
  if (!onFirstRow) DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
  // Needs a cursorIndex above 0 on entry. On the first row the new index is also the new top of
  // the page.
  --editor.cursorIndex;
  if (onFirstRow) {
    DrawPageFrom(editor, editor.cursorIndex);
  } else {
    --editor.cursorRow;
  }
  ShowCursorLine(editor);
}

void PageDown(Editor& editor) {
  // At least one area must lie on the new page; with newTop past lastIndex the row below would
  // become negative.
  const int newTop = editor.PageTop() + kPageRows;
  DrawPageFrom(editor, newTop);
  // On a short last page the cursor falls back to the last area.
  if (editor.lastIndex < newTop + editor.cursorRow) {
    editor.cursorIndex = editor.lastIndex;
    // If a page had 20 rows, lastIndex 24 and newTop 20 would bring a cursor in row 9 to area 24
    // in row 4.
    editor.cursorRow = editor.lastIndex - newTop;
  } else {
    editor.cursorIndex = newTop + editor.cursorRow;
  }
  ShowCursorLine(editor);
}

// Steps back one full page and keeps the row where it can. The cursor must be at index kPageRows
// or beyond, or its index would become negative.
void PageUp(Editor& editor) {
  const int top = editor.PageTop();
  if (top >= kPageRows) {
    DrawPageFrom(editor, top - kPageRows);
  } else {
    // The first page is never shown from a top other than 0.
    DrawPageFrom(editor, 0);
    // With the page starting at 0, row and index are equal, so the row is the index the cursor
    // gets below. If a page had 20 rows, top 5 and row 18 would mean area 23, which becomes area 3
    // in row 3.
    editor.cursorRow = editor.cursorIndex - kPageRows;
  }
  editor.cursorIndex -= kPageRows;
  ShowCursorLine(editor);
}

void GoFirst(Editor& editor) {
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  DrawPageFrom(editor, 0);
  ShowCursorLine(editor);
}

void GoLast(Editor& editor) {
  // True when all areas fit on one page, in which case the last area's row is its index.
  if (editor.lastIndex < kPageRows) {
    // A found area can head the page of a short list; End shows it from the first.
    if (editor.PageTop() != 0) {
      DrawPageFrom(editor, 0);
    } else {
      // The page stays as it is, so only the old cursor line has to lose its cursor colours.
      DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
    }
    editor.cursorIndex = editor.lastIndex;
    editor.cursorRow = editor.lastIndex;
  } else {
    // Puts the last area in the bottom row: with 20 rows and lastIndex 49 the page would start at
    // 30.
    DrawPageFrom(editor, editor.lastIndex - (kPageRows - 1));
    editor.cursorIndex = editor.lastIndex;
    editor.cursorRow = kPageRows - 1;
  }
  ShowCursorLine(editor);
}

// A mark drawn on the cursor's line stays green until the cursor leaves it, which
// is what the operator sees when marking the last area.
void ToggleMark(Editor& editor) {
  auto& mark = editor.marks[static_cast<std::size_t>(editor.cursorIndex)];
  // The colour is chosen from the mark as it was before the change, so a marked area is drawn as
  // plain cursor line and an unmarked one as marked.
  DrawListLine(editor, mark ? kCursorLine : kMarkedLine);
  mark = mark ? 0 : 1;
}

namespace {

void SetAllMarks(Editor& editor, std::uint8_t value) {
  // Only areas that exist are marked, so entries behind lastIndex stay untouched.
  std::fill_n(editor.marks.begin(), editor.lastIndex + 1, value);
  DrawPageFrom(editor, editor.PageTop());
  ShowCursorLine(editor);
}

struct HelpText {
  int column;
  int row;
  const char* text;
};

// The F6 line is absent here because it names the kind's report file; DrawHelpPage writes it in
// row 16, which this table leaves free in the right column.
constexpr HelpText kHelpTexts[] = {
    {37, 3, " HELP "},
    {4, 4, "F1 - THIS SCREEN"},
    {4, 6, "CursorUp   - AREA UP"},
    {4, 7, "CursorDown - AREA DOWN"},
    {4, 8, "Enter      - EDIT AREA"},
    {4, 9, "+    (Num) - COPY AREA"},
    {4, 10, "Enter(Num) - (DE)SELECT AREA"},
    {4, 11, "x    (Num) - SELECT ALL AREAS"},
    {4, 12, "\xF6    (Num) - SELECT GROUP"},
    {4, 13, "-    (Num) - DESELECT ALL SEL. AREAS"},
    {4, 14, "Ins. (Num) - MOVE ALL SEL. AREAS"},
    {4, 15, "Del  (Num) - DELETE ALL SEL. AREAS"},
    {4, 16, "PageUp     - SCREEN UP"},
    {4, 17, "PageDown   - SCREEN DOWN"},
    {4, 18, "Home       - GOTO FIRST AREA"},
    {4, 19, "End        - GOTO LAST AREA"},
    {4, 20, "Tab        - (DE)SELECT AREA FOR MOVING"},
    {4, 21, "Insert     - INSERT AREA"},
    {4, 22, "Delete     - DELETE AREA"},
    {4, 23, "Backspace  - CLEAR AREA"},
    {45, 4, "F2 - EDIT GLOBAL "},
    {45, 6, "Tab           - SELECT GROUP"},
    {45, 7, "CursorUp/Down - SELECT PARAMETER"},
    {45, 8, "Enter         - EDIT VALUES"},
    {45, 10, "F3 - FIRST COLUMN FOR AUTOSEARCH"},
    {45, 12, "F4 - ENTER SEARCH CRITERIA"},
    {45, 14, "F5 - SORT AREAS"},
    {45, 23, "ESC - CANCEL / QUIT PROGRAM "},
};

// The second page: every keypad command with the Ctrl key that every terminal sends
// for it, and the terminals in which the keypad itself works.
constexpr HelpText kCtrlKeyTexts[] = {
    {30, 3, " KEYPAD AND CTRL KEYS "},
    {4, 5, "KEYPAD        CTRL KEY   COMMAND"},
    {4, 7, "+    (Num)    Ctrl+D     COPY AREA"},
    {4, 8, "Enter(Num)    Ctrl+T     (DE)SELECT AREA"},
    {4, 9, "*    (Num)    Ctrl+E     SELECT ALL AREAS"},
    {4, 10, "/    (Num)    Ctrl+G     SELECT GROUP"},
    {4, 11, "-    (Num)    Ctrl+U     DESELECT ALL SEL. AREAS"},
    {4, 12, "0/Ins(Num)    Ctrl+O     MOVE ALL SEL. AREAS     (NumLock on)"},
    {4, 13, "./Del(Num)    Ctrl+X     DELETE ALL SEL. AREAS   (NumLock on)"},
    {4, 14, "Insert        Ctrl+N     INSERT AREA"},
    {4, 16, "              Ctrl+L     REPAINT THE SCREEN"},
    {4, 18, "THE KEYPAD KEYS WORK AS THEMSELVES IN"},
    {4, 19, "kitty (keyboard protocol)     every keypad key, NumLock on or off"},
    {4, 20, "xterm, tmux                   keypad + - * / and Enter, NumLock off"},
    {4, 21, "other terminals, laptops      none: the Ctrl keys work everywhere"},
};

constexpr int kHelpBackground = 2;
constexpr int kHelpForeground = 15;

constexpr toolkit::KeyLineEntry kHelpKeyLine[] = {
    {"PgDn", "Keypad and Ctrl keys"},
    {"Esc", "Close"},
};
constexpr toolkit::KeyLineEntry kCtrlKeysKeyLine[] = {
    {"PgUp", "First page"},
    {"Esc", "Close"},
};

void WriteHelpTexts(std::span<const HelpText> texts) {
  for (const HelpText& help : texts) {
    toolkit::WriteAt(help.column, help.row, kHelpBackground, kHelpForeground, help.text);
  }
}

void DrawHelpPage(const Editor& editor, int page) {
  using KeyLine = std::span<const toolkit::KeyLineEntry>;
  toolkit::DrawKeyLine(page == 1 ? KeyLine(kHelpKeyLine) : KeyLine(kCtrlKeysKeyLine));
  toolkit::DrawBox(kHelpBackground, 14, 2, 3, 78, 24);
  if (page == 1) {
    WriteHelpTexts(kHelpTexts);
    toolkit::WriteAt(45, 16, kHelpBackground, kHelpForeground,
                     "F6 - WRITE AREALIST (" + editor.kind->reportFile + ")");
    return;
  }
  WriteHelpTexts(kCtrlKeyTexts);
  toolkit::WriteAt(4, 23, kHelpBackground, kHelpForeground,
                   toolkit::KeypadTellsApart()
                       ? "THIS TERMINAL TELLS THE KEYPAD KEYS APART."
                       : "THIS TERMINAL DOES NOT TELL EVERY KEYPAD KEY APART: USE THE CTRL KEYS.");
}

// The page keys: PgDn (grey or keypad) shows the second page, PgUp the first, F1
// the other one. 0 for any other key.
int PageTurnedTo(int page, platform::KeyStroke key) {
  // A keystroke with the scan code of a page key but another ASCII value, such as a typed digit,
  // does not turn the page.
  const bool pageKey = key.ascii == 0 || key.ascii == platform::codes::kGrey;
  if (pageKey && key.scan == platform::codes::kPageDownScan) return 2;
  if (pageKey && key.scan == platform::codes::kPageUpScan) return 1;
  // Swaps the two pages: 3 - 1 is 2 and 3 - 2 is 1.
  if (key == platform::keys::kF1) return 3 - page;
  return 0;
}

}  // namespace

void MarkAll(Editor& editor) { SetAllMarks(editor, 1); }

void UnmarkAll(Editor& editor) { SetAllMarks(editor, 0); }

// Function keys and the keypad with NumLock off (ASCII 0) do not close the help, nor
// do the page keys; every other key does, the grey keys included.
void ShowHelp(const Editor& editor) {
  // Pairs with the PopScreen behind the loop, which the break alone reaches, so the list
  // underneath needs no redrawing.
  toolkit::PushScreen();
  int page = 1;
  DrawHelpPage(editor, page);
  for (;;) {
    toolkit::ReadKeyStroke();
    const platform::KeyStroke key = toolkit::LastKey();
    // Page keys are tested before the ASCII value, because a grey one has a value other than 0 and
    // would otherwise close the help.
    if (const int turned = PageTurnedTo(page, key)) {
      // A page key for the page already shown is swallowed without repainting.
      if (turned == page) continue;
      page = turned;
      DrawHelpPage(editor, page);
    } else if (key.ascii != 0) {
      break;
    }
  }
  toolkit::PopScreen();
}

}  // namespace zorvan::engine
