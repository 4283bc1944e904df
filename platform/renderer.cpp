#include "platform/renderer.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace zorvan::platform {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

// PC colour number to the ANSI colour of the same name: the PC counts blue as 1
// and red as 4, ANSI the other way round.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// A glyph the terminal would obey instead of showing (C0, DEL, C1), or one it might
// not show as a blank cell, becomes a plain blank: screen content must never be able
// to move the cursor or change a colour.
bool Showable(char32_t code) {
  return code >= 0x20 && !(code >= 0x7F && code <= 0xA0) && code <= 0x10FFFF &&
         !(code >= 0xD800 && code <= 0xDFFF);
}

// The nearest ASCII of each CP437 code, for a terminal outside a UTF-8 locale: the
// letter of an accented letter, "+", "-" and "|" for the parts of boxes, "#" for the
// blocks and shades.
constexpr std::string_view kNearestAscii =
    " oo*****#o#*****"
    "><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8oen"
    "=+><()/~o..vn2# ";
static_assert(kNearestAscii.size() == 256);

// The line-drawing name (as terminfo's acsc lists them) of the parts of single and
// double boxes (corners, lines, tees and the cross) and of the shades; 0 for every
// other code.
char LineDrawingName(std::uint8_t code) {
  constexpr struct {
    char name;
    std::string_view codes;
  } kParts[] = {
      {'q', "\xC4\xCD"},         {'x', "\xB3\xBA"},         {'l', "\xDA\xC9\xD5\xD6"},
      {'k', "\xBF\xBB\xB8\xB7"}, {'m', "\xC0\xC8\xD4\xD3"}, {'j', "\xD9\xBC\xBE\xBD"},
      {'t', "\xC3\xCC\xC6\xC7"}, {'u', "\xB4\xB9\xB5\xB6"}, {'w', "\xC2\xCB\xD1\xD2"},
      {'v', "\xC1\xCA\xCF\xD0"}, {'n', "\xC5\xCE\xD8\xD7"}, {'a', "\xB0\xB1\xB2"},
  };
  for (const auto& part : kParts) {
    if (part.codes.find(static_cast<char>(code)) != std::string_view::npos) return part.name;
  }
  return 0;
}

// The character the terminal draws a line-drawing name with, from its acsc pairs.
char LineDrawingCharacter(std::string_view pairs, char name) {
  for (std::size_t at = 0; at + 1 < pairs.size(); at += 2) {
    if (pairs[at] == name) return pairs[at + 1];
  }
  return 0;
}

std::string Utf8Glyph(std::uint8_t code) {
  std::string bytes;
  const char32_t glyph = Cp437ToUnicode(code);
  AppendUtf8(bytes, Showable(glyph) ? glyph : U' ');
  return bytes;
}

// "ESC [ n final", the count left out where it is 1, as every terminal reads it.
std::string Csi(int count, char final) {
  return count == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(count) + final;
}

std::string AbsoluteMove(int column, int row) {
  std::string move = "\x1b[";
  if (row > 1) move += std::to_string(row);
  if (column > 1) move += ';' + std::to_string(column);
  return move + 'H';
}

const std::string& Shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

std::string HorizontalMove(int from, int to) {
  if (from == to) return "";
  if (to == 1) return "\r";
  return Shorter(Csi(to, 'G'), to > from ? Csi(to - from, 'C') : Csi(from - to, 'D'));
}

std::string VerticalMove(int from, int to) {
  if (from == to) return "";
  return Shorter(Csi(to, 'd'), to > from ? Csi(to - from, 'B') : Csi(from - to, 'A'));
}

// The shortest way from where the terminal cursor stands; from an unknown column
// (after the last column, where terminals differ) only an absolute move is safe.
std::string CursorMove(int fromColumn, int fromRow, int toColumn, int toRow) {
  const std::string absolute = AbsoluteMove(toColumn, toRow);
  if (fromColumn == 0) return absolute;
  return Shorter(absolute, VerticalMove(fromRow, toRow) + HorizontalMove(fromColumn, toColumn));
}

int AnsiForeground(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  return foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
}

int AnsiBackground(std::uint8_t attribute) { return 40 + kAnsiColour[(attribute >> 4) & 0x07]; }

// The whole SGR for a PC attribute: reset first, so that blink is switched off by
// leaving it out. Foregrounds 8-15 are the bright forms 90-97.
std::string FullAttribute(std::uint8_t attribute) {
  std::string sgr = "\x1b[0;" + std::to_string(AnsiForeground(attribute)) + ';' +
                    std::to_string(AnsiBackground(attribute));
  if (attribute & kBlinkBit) sgr += ";5";
  return sgr + 'm';
}

