#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/terminal_traits.h"

namespace zorvan::platform {

// Turns screen images into the bytes that bring an ECMA-48 terminal up to date. It
// keeps what the terminal shows after the bytes it produced and sends only what
// differs: changed cells, the shortest cursor move where the next cell is not where
// the terminal cursor stands, the colour attributes that change. It does no I/O itself.
// What it sends follows the terminal's traits: a terminal that erases in the current
// background colour gets a run of blanks as one erase instead of the blanks; one
// without colours gets the looks of reverse video, underline and bold instead; one
// outside a UTF-8 locale gets ASCII and its own line-drawing set only.
class Renderer {
 public:
  static constexpr int kAllRows = 1 << 20;

  explicit Renderer(const TerminalTraits& traits = {});

  // The bytes to send so that the terminal shows the image at its top left and the
  // cursor as given; of a window shorter than the image only the rows it has. The
  // first call after construction, Invalidate or a change of size repaints all.
  std::string Render(const ScreenImage& image, CursorView cursor, int shownRows = kAllRows);

  // The terminal's contents are no longer known (resize, Ctrl+L, a child program
  // had the terminal): the next Render repaints everything.
  void Invalidate() { shown_.reset(); }

  // The bytes of the one-line notice shown instead of the screen while the window is
  // smaller than the least it can be, cut to its width. The screen is repainted after it.
  std::string RenderTooSmall(int terminalColumns);

 private:
  // The bytes of a CP437 code, and whether they are drawn from the line-drawing set.
  struct Glyph {
    std::string bytes;
    bool lineDrawing = false;
  };
  struct Shown {
    ScreenImage image{};
    int column = 0;  // where the terminal cursor stands, 1-based; 0 when not known
    int row = 0;
    bool cursorShown = false;
    int attribute = -1;  // the attribute of the last SGR sent; -1 for none
    bool lineDrawing = false;  // the line-drawing set is in force
  };
  void MoveTo(std::string& out, int column, int row);
  void SetAttribute(std::string& out, std::uint8_t attribute);
  void SetLineDrawing(std::string& out, bool on);
  std::string RepaintStart() const;
  bool IsBlank(std::uint8_t character) const;
  bool ErasesAsShown(std::uint8_t attribute) const;
  void HideTerminalCursor(std::string& out);
  bool Changed(const ScreenImage& image, bool repaint, std::size_t at) const;
  int ChangedBlanksFrom(const ScreenImage& image, bool repaint, int column, int row) const;
  bool ErasingIsShorter(const ScreenImage& image, bool repaint, int column, int row,
                        int blanks) const;
  TerminalTraits traits_;
  std::array<Glyph, 256> glyphs_;
  std::optional<Shown> shown_;
};

// "Terminal too small: 80 x 24 needed. Esc or Ctrl+C leaves."
std::string TooSmallNotice();

}  // namespace zorvan::platform
