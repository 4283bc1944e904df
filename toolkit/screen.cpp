/*
 * Keeps a text screen in memory as pairs of character and attribute bytes and sends it whole to
 * the console. Drawing works on the image, cursor and colours in the one ScreenState, and the
 * result shows at the next UpdateScreen, which ReadInput calls before it waits. ReadInput also
 * takes in window resizes, lets the top screen redraw itself, runs the keys common to the screens
 * and removes a passing message. AttachConsole has to come first, because the console pointer is
 * null until then.
 */
#include "toolkit/screen.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <variant>
#include <vector>

#include "platform/error_stop.h"
#include "platform/version.h"
#include "toolkit/commands.h"
#include "toolkit/screen_loop.h"

namespace zorvan::toolkit {

namespace {

constexpr std::uint8_t kStartAttribute = 0x07;
constexpr std::uint8_t kBlinkBit = 0x80;

// The current attribute is not part of it, so the colours last set stay in force after PopScreen.
struct SavedScreen {
  platform::ScreenImage image;
  int column;
  int row;
};

// A screen that draws itself anew at another size, and the size it was drawn at.
struct Redraw {
  // Stack depth when the screen registered; it counts as on top only while the depth is the same.
  int depth;
  platform::ScreenSize drawn;
  std::function<void()> draw;
};

struct ScreenState {
  platform::Console* console = nullptr;
  platform::ScreenImage image{};
  std::uint8_t attribute = kStartAttribute;
  int column = 1;
  int row = 1;
  bool cursorVisible = true;
  bool savedCursorVisible = true;
  std::vector<std::unique_ptr<SavedScreen>> stack;
  std::vector<Redraw> redraws;
  // The last row as it was before a message went over it, and the message's cells,
  // until the next key.
  std::string rowUnderMessage;
  std::string messageRow;
  int messageAt = 0;  // the row of the message
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

std::size_t CellOffset(int column, int row) { return State().image.CellOffset(column, row); }

// The screen for a window: as large as the window, never smaller than 80 x 25 (a
// window of 24 rows shows all of it but the key line).
platform::ScreenSize ScreenSizeFor(platform::ScreenSize window) {
  return {std::max(window.columns, platform::kScreenColumns),
          std::max(window.rows, platform::kScreenRows)};
}

// An image drawn at another size, as it stands at this one until its screen draws it
// anew: what lies in both stays at its place, the last row (the key line) goes to the
// new last row, and the cells gained take the look of the key line's blanks.
platform::ScreenImage AdaptedImage(const platform::ScreenImage& old, platform::ScreenSize size) {
  if (old.Size() == size) return old;
  platform::ScreenImage image(size);
  const std::uint8_t fill = old[old.CellOffset(1, old.Rows()) + 1];
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = fill;
  }
  const int columns = std::min(old.Columns(), size.columns);
  auto copyRow = [&](int from, int to) {
    std::copy_n(old.begin() + static_cast<long>(old.CellOffset(1, from)), columns * 2,
                image.begin() + static_cast<long>(image.CellOffset(1, to)));
  };
  // Going from 25 rows to 30, rows 1 to 24 stay, row 25 lands on row 30, and rows 25 to 29 keep
  // the fill; going back, rows 25 to 29 are lost.
  for (int row = 1; row < std::min(old.Rows(), size.rows); ++row) copyRow(row, row);
  copyRow(old.Rows(), size.rows);
  return image;
}

void TakeWindowSize(platform::ScreenSize window) {
  ScreenState& s = State();
  // The image goes first, since ScreenColumns and ScreenRows read their values from it. Saved
  // screens keep their old size until PopScreen adapts them.
  s.image = AdaptedImage(s.image, ScreenSizeFor(window));
  s.column = std::min(s.column, ScreenColumns());
  s.row = std::min(s.row, ScreenRows());
}

// The screen on top draws itself anew once the screen has another size than it was
// drawn at; the screens beneath it do so when they are on top again.
void RedrawIfResized() {
  ScreenState& s = State();
  if (s.redraws.empty()) return;
  Redraw& top = s.redraws.back();
  if (top.depth != ScreenStackDepth() || top.drawn == s.image.Size()) return;
  // Noted before drawing, so a read made inside draw does not start the same redraw again.
  top.drawn = s.image.Size();
  top.draw();
}

void FillScreen(std::uint8_t attribute) {
  auto& image = State().image;
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = attribute;
  }
}

void ScrollUp() {
  auto& image = State().image;
  const std::size_t rowBytes = static_cast<std::size_t>(ScreenColumns()) * 2;
  std::copy(image.begin() + static_cast<long>(rowBytes), image.end(), image.begin());
  for (std::size_t i = image.size() - rowBytes; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = State().attribute;
  }
}

void NextLine() {
  ScreenState& s = State();
  if (s.row == ScreenRows()) {
    ScrollUp();
  } else {
    ++s.row;
  }
}

// A line feed keeps the column, so starting a new line takes a carriage return as well; a
// backspace at column 1 does nothing.
void PutCharacter(std::uint8_t ch) {
  ScreenState& s = State();
  switch (ch) {
    case 7:
      UpdateScreen();
      s.console->Beep();
      return;
    case 8:
      if (s.column > 1) --s.column;
      return;
    case 10:
      NextLine();
      return;
    case 13:
      s.column = 1;
      return;
    default:
      break;
  }
  std::size_t at = CellOffset(s.column, s.row);
  s.image[at] = ch;
  s.image[at + 1] = s.attribute;
  // The wrap happens at once, not at the next character: filling the last cell of the last row
  // scrolls the screen.
  if (s.column == ScreenColumns()) {
    s.column = 1;
    NextLine();
  } else {
    ++s.column;
  }
}

}  // namespace

