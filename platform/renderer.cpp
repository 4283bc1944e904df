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

// Full SGR for a PC attribute: reset first, so that blink is switched off by leaving
// it out. Foregrounds 8-15 are the bright forms 90-97.
void AppendAttribute(std::string& out, std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int ansiForeground = foreground < 8 ? 30 + kAnsiColour[foreground]
                                            : 90 + kAnsiColour[foreground - 8];
  out += "\x1b[0;";
  out += std::to_string(ansiForeground);
  out += ';';
  out += std::to_string(40 + kAnsiColour[background]);
  if (attribute & kBlinkBit) out += ";5";
  out += 'm';
}

}  // namespace

void Renderer::MoveTo(std::string& out, int column, int row) {
  if (shown_->column == column && shown_->row == row) return;
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  shown_->column = column;
  shown_->row = row;
}

void Renderer::HideTerminalCursor(std::string& out) {
  if (!shown_->cursorShown) return;
  out += "\x1b[?25l";
  shown_->cursorShown = false;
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
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1) * 2;
      const std::uint8_t character = image[at];
      const std::uint8_t attribute = image[at + 1];
      if (!repaint && shown_->image[at] == character && shown_->image[at + 1] == attribute) {
        continue;
      }
      HideTerminalCursor(out);
      MoveTo(out, column, row);
      if (shown_->attribute != attribute) {
        AppendAttribute(out, attribute);
        shown_->attribute = attribute;
      }
      out += glyphs[character];
      shown_->image[at] = character;
      shown_->image[at + 1] = attribute;
      // After the last column the terminal's wrap rules differ: always move anew.
      shown_->column = column < kScreenColumns ? column + 1 : 0;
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
