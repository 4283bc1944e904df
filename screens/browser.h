#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_commands.h"
#include "model/editor.h"
#include "toolkit/commands.h"

namespace zorvan::engine {

struct LineColours {
  int background;
  int foreground;
};
inline constexpr LineColours kNormalLine{0, 7};
inline constexpr LineColours kMarkedLine{2, 14};
inline constexpr LineColours kCursorLine{4, 14};
inline constexpr LineColours kBusyLine{1, 14};

// From this width on the list shows the kind's other columns beside the names, and
// its frame the cursor's position and the count of areas.
inline constexpr int kWideListColumns = 120;

// The list line of a record at a position: number, blank, name; 76 characters with
// 70 of the name on the least screen, more of the name on a wider one, and in a wide
// window 40 of the name, then the kind's columns up to the frame.
std::string ListLineText(const AreaKind& kind, std::span<const std::uint8_t> record, int index);

// Marked or normal line colours of the area at an index.
LineColours ColoursOf(const Editor& editor, int index);

// Reads the record at the cursor index into the current record and writes its list
// line on screen row cursorRow + 4.
void DrawListLine(Editor& editor, LineColours colours);
void ShowBusyLine(Editor& editor);
void ShowCursorLine(Editor& editor);
// What a command changed on the list: the row it left, the page anew, the bell for a
// refusal; the cursor's line last, in the busy colours.
void ShowListOutcome(Editor& editor, const ListOutcome& outcome);
// A line of blanks at column 3 of a page row, in the normal line colours.
void DrawBlankRow(const AreaKind& kind, int pageRow);
// The page rows show the areas from top on in their colours, blank rows behind the
// last area. Cursor index and row are left as they were; the current record is not
// the cursor's afterwards, so callers end with ShowCursorLine or ShowBusyLine.
void DrawPageFrom(Editor& editor, int top);
// The same from records already read, the first of them the area at top; rows
// behind the records given are blank.
void DrawPageRows(Editor& editor, int top, std::span<const std::uint8_t> records);

void OpenBrowser(Editor& editor);
// The list drawn anew at the screen's size with the cursor on the same area, as after
// a resize or after another program changed the file.
void RedrawBrowser(Editor& editor);
// The page row (from 0) of the area line at a screen cell; none off the lines and
// on the blank rows behind the last area.
std::optional<int> PageRowAt(const Editor& editor, int column, int row);
void CursorToPageRow(Editor& editor, int pageRow);
void CursorDown(Editor& editor);
void CursorUp(Editor& editor);
void PageDown(Editor& editor);
void PageUp(Editor& editor);
void GoFirst(Editor& editor);
void GoLast(Editor& editor);
void ToggleMark(Editor& editor);
void MarkAll(Editor& editor);
void UnmarkAll(Editor& editor);
void ShowHelp(const Editor& editor);

// The list's commands: its keys, row 25 and its help pages.
using ListCommand = toolkit::Command<Editor>;
std::span<const ListCommand> ListCommands();

// Row 25 of the list: its keys as this terminal can type them, and for a read-only
// editor the words "Read only".
void DrawListKeyLine(const Editor& editor);

// The key loop; returns on Esc.
void RunBrowser(Editor& editor);

// The program body of both editors; args are the command-line parameters after
// the program name. Returns the exit code.
int EditorMain(const AreaKind& kind, const std::vector<std::string>& args);

}  // namespace zorvan::engine