void AttachConsole(platform::Console& console) {
  ScreenState& s = State();
  s.console = &console;
  s.attribute = kStartAttribute;
  s.image = platform::ScreenImage(ScreenSizeFor(console.WindowSize()));
  FillScreen(kStartAttribute);
  s.column = 1;
  s.row = 1;
  s.cursorVisible = true;
  s.savedCursorVisible = true;
  s.stack.clear();
  s.rowUnderMessage.clear();
  s.messageRow.clear();
}

platform::Console& CurrentConsole() { return *State().console; }

void UpdateScreen() {
  ScreenState& s = State();
  s.console->Present(s.image, {s.column, s.row, s.cursorVisible});
}

const platform::ScreenImage& ScreenImageNow() { return State().image; }

std::uint8_t CharAt(int column, int row) { return State().image[CellOffset(column, row)]; }

std::uint8_t AttributeAt(int column, int row) {
  return State().image[CellOffset(column, row) + 1];
}

// Attribute 0x1E gives background 1 here and 14 from ForegroundAt; the mask drops the blink bit.
int BackgroundAt(int column, int row) { return (AttributeAt(column, row) >> 4) & 0x07; }

int ForegroundAt(int column, int row) { return AttributeAt(column, row) & 0x0F; }

bool BlinksAt(int column, int row) { return (AttributeAt(column, row) & kBlinkBit) != 0; }

std::string TextAt(int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= ScreenColumns(); ++c) {
    text.push_back(static_cast<char>(CharAt(c, row)));
  }
  return text;
}

void SetBackground(int background) {
  std::uint8_t& attribute = State().attribute;
  attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((background % 8) << 4));
}

void SetForeground(int foreground) {
  std::uint8_t& attribute = State().attribute;
  // Only the background survives, so a foreground up to 15 also ends blinking. On background 4,
  // 143 gives 0x40 | 0x0F | 0x80 = 0xCF.
  std::uint8_t keep = attribute & 0x70;
  if (foreground > 15) {
    attribute = static_cast<std::uint8_t>(keep | (foreground % 16) | kBlinkBit);
  } else {
    attribute = static_cast<std::uint8_t>(keep | foreground);
  }
}

std::uint8_t CurrentAttribute() { return State().attribute; }

// A position off the screen moves to the nearest cell, because PutCharacter does not check the
// range.
void GotoXY(int column, int row) {
  State().column = std::clamp(column, 1, ScreenColumns());
  State().row = std::clamp(row, 1, ScreenRows());
}

int CursorColumn() { return State().column; }
int CursorRow() { return State().row; }

