#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <variant>

#include "platform/key_stroke.h"

namespace zorvan::platform {

enum class MouseAction : std::uint8_t { kPress, kRelease, kWheelUp, kWheelDown };
// kNone: the wheel, and the older report's release, which names no button.
enum class MouseButton : std::uint8_t { kLeft, kMiddle, kRight, kNone };

// One thing the mouse did, at a cell of the terminal (1-based, as the terminal counts;
// it may lie outside the screen while the window is being resized).
struct MouseEvent {
  MouseAction action = MouseAction::kPress;
  MouseButton button = MouseButton::kLeft;
  int column = 1;
  int row = 1;
  // A left press on the cell of the left press just before it, soon after it.
  bool doubleClick = false;

  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// Prints "{press left 12,5 double}" so that a failed test reads as what happened.
std::ostream& operator<<(std::ostream& out, const MouseEvent& event);

// The window took a new size (in cells).
struct WindowResize {
  int columns = 80;
  int rows = 25;

  friend bool operator==(const WindowResize&, const WindowResize&) = default;
};
std::ostream& operator<<(std::ostream& out, const WindowResize& resize);

// What the user did: a key, a mouse event or a resize, in the order they came.
using InputEvent = std::variant<KeyStroke, MouseEvent, WindowResize>;

// The event of an SGR mouse report, CSI < parameters final: "button;column;row" with
// final M for a press and m for a release. Motion, the sideways wheel, the extra
// buttons and anything malformed give nothing; Shift, Alt and Ctrl are not kept.
std::optional<MouseEvent> SgrMouseReport(std::string_view parameters, char final);

// The event of a report in the older form, CSI M and three bytes of 32 + the value,
// which terminals without the SGR form send.
std::optional<MouseEvent> LegacyMouseReport(std::uint8_t button, std::uint8_t column,
                                            std::uint8_t row);

// Tells double clicks from the arrival times of the presses: a left press within
// kDoubleClickTime of the left press before it, on the same cell, with no other press
// between, is a double click; the press after a double click starts anew.
class ClickCounter {
 public:
  static constexpr std::chrono::milliseconds kDoubleClickTime{400};

  // The event with doubleClick set where it completes one. Without an arrival time
  // no press is a double click.
  MouseEvent Count(MouseEvent event, std::optional<std::chrono::milliseconds> arrival);

 private:
  std::optional<MouseEvent> lastPress_;  // the left press a double click would complete
  std::chrono::milliseconds lastArrival_{};
};

}  // namespace zorvan::platform
