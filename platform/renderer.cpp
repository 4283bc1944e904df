#include "platform/renderer.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace zorvan::platform {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

// PC colour number to the ANSI colour of the same name: the PC counts blue as 1
// and red as 4, ANSI the other way round.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A glyph the terminal would obey instead of showing (C0, DEL, C1), or one it might
// not show as a blank cell, becomes a plain blank: screen content must never be able
// to move the cursor or change a colour.
bool Showable(char32_t code) {
  return code >= 0x20 && !(code >= 0x7F && code <= 0xA0) && code <= 0x10FFFF &&
         !(code >= 0xD800 && code <= 0xDFFF);
}

// The UTF-8 of each CP437 code, made once.
const std::array<std::string, 256>& GlyphBytes() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> glyphs;
    for (int code = 0; code < 256; ++code) {
      char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
      AppendUtf8(glyphs[code], Showable(glyph) ? glyph : U' ');
    }
    return glyphs;
  }();
  return table;
}

bool IsBlank(std::uint8_t character) { return GlyphBytes()[character] == " "; }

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

std::size_t CellAt(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1) * 2;
}

}  // namespace

void Renderer::MoveTo(std::string& out, int column, int row) {
  if (shown_->column == column && shown_->row == row) return;
  out += CursorMove(shown_->column, shown_->row, column, row);
  shown_->column = column;
  shown_->row = row;
}

void Renderer::SetAttribute(std::string& out, std::uint8_t attribute) {
  if (shown_->attribute == attribute) return;
  out += shown_->attribute < 0
             ? FullAttribute(attribute)
             : AttributeChange(static_cast<std::uint8_t>(shown_->attribute), attribute);
  shown_->attribute = attribute;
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
  if (!erasesInBackground_) return 0;
  const std::uint8_t attribute = image[CellAt(column, row) + 1];
  int blanks = 0;
  for (int c = column; c <= kScreenColumns; ++c, ++blanks) {
    const std::size_t at = CellAt(c, row);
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
  while (next <= kScreenColumns && !Changed(image, repaint, CellAt(next, row))) ++next;
  std::size_t erasing = Csi(blanks, 'X').size();
  std::size_t writing = static_cast<std::size_t>(blanks);
  if (next <= kScreenColumns) {
    erasing += HorizontalMove(column, next).size();
    writing += HorizontalMove(behind, next).size();
  }
  return erasing < writing;
}

std::string Renderer::Render(const ScreenImage& image, CursorView cursor) {
  std::string out;
  const bool repaint = !shown_.has_value();
  if (repaint) {
    shown_.emplace();
    // Clearing in the default colours keeps the rest of a larger terminal blank.
    out += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    shown_->column = 1;
    shown_->row = 1;
  }
  const auto& glyphs = GlyphBytes();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns;) {
      const std::size_t at = CellAt(column, row);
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
      out += glyphs[character];
      shown_->image[at] = character;
      shown_->image[at + 1] = attribute;
      // After the last column the terminal's wrap rules differ: always move anew.
      shown_->column = column < kScreenColumns ? column + 1 : 0;
      ++column;
    }
  }
  if (cursor.visible) {
    MoveTo(out, std::clamp(cursor.column, 1, kScreenColumns), std::clamp(cursor.row, 1, kScreenRows));
    if (!shown_->cursorShown) {
      out += "\x1b[?25h";
      shown_->cursorShown = true;
    }
  } else {
    HideTerminalCursor(out);
  }
  return out;
}

std::string Renderer::RenderTooSmall(int terminalColumns) {
  Invalidate();
  std::string notice = kTooSmallNotice;
  notice.resize(std::min(notice.size(), static_cast<std::size_t>(std::max(terminalColumns, 0))));
  return "\x1b[?25l\x1b[0m\x1b[H\x1b[2J" + notice;
}

}  // namespace zorvan::platform