void WriteText(std::string_view text) {
  for (char ch : text) PutCharacter(static_cast<std::uint8_t>(ch));
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

void WriteAt(int column, int row, int background, int foreground, std::string_view text) {
  SetBackground(background);
  SetForeground(foreground);
  GotoXY(column, row);
  WriteText(text);
}

void WriteGlyphs(std::string_view text) {
  ScreenState& s = State();
  PutGlyphs(s.column, s.row, s.attribute, text);
  // The cursor stops at the last column instead of wrapping: five glyphs from column 78 of 80 show
  // three and leave it at 80.
  s.column = std::min(s.column + static_cast<int>(text.size()), ScreenColumns());
}

void WriteGlyphsAt(int column, int row, int background, int foreground, std::string_view text) {
  SetBackground(background);
  SetForeground(foreground);
  GotoXY(column, row);
  WriteGlyphs(text);
}

// The right edge and the rows are checked, the left edge is not, so column must be at least 1.
void PutGlyphs(int column, int row, std::uint8_t attribute, std::string_view text) {
  auto& image = State().image;
  for (char ch : text) {
    if (column > ScreenColumns() || row < 1 || row > ScreenRows()) break;
    const std::size_t at = CellOffset(column++, row);
    image[at] = static_cast<std::uint8_t>(ch);
    image[at + 1] = attribute;
  }
}

void ClearScreen() {
  FillScreen(State().attribute);
  State().column = 1;
  State().row = 1;
}

// With left 15 and right 65, 50 line glyphs fill columns 16 to 65 and the corner stands at 66. The
// lower right corner must lie short of the screen's last cell, where WriteAt would scroll. The
// cursor and the colours are left changed.
void DrawBox(int background, int foreground, int left, int top, int right, int bottom) {
  const std::string horizontal(static_cast<std::size_t>(std::max(0, right - left)), '\xC4');
  WriteAt(left, top, background, foreground, "\xDA" + horizontal);
  WriteAt(right + 1, top, background, foreground, "\xBF");
  const std::string interior(static_cast<std::size_t>(std::max(0, right - left)), ' ');
  // Runs through the bottom row too, whose side and blanks the lower edge then overwrites.
  for (int row = top + 1; row <= bottom; ++row) {
    WriteAt(left, row, background, foreground, "\xB3");
    WriteAt(left + 1, row, background, foreground, interior + "\xB3");
  }
  WriteAt(left, bottom, background, foreground, "\xC0" + horizontal);
  WriteAt(right + 1, bottom, background, foreground, "\xD9");
}

void PushScreen() {
  ScreenState& s = State();
  // The 26th nested save ends the program.
  if (static_cast<int>(s.stack.size()) >= kScreenStackLimit) ExitSilently();
  // Tested before the copy, so that a shortage found here leads to the silent exit; 80 x 25 cells
  // need 4000 bytes.
  RequireMemory(s.image.size());
  s.stack.push_back(std::make_unique<SavedScreen>(SavedScreen{s.image, s.column, s.row}));
}

void PopScreen() {
  ScreenState& s = State();
  if (s.stack.empty()) return;
  // The window may have changed size while this screen lay saved.
  s.image = AdaptedImage(s.stack.back()->image, s.image.Size());
  s.column = s.stack.back()->column;
  s.row = s.stack.back()->row;
  s.stack.pop_back();
}

int ScreenStackDepth() { return static_cast<int>(State().stack.size()); }

void HideCursor() {
  State().savedCursorVisible = State().cursorVisible;
  State().cursorVisible = false;
}

void ShowCursor() { State().cursorVisible = State().savedCursorVisible; }

bool CursorVisible() { return State().cursorVisible; }

namespace {

constexpr std::uint8_t kMessageAttribute = 0x1E;  // yellow on the key line's blue

// The row a message takes for a moment: the key line's, the last of the screen; in a
// window of 24 rows, which shows no key line, the window's last row.
int MessageRow() {
  // A window of 24 rows gives 24, one of 50 gives 50; a reported 0 falls back to the screen's last
  // row.
  const int windowRows = State().console->WindowSize().rows;
  return windowRows > 0 ? std::min(windowRows, ScreenRows()) : ScreenRows();
}

// The raw bytes of a row, characters and attributes together, so a comparison notices a change of
// colour too.
std::string RowCells(int row) {
  const auto& image = State().image;
  const auto from = image.begin() + static_cast<long>(CellOffset(1, row));
  return std::string(from, from + ScreenColumns() * 2);
}

// A screen drawn over the message since keeps what it drew.
void PutBackRowUnderMessage() {
  ScreenState& s = State();
  if (s.rowUnderMessage.empty()) return;
  // Equal cells mean that the message still stands. A row that is gone after a resize, or has
  // another width, is left alone.
  if (s.messageAt <= ScreenRows() && RowCells(s.messageAt) == s.messageRow) {
    std::copy(s.rowUnderMessage.begin(), s.rowUnderMessage.end(),
              s.image.begin() + static_cast<long>(CellOffset(1, s.messageAt)));
  }
  s.rowUnderMessage.clear();
  s.messageRow.clear();
}

}  // namespace

void ShowMessageUntilKey(std::string_view text) {
  ScreenState& s = State();
  const int row = MessageRow();
  // A message on another row first gives back the row covered before. One on the same row keeps
  // the row already saved, so that the earlier message is not what comes back later.
  if (!s.rowUnderMessage.empty() && row != s.messageAt) PutBackRowUnderMessage();
  if (s.rowUnderMessage.empty()) s.rowUnderMessage = RowCells(row);
  s.messageAt = row;
  PutGlyphs(1, row, kMessageAttribute, std::string(static_cast<std::size_t>(ScreenColumns()), ' '));
  PutGlyphs(2, row, kMessageAttribute, text);
  s.messageRow = RowCells(row);
}

int ScreenColumns() { return State().image.Columns(); }
int ScreenRows() { return State().image.Rows(); }

bool KeyLineHidden() {
  const int windowRows = State().console->WindowSize().rows;
  return windowRows > 0 && windowRows < ScreenRows();
}

// Registers at the present stack depth, so a screen opens its Overlay before creating this.
RedrawOnResize::RedrawOnResize(std::function<void()> draw) {
  ScreenState& s = State();
  s.redraws.push_back({ScreenStackDepth(), s.image.Size(), std::move(draw)});
}

// Removes the last entry, so these objects must end in the reverse order of their creation, as
// locals do.
RedrawOnResize::~RedrawOnResize() { State().redraws.pop_back(); }

namespace {

// Runs the row of every screen that answers the key; false where none does.
bool RunEveryScreensRow(KeyStroke key) {
  platform::Console& console = *State().console;
  const Command<platform::Console>* row = CommandFor(EveryScreensCommands(), console, key);
  if (row) row->run(console, key);
  return row != nullptr;
}

}  // namespace

platform::InputEvent ReadInput() {
  for (;;) {
    // Comes before UpdateScreen so that the first image sent after a resize is the redrawn one.
    RedrawIfResized();
    UpdateScreen();
    const platform::InputEvent event = State().console->ReadInput();
    if (const auto* resize = std::get_if<platform::WindowResize>(&event)) {
      TakeWindowSize({resize->columns, resize->rows});
      // Callers do not see a resize; the next pass redraws and sends the screen.
      continue;
    }
    // These keys are used up here and leave a message standing.
    if (const auto* key = std::get_if<KeyStroke>(&event); key && RunEveryScreensRow(*key)) continue;
    // Changes only the image; the row appears restored at the next update.
    PutBackRowUnderMessage();
    return event;
  }
}

KeyStroke ReadKey() {
  for (;;) {
    const platform::InputEvent event = ReadInput();
    if (const KeyStroke* key = std::get_if<KeyStroke>(&event)) return *key;
  }
}

bool KeyPressed() { return State().console->KeyWaiting(); }

void FlushKeyboard() {
  for (KeyStroke dropped : State().console->FlushKeys()) RunEveryScreensRow(dropped);
}

void Beep() {
  UpdateScreen();
  State().console->Beep();
}

void ShowWaitNotice(std::string_view text) {
  DrawBox(4, 15, 15, 12, 65, 14);
  WriteAt(CentredColumn(text.size()), 13, 4, 143, text);
  UpdateScreen();
}

void RequireMemory(std::size_t bytes) {
  // A probe only: the block is freed on return. With nothrow a failure gives a null pointer
  // instead of an exception.
  std::unique_ptr<std::uint8_t[]> probe(new (std::nothrow) std::uint8_t[bytes]);
  if (!probe) ExitSilently();
}

void ExitSilently() {
  ScreenState& s = State();
  // Set first, since ClearScreen fills with the current attribute.
  s.attribute = kStartAttribute;
  ClearScreen();
  UpdateScreen();
  platform::SilentExit();
}

std::string TitleLine(int columns) {
  const std::string title = std::string(platform::kProgramVersion) + "  -  ProBoard area manager";
  const auto width = static_cast<std::size_t>(columns);
  // The title must not be longer than the row, because the subtraction is unsigned. A title of 45
  // characters in 80 columns gets 17 blanks before it and 18 after.
  std::string line((width - title.size()) / 2, ' ');
  line += title;
  line.resize(width, ' ');
  return line;
}

void DrawTitleRow(int columns, std::string_view keys) {
  constexpr int kBackground = 2;
  constexpr int kForeground = 0;
  WriteAt(1, 1, kBackground, kForeground, TitleLine(columns));
  // Ends two columns before the row's end, as the key line ends at column 79.
  const int keysColumn = columns - 1 - static_cast<int>(keys.size());
  // Written after the title, over its blanks: with 80 columns the seven characters of "F1 Help"
  // stand in columns 72 to 78.
  if (KeyLineHidden()) WriteAt(keysColumn, 1, kBackground, kForeground, keys);
}

}  // namespace zorvan::toolkit