// Only the colours and the blink that differ from what is in force, unless the
// whole SGR is shorter (blink off together with both colours).
std::string AttributeChange(std::uint8_t from, std::uint8_t to) {
  std::string parameters;
  auto add = [&](int parameter) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(parameter);
  };
  if ((from & 0x0F) != (to & 0x0F)) add(AnsiForeground(to));
  if ((from & 0x70) != (to & 0x70)) add(AnsiBackground(to));
  if ((from & kBlinkBit) != (to & kBlinkBit)) add(to & kBlinkBit ? 5 : 25);
  return Shorter("\x1b[" + parameters + 'm', FullAttribute(to));
}

// Without colours each state keeps a look of its own. The backgrounds that set a line
// apart become reverse video (red: the cursor line, and the boxes of questions and
// the launcher), underline (green: marked areas, the chosen button) or both (grey:
// the chosen item of a menu or list, the field being edited); bright text is bold.
struct MonochromeLook {
  bool bold, underline, reverse, blink;
};

MonochromeLook MonochromeLookOf(std::uint8_t attribute) {
  const int background = (attribute >> 4) & 0x07;
  return {(attribute & 0x08) != 0, background == 2 || background == 7,
          background == 4 || background == 7, (attribute & kBlinkBit) != 0};
}

std::string MonochromeSgr(std::uint8_t attribute) {
  const MonochromeLook look = MonochromeLookOf(attribute);
  std::string sgr = "\x1b[0";
  if (look.bold) sgr += ";1";
  if (look.underline) sgr += ";4";
  if (look.blink) sgr += ";5";
  if (look.reverse) sgr += ";7";
  return sgr + 'm';
}

}  // namespace

Renderer::Renderer(const TerminalTraits& traits) : traits_(traits) {
  for (int code = 0; code < 256; ++code) {
    const auto character = static_cast<std::uint8_t>(code);
    Glyph& glyph = glyphs_[code];
    if (traits_.characters == CharacterSet::kUtf8) {
      glyph.bytes = Utf8Glyph(character);
      continue;
    }
    const char drawn = traits_.characters == CharacterSet::kLineDrawing
                           ? LineDrawingCharacter(traits_.lineDrawingPairs, LineDrawingName(character))
                           : 0;
    // Only a printable character can stand for a line; anything else could be a command.
    if (drawn > 0x20 && drawn < 0x7F) {
      glyph = {std::string(1, drawn), true};
    } else {
      glyph.bytes = std::string(1, kNearestAscii[code]);
    }
  }
}

bool Renderer::IsBlank(std::uint8_t character) const {
  return !glyphs_[character].lineDrawing && glyphs_[character].bytes == " ";
}

// An erase leaves the cell as a blank of this attribute shows.
bool Renderer::ErasesAsShown(std::uint8_t attribute) const {
  if (!traits_.erasesInBackground) return false;
  // A blank in reverse video or underlined shows, as no erased cell does.
  const MonochromeLook look = MonochromeLookOf(attribute);
  return traits_.colours || !(look.underline || look.reverse);
}

void Renderer::SetLineDrawing(std::string& out, bool on) {
  if (shown_->lineDrawing == on) return;
  out += on ? traits_.lineDrawingOn : traits_.lineDrawingOff;
  shown_->lineDrawing = on;
}

// Clearing in the default colours keeps the rest of a larger terminal blank; the
// line-drawing set is made ready and left.
std::string Renderer::RepaintStart() const {
  std::string start = "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  if (traits_.characters == CharacterSet::kLineDrawing) {
    start += traits_.lineDrawingSetup + traits_.lineDrawingOff;
  }
  return start;
}

void Renderer::MoveTo(std::string& out, int column, int row) {
  if (shown_->column == column && shown_->row == row) return;
  out += CursorMove(shown_->column, shown_->row, column, row);
  shown_->column = column;
  shown_->row = row;
}

void Renderer::SetAttribute(std::string& out, std::uint8_t attribute) {
  if (shown_->attribute == attribute) return;
  const bool known = shown_->attribute >= 0;
  const auto from = static_cast<std::uint8_t>(shown_->attribute);
  shown_->attribute = attribute;
  if (!traits_.colours) {
    const std::string sgr = MonochromeSgr(attribute);
    if (!known || MonochromeSgr(from) != sgr) out += sgr;
    return;
  }
  out += known ? AttributeChange(from, attribute) : FullAttribute(attribute);
}

