#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/key_stroke.h"

namespace zorvan::toolkit {

using platform::KeyStroke;

// The screen toolkit keeps one screen image, one current attribute and one cursor
// for the whole program, as the PC text page does. Texts are
// code page 437 bytes held in std::string.

// Starts the toolkit on a console: blank screen in light grey on black, cursor
// visible at (1, 1), empty screen stack.
void AttachConsole(platform::Console& console);
platform::Console& CurrentConsole();

// Sends the image and the cursor to the console. Done before every key read and
// beep; ShowWaitNotice and the progress window call it too.
void UpdateScreen();

const platform::ScreenImage& ScreenImageNow();
std::uint8_t CharAt(int column, int row);
std::uint8_t AttributeAt(int column, int row);
int BackgroundAt(int column, int row);
int ForegroundAt(int column, int row);  // 0-15, blink bit not included
bool BlinksAt(int column, int row);
// The characters of one row from a column on (length cells, clipped at the last column).
std::string TextAt(int column, int row, int length);

// Background: value mod 8 into bits 4-6. Foreground 0-15 clears the blink bit;
// above 15 it is value mod 16 with the blink bit set (143 is blinking white).
void SetBackground(int background);
void SetForeground(int foreground);
std::uint8_t CurrentAttribute();

void GotoXY(int column, int row);
int CursorColumn();
int CursorRow();

// The screen follows the window: as many columns and rows as it has, but never
// fewer than 80 x 25, so that every screen keeps its places; a window of 24 rows
// shows all but the last row, the key line. A screen that grows with the window
// (the area list, its help) lays itself out by these.
int ScreenColumns();
int ScreenRows();
// A window of fewer rows than the screen (24) does not show the key line.
bool KeyLineHidden();

// While it lives, the screen drawn by the function is drawn anew by it when the
// window has taken another size: at once when it is on top, or once the screens
// opened over it have closed. Other screens keep their places; the key line moves
// to the new last row.
class RedrawOnResize {
 public:
  explicit RedrawOnResize(std::function<void()> draw);
  ~RedrawOnResize();
  RedrawOnResize(const RedrawOnResize&) = delete;
  RedrawOnResize& operator=(const RedrawOnResize&) = delete;
};

// Writes at the cursor in the current attribute: 7 sounds the bell, 8 moves one
// column left, 10 to the next line, 13 to column 1; writing into the last column
// moves the cursor to column 1 of the next row. Below the last row the screen
// scrolls up.
void WriteText(std::string_view text);
// WriteText of the text, then CR LF.
void WriteLine(std::string_view text);
void WriteAt(int column, int row, int background, int foreground, std::string_view text);
// The column from which a text of that length stands centred on the 80 columns, an
// odd blank going to the left.
constexpr int CentredColumn(std::size_t length) { return 41 - static_cast<int>(length) / 2; }
// Writes bytes that came from a data file as glyphs only, cut at column 80: a name
// holding 7, 8, 10 or 13 shows those glyphs and neither beeps nor moves the cursor.
void WriteGlyphs(std::string_view text);
void WriteGlyphsAt(int column, int row, int background, int foreground, std::string_view text);
// Puts glyphs in an attribute straight into the image, cut at column 80, and leaves
// the cursor and the current attribute as they were: for a line drawn beside a
// screen's own output, which must not shift where that output goes next.
void PutGlyphs(int column, int row, std::uint8_t attribute, std::string_view text);
// Fills the whole screen with blanks in the current attribute; cursor to (1, 1).
void ClearScreen();

// The frame occupies columns left to right + 1 and rows top to bottom.
void DrawBox(int background, int foreground, int left, int top, int right, int bottom);

inline constexpr int kScreenStackLimit = 25;
// The stack of saved screens; outside the toolkit a screen opens an Overlay.
void PushScreen();
void PopScreen();
int ScreenStackDepth();

// While it lives, a screen lies over the one beneath it: that one is saved when the
// overlay opens and put back when it closes, on every way out of the screen, a return
// or an error alike, so no one unwinds screens by hand.
class Overlay {
 public:
  Overlay() { PushScreen(); }
  ~Overlay() { PopScreen(); }
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
};

// Hiding records the cursor state in force, showing puts back the recorded one:
// hide, hide, show leaves the cursor hidden.
void HideCursor();
void ShowCursor();
bool CursorVisible();

// Waits for a key and returns it; the screen is sent first. Mouse events are passed over.
KeyStroke ReadKey();
// Waits for a key or a mouse event, for the screens that take the mouse; a change of
// the window's size and the keys every screen answers (see EveryScreensCommands) are
// taken on the way.
platform::InputEvent ReadInput();
bool KeyPressed();
// Drops every key typed ahead; the keys every screen answers still act.
void FlushKeyboard();

void Beep();
// What a command did, said on the last row until the next key is read; that key puts
// back what the row showed before, unless a screen has been drawn over the message.
void ShowMessageUntilKey(std::string_view text);
void ShowWaitNotice(std::string_view text);
// Ends the program silently when memory is short: attribute as at start, screen cleared.
void RequireMemory(std::size_t bytes);
[[noreturn]] void ExitSilently();

// The title bar shown by all three programs on row 1: the product and version centred
// in a row of that many columns.
std::string TitleLine(int columns = platform::kScreenColumns);
// Row 1 in the title's colours, the title centred in its first `columns` columns; where
// the window hides the key line, `keys` (what to press first, "F1 Help") stands at
// the title row's right, so that something on screen still points to the keys.
void DrawTitleRow(int columns, std::string_view keys);

}  // namespace zorvan::toolkit
