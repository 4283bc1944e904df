/*
 * Walks two screen images row by row and adds up the bytes of moves, colour changes, glyphs and
 * erases without producing any of them. The small helpers each price one kind of output, and the
 * row loop decides which are needed. The colour in force, the pen, carries over from row to row.
 */
#include "tests/support/least_terminal_bytes.h"

#include <string>

#include "platform/cp437.h"

namespace zorvan::testing {

namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

// Columns and rows count from 1, and a cell is a character byte followed by its attribute: with 80
// columns, column 3 of row 2 starts at (80 + 2) * 2 = 164.
std::size_t Offset(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1) * 2;
}

bool Changed(const platform::ScreenImage& before, const platform::ScreenImage& after, int column,
             int row) {
  const std::size_t at = Offset(column, row);
  return before[at] != after[at] || before[at + 1] != after[at + 1];
}

char32_t Glyph(std::uint8_t code) {
  const char32_t glyph = platform::Cp437ToUnicode(code);
  return glyph == U'\0' || glyph == U'\u00A0' ? U' ' : glyph;
}

std::size_t Utf8Length(char32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

std::size_t Digits(int number) { return std::to_string(number).size(); }

// "ESC [ parameters m" with one parameter per attribute that differs: the two
// colours take two digits each, blink on one ("5") and off two ("25").
std::size_t ColourChangeBytes(std::uint8_t from, std::uint8_t to) {
  std::size_t parameters = 0;
  std::size_t digits = 0;
  if ((from & 0x0F) != (to & 0x0F)) ++parameters, digits += 2;
  if ((from & 0x70) != (to & 0x70)) ++parameters, digits += 2;
  if ((from & 0x80) != (to & 0x80)) ++parameters, digits += (to & 0x80) ? 1 : 2;
  // From 0x07 to 0x1F both colours differ: 3 + 4 digits + 1 semicolon = 8 bytes.
  return parameters == 0 ? 0 : 3 + digits + (parameters - 1);
}

std::size_t AbsoluteMoveBytes(int column, int row) {
  // A 1 is the default and is left out, the column together with its semicolon: row 12, column 5
  // takes 3 + 2 + 2 = 7 bytes.
  return 3 + (row > 1 ? Digits(row) : 0) + (column > 1 ? 1 + Digits(column) : 0);
}

}  // namespace

std::size_t LeastTerminalBytes(const platform::ScreenImage& before,
                               const platform::ScreenImage& after, bool erasesInBackground) {
  std::size_t bytes = 0;
  int pen = -1;
  for (int row = 1; row <= kScreenRows; ++row) {
    int first = 0;
    int last = 0;
    int lastShown = 0;  // the last changed cell that is not blank
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!Changed(before, after, column, row)) continue;
      if (first == 0) first = column;
      last = column;
      // Without background erase every changed cell counts as shown, so last equals lastShown and
      // the erase below is never reached.
      if (!erasesInBackground || Glyph(after[Offset(column, row)]) != U' ') lastShown = column;
    }
    if (first == 0) continue;
    if (pen < 0) pen = before[Offset(first, row) + 1];
    bytes += AbsoluteMoveBytes(first, row);
    for (int column = first; column <= lastShown; ++column) {
      const std::uint8_t attribute = after[Offset(column, row) + 1];
      bytes += ColourChangeBytes(static_cast<std::uint8_t>(pen), attribute);
      pen = attribute;
      bytes += Utf8Length(Glyph(after[Offset(column, row)]));
    }
    if (last > lastShown) {
      // A row whose changes are all blank has no lastShown and is erased from its first change.
      const int from = lastShown > 0 ? lastShown + 1 : first;
      const std::uint8_t background = after[Offset(from, row) + 1] & 0x70;
      if ((pen & 0x70) != background) bytes += ColourChangeBytes(0, background);
      pen = (pen & 0x8F) | background;
      bytes += 3 + Digits(last - from + 1);  // ESC [ n X
    }
  }
  return bytes;
}

}  // namespace zorvan::testing
