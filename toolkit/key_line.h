#pragma once

#include <span>
#include <string_view>

namespace zorvan::toolkit {

// One entry of a screen's key line: the key, what it does on that screen, and the
// short name that goes right before the word when the line is crowded ("1Help").
struct KeyLineEntry {
  std::string_view key;
  std::string_view word;
  std::string_view compactKey = {};
};

// The line of the screen that reads keys next, on its last row (25 of the least
// screen) from column 2 to 79: each key name in its own colour, a blank, its word. Two blanks part the entries; where
// they would not fit, the entries with a short name take it, and then one blank parts
// them; entries that still do not fit are left out from the end.
// Screens draw it first, right after saving the screen beneath, so that what they
// draw themselves lies over it, and restoring the screen brings the line beneath
// back. Neither the cursor nor the current colours move.
void DrawKeyLine(std::span<const KeyLineEntry> entries);

// True where the terminal tells the keypad keys from the grey and main keys.
bool KeypadTellsApart();

}  // namespace zorvan::toolkit
