/*
 * Turns the terminal's two forms of mouse report into MouseEvents and marks double clicks.
 * SgrMouseReport reads decimal text and LegacyMouseReport three offset bytes; both end in EventOf,
 * which applies the shared rules on buttons and cells. Decoding keeps no state, while
 * ClickCounter::Count remembers the last press and so needs events in order of arrival.
 */
#include "platform/mouse.h"

#include <array>

namespace zorvan::platform {

namespace {

constexpr unsigned kModifierBits = 0x04 | 0x08 | 0x10;  // Shift, Alt, Ctrl
constexpr unsigned kMotionBit = 0x20;
constexpr unsigned kWheelBit = 0x40;
constexpr unsigned kNoButton = 3;  // the older form's release
// Cells beyond any window; a larger number is noise, and stays an int.
constexpr unsigned kLargestCell = 100000;

// The three numbers of "b;x;y", or nothing when the text holds anything else.
std::optional<std::array<unsigned, 3>> ThreeNumbers(std::string_view text) {
  std::array<unsigned, 3> numbers{};
  std::size_t index = 0;
  bool digits = false;
  for (char c : text) {
    if (c == ';') {
      // Refuses an empty field, and a third semicolon before index could run past the array.
      if (!digits || ++index == numbers.size()) return std::nullopt;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      unsigned& value = numbers[index];
      // Growth stops once the limit is passed, at 1000009 at most, so a long run of digits can't
      // overflow and the cell still fails EventOf's range check.
      value = value > kLargestCell ? value : value * 10 + static_cast<unsigned>(c - '0');
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  // Catches a text that ends early: "0;5" leaves index at 1, and "0;5;" leaves digits false.
  if (!digits || index != numbers.size() - 1) return std::nullopt;
  return numbers;
}

// The event of a button code, or nothing for motion, the wheel's sideways notches,
// the buttons beyond the third and cells outside any window.
std::optional<MouseEvent> EventOf(unsigned code, unsigned column, unsigned row, bool released) {
  // With the modifiers cleared, Ctrl+press of button 0, code 16, is handled as code 0.
  code &= ~kModifierBits;
  if (code & kMotionBit) return std::nullopt;
  if (column == 0 || row == 0 || column > kLargestCell || row > kLargestCell) return std::nullopt;
  MouseEvent event;
  event.column = static_cast<int>(column);
  event.row = static_cast<int>(row);
  if (code == kWheelBit || code == (kWheelBit | 1)) {
    if (released) return std::nullopt;
    event.action = code == kWheelBit ? MouseAction::kWheelUp : MouseAction::kWheelDown;
    event.button = MouseButton::kNone;
    return event;
  }
  // Sideways wheel codes 66 and 67 end here too, being above 3.
  if (code > kNoButton || (code == kNoButton && !released)) return std::nullopt;
  event.action = released ? MouseAction::kRelease : MouseAction::kPress;
  event.button = static_cast<MouseButton>(code);
  return event;
}

const char* ActionName(MouseAction action) {
  switch (action) {
    case MouseAction::kPress: return "press";
    case MouseAction::kRelease: return "release";
    case MouseAction::kWheelUp: return "wheel-up";
    case MouseAction::kWheelDown: return "wheel-down";
  }
  return "?";
}

const char* ButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft: return "left";
    case MouseButton::kMiddle: return "middle";
    case MouseButton::kRight: return "right";
    case MouseButton::kNone: return "none";
  }
  return "?";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const MouseEvent& event) {
  out << '{' << ActionName(event.action) << ' ' << ButtonName(event.button) << ' '
      << event.column << ',' << event.row;
  if (event.doubleClick) out << " double";
  return out << '}';
}

std::ostream& operator<<(std::ostream& out, const WindowResize& resize) {
  return out << "{resize " << resize.columns << 'x' << resize.rows << '}';
}

std::optional<MouseEvent> SgrMouseReport(std::string_view parameters, char final) {
  if (final != 'M' && final != 'm') return std::nullopt;
  const std::optional<std::array<unsigned, 3>> numbers = ThreeNumbers(parameters);
  // The SGR form names the button of a release; code 3 is motion without one.
  if (!numbers || ((*numbers)[0] & ~kModifierBits) == kNoButton) return std::nullopt;
  return EventOf((*numbers)[0], (*numbers)[1], (*numbers)[2], final == 'm');
}

std::optional<MouseEvent> LegacyMouseReport(std::uint8_t button, std::uint8_t column,
                                            std::uint8_t row) {
  // Each byte carries its value plus 32 and cells count from 1, so 32, 37, 39 is a press of button
  // 0 at column 5, row 7. Smaller bytes would wrap in the unsigned subtractions below.
  if (button < 32 || column <= 32 || row <= 32) return std::nullopt;
  const unsigned code = button - 32u;
  return EventOf(code, column - 32u, row - 32u, (code & ~kModifierBits) == kNoButton);
}

MouseEvent ClickCounter::Count(MouseEvent event, std::optional<std::chrono::milliseconds> arrival) {
  // Releases and wheel turns leave the remembered press alone, so the release between two clicks
  // doesn't break the pair.
  if (event.action != MouseAction::kPress) return event;
  const bool completes = arrival && lastPress_ && event.button == MouseButton::kLeft &&
                         lastPress_->column == event.column && lastPress_->row == event.row &&
                         *arrival - lastArrival_ <= kDoubleClickTime;
  event.doubleClick = completes;
  // A completed pair is forgotten, so a third quick press starts a new pair instead of making
  // another double. Another button or a press without a time also breaks the pair.
  if (completes || event.button != MouseButton::kLeft || !arrival) {
    lastPress_.reset();
  } else {
    lastPress_ = event;
    lastArrival_ = *arrival;
  }
  return event;
}

}  // namespace zorvan::platform
