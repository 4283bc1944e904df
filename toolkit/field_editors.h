#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvan::toolkit {

// A field shows the first width characters of its text from its column: while it is
// edited over 0xB1 in black on light grey, afterwards over blanks in white on magenta.
void DrawActiveField(int column, int row, int width, std::string_view text);
void DrawInactiveField(int column, int row, int width, std::string_view text);

// The editors end on cursor down or up (scan 0x50, 0x48, grey or keypad), Enter or
// Esc; Esc keeps what was typed, the caller decides what it means. The ASCII code of
// the ending key of the line and number editors is kept in LastExitKey(), its scan
// code in LastKey().

// Insert, Backspace, Delete, Left and Right; the text scrolls sideways in the field
// up to maxLength characters. upperCase turns a-z into A-Z as they are typed.
std::string EditLine(int column, int row, int width, int maxLength, std::string_view initial,
                     bool upperCase);

// Digits appended at the end, Backspace; the field is maxDigits wide. A value above
// maxValue is refused with the beep and the initial value comes back.
std::uint16_t EditNumber(int column, int row, std::uint16_t initial, int maxDigits,
                         std::uint32_t maxValue);

// Left shows No (0), Right Yes (1); any other stored value shows No and comes back
// unchanged unless an arrow is pressed. Does not change LastExitKey().
std::uint8_t EditYesNo(int column, int row, std::uint8_t value);

// Enter opens a box over the field in which typing a flag letter flips it and Enter
// closes box and editor. Does not change LastExitKey().
std::uint32_t EditFlags(int column, int row, std::uint32_t flags);

std::uint8_t& LastExitKey();

// Flag A is bit 31 down to Z at bit 6, then flags 1 to 6 at bits 5 to 0.
inline constexpr std::string_view kFlagNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456";

bool BitIsSet(std::uint32_t value, int bit);
std::uint32_t SetBit(std::uint32_t value, int bit);
std::uint32_t ClearBit(std::uint32_t value, int bit);

// 32 characters in the order A..Z, 1..6: the letter where the flag is set, "-" where not.
std::string FlagRow(std::uint32_t flags);
// The letters of the set flags only, in the same order.
std::string FlagLetters(std::uint32_t flags);

}  // namespace zorvan::toolkit
