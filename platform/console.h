#pragma once

#include <array>
#include <cstdint>

#include "platform/key_stroke.h"
#include "platform/mouse.h"

namespace zorvan::platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

// The PC text page: row after row from row 1, each row 80 (character, attribute)
// byte pairs. Attribute bits 0-3 foreground, 4-6 background, 7 blink.
using ScreenImage = std::array<std::uint8_t, kScreenBytes>;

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
  // Waits for the next key or mouse event, for screens that take the mouse.
  virtual InputEvent ReadInput() { return ReadKey(); }
  // True when a complete key has been received and not yet read.
  virtual bool KeyWaiting() = 0;
  // Drops every complete key typed ahead; a half-received sequence is kept.
  virtual void FlushKeys() = 0;
  // The warning sound: the terminal bell; the program goes on at once.
  virtual void Beep() = 0;
  // Hands the terminal back to the user (before a child program) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // True where the keypad keys arrive told apart from the grey and main keys, so that
  // the keypad commands can be typed as themselves; elsewhere only their Ctrl
  // combinations reach the programs for certain.
  virtual bool TellsKeypadApart() const { return false; }
};

}  // namespace zorvan::platform
