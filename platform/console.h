#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/key_stroke.h"
#include "platform/mouse.h"

namespace zorvan::platform {

// The least screen every screen is laid out for; a larger window gives a larger one.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
// A window one row short of the screen still shows everything but the key line.
inline constexpr int kLeastWindowRows = kScreenRows - 1;

struct ScreenSize {
  int columns = kScreenColumns;
  int rows = kScreenRows;

  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The PC text page: row after row from row 1, each row columns (character,
// attribute) byte pairs. Attribute bits 0-3 foreground, 4-6 background, 7 blink.
// Made without a size it is the 80 x 25 page, every byte 0.
class ScreenImage {
 public:
  ScreenImage() : ScreenImage(ScreenSize{}) {}
  explicit ScreenImage(ScreenSize size)
      : size_(size), bytes_(static_cast<std::size_t>(size.columns * size.rows * 2), 0) {}

  ScreenSize Size() const { return size_; }
  int Columns() const { return size_.columns; }
  int Rows() const { return size_.rows; }
  // The offset of a cell's character (1-based column and row); its attribute follows.
  std::size_t CellOffset(int column, int row) const {
    return static_cast<std::size_t>((row - 1) * size_.columns + (column - 1)) * 2;
  }

  std::uint8_t& operator[](std::size_t at) { return bytes_[at]; }
  std::uint8_t operator[](std::size_t at) const { return bytes_[at]; }
  std::size_t size() const { return bytes_.size(); }
  auto begin() { return bytes_.begin(); }
  auto end() { return bytes_.end(); }
  auto begin() const { return bytes_.begin(); }
  auto end() const { return bytes_.end(); }

  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;

 private:
  ScreenSize size_;
  std::vector<std::uint8_t> bytes_;
};

// Where the text cursor stands (1-based) and whether it is shown.
struct CursorView {
  int column = 1;
  int row = 1;
  bool visible = true;
};

// What the toolkit needs of the machine: show the screen image, read keys and the
// mouse, beep, and lend the terminal to a child program. The real terminal and the
// in-memory console of the tests are the two implementations.
class Console {
 public:
  virtual ~Console() = default;

  // Brings the display up to date with the image and the cursor.
  virtual void Present(const ScreenImage& image, CursorView cursor) = 0;
  // Waits for the next key; mouse events that come before it are passed over, so a
  // screen that reads only keys is never moved by the mouse.
  virtual KeyStroke ReadKey() = 0;
  // Waits for the next key, mouse event or change of the window's size, for screens
  // that take the mouse.
  virtual InputEvent ReadInput() { return ReadKey(); }
  // True when a complete key has been received and not yet read.
  virtual bool KeyWaiting() = 0;
  // Drops every complete key typed ahead (a half-received sequence is kept) and
  // returns the keys dropped, so that the keys every screen answers still act.
  virtual std::vector<KeyStroke> FlushKeys() = 0;
  // Sends the whole screen again, for a display another program has written over.
  virtual void Repaint() = 0;
  // The warning sound: the terminal bell; the program goes on at once.
  virtual void Beep() = 0;
  // Hands the terminal back to the user (before a child program) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // True where the keypad keys arrive told apart from the grey and main keys, so that
  // the keypad commands can be typed as themselves; elsewhere only their Ctrl
  // combinations reach the programs for certain.
  virtual bool TellsKeypadApart() const { return false; }
  // The window's size in cells as it stands; ReadInput reports each change of it.
  virtual ScreenSize WindowSize() const { return {}; }
};

}  // namespace zorvan::platform