void Renderer::HideTerminalCursor(std::string& out) {
  if (!shown_->cursorShown) return;
  out += "\x1b[?25l";
  shown_->cursorShown = false;
}

bool Renderer::Changed(const ScreenImage& image, bool repaint, std::size_t at) const {
  return repaint || shown_->image[at] != image[at] || shown_->image[at + 1] != image[at + 1];
}

// The blanks of one attribute from a cell on that the terminal must be given; 0 where
// the terminal cannot erase in colour or the cell is no blank.
int Renderer::ChangedBlanksFrom(const ScreenImage& image, bool repaint, int column,
                                int row) const {
  const std::uint8_t attribute = image[image.CellOffset(column, row) + 1];
  if (!ErasesAsShown(attribute)) return 0;
  int blanks = 0;
  for (int c = column; c <= image.Columns(); ++c, ++blanks) {
    const std::size_t at = image.CellOffset(c, row);
    if (!Changed(image, repaint, at) || !IsBlank(image[at]) || image[at + 1] != attribute) break;
  }
  return blanks;
}

// An erase leaves the terminal cursor where it began, so the move to the next change
// on the row starts before the blanks instead of behind them.
bool Renderer::ErasingIsShorter(const ScreenImage& image, bool repaint, int column, int row,
                                int blanks) const {
  const int behind = column + blanks;
  int next = behind;
  while (next <= image.Columns() && !Changed(image, repaint, image.CellOffset(next, row))) ++next;
  std::size_t erasing = Csi(blanks, 'X').size();
  std::size_t writing = static_cast<std::size_t>(blanks);
  if (next <= image.Columns()) {
    erasing += HorizontalMove(column, next).size();
    writing += HorizontalMove(behind, next).size();
  }
  return erasing < writing;
}

std::string Renderer::Render(const ScreenImage& image, CursorView cursor, int shownRows) {
  std::string out;
  // A screen of another size is drawn anew on a cleared terminal.
  const bool repaint = !shown_.has_value() || shown_->image.Size() != image.Size();
  if (repaint) {
    shown_ = Shown{};
    shown_->image = ScreenImage(image.Size());
    out += RepaintStart();
    shown_->column = 1;
    shown_->row = 1;
  }
  const int rows = std::clamp(shownRows, 1, image.Rows());
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= image.Columns();) {
      const std::size_t at = image.CellOffset(column, row);
      const std::uint8_t character = image[at];
      const std::uint8_t attribute = image[at + 1];
      if (!Changed(image, repaint, at)) {
        ++column;
        continue;
      }
      HideTerminalCursor(out);
      const int blanks = ChangedBlanksFrom(image, repaint, column, row);
      MoveTo(out, column, row);
      SetAttribute(out, attribute);
      if (blanks > 0 && ErasingIsShorter(image, repaint, column, row, blanks)) {
        out += Csi(blanks, 'X');
        const std::size_t end = at + static_cast<std::size_t>(blanks) * 2;
        std::copy(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(end),
                  shown_->image.begin() + static_cast<long>(at));
        column += blanks;
        continue;
      }
      SetLineDrawing(out, glyphs_[character].lineDrawing);
      out += glyphs_[character].bytes;
      shown_->image[at] = character;
      shown_->image[at + 1] = attribute;
      // After the last column the terminal's wrap rules differ: always move anew.
      shown_->column = column < image.Columns() ? column + 1 : 0;
      ++column;
    }
  }
  // Whatever comes after the frame finds the terminal's ordinary characters.
  SetLineDrawing(out, false);
  // A cursor on a row the window does not show is hidden.
  if (cursor.visible && cursor.row <= rows) {
    MoveTo(out, std::clamp(cursor.column, 1, image.Columns()), std::clamp(cursor.row, 1, rows));
    if (!shown_->cursorShown) {
      out += "\x1b[?25h";
      shown_->cursorShown = true;
    }
  } else {
    HideTerminalCursor(out);
  }
  return out;
}

std::string TooSmallNotice() {
  return "Terminal too small: " + std::to_string(kScreenColumns) + " x " +
         std::to_string(kLeastWindowRows) + " needed. Esc or Ctrl+C leaves.";
}

std::string Renderer::RenderTooSmall(int terminalColumns) {
  Invalidate();
  std::string notice = TooSmallNotice();
  notice.resize(std::min(notice.size(), static_cast<std::size_t>(std::max(terminalColumns, 0))));
  return RepaintStart() + notice;
}

}  // namespace zorvan::platform
