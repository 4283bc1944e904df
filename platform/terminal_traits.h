#pragma once

#include <string>

namespace zorvan::platform {

// How characters reach the terminal: as UTF-8, or where the locale's character set is
// another one as ASCII, the lines of boxes through the terminal's own line-drawing
// set where it has one.
enum class CharacterSet : unsigned char { kUtf8, kLineDrawing, kAscii };

// What the terminal can show, as the terminfo database and the environment say.
struct TerminalTraits {
  // Erased cells take the current background colour (terminfo bce).
  bool erasesInBackground = false;
  // At least eight colours (terminfo colors) and no NO_COLOR in the environment.
  bool colours = true;
  CharacterSet characters = CharacterSet::kUtf8;
  // With kLineDrawing, from terminfo: what makes the set ready (enacs, sent before
  // the screen is drawn), what switches into it and back (smacs, rmacs), and pairs of
  // a line-drawing name and the character the terminal draws it with (acsc).
  std::string lineDrawingSetup{};
  std::string lineDrawingOn{};
  std::string lineDrawingOff{};
  std::string lineDrawingPairs{};
};

// The traits of the terminal TERM names, NO_COLOR, and the character set of the
// locale the environment chooses (LC_ALL, LC_CTYPE, LANG). A terminal the database
// does not know keeps the colours and erases blank by blank.
TerminalTraits DescribeTerminal();

}  // namespace zorvan::platform
