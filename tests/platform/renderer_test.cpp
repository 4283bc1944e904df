#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace zorvan::platform {
namespace {

// A model terminal of 80 x 25 cells that understands exactly the sequences the
// renderer may send (CUP, ED 2, SGR, DECTCEM) and fails the test on anything else:
// an unknown sequence, a control byte, a C1 code, broken UTF-8, a write past the edge.
class ModelTerminal {
 public:
  struct Cell {
    char32_t glyph = U' ';
    int foreground = 39;  // SGR colour numbers as the terminal received them
    int background = 49;
    bool blink = false;
  };

  void Receive(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        i = Sequence(bytes, i);
      } else {
        i = Text(bytes, i);
      }
    }
  }

  const Cell& At(int column, int row) const { return cells_[row - 1][column - 1]; }
  int column() const { return column_; }
  int row() const { return row_; }
  bool cursorShown() const { return cursorShown_; }

 private:
  std::size_t Sequence(const std::string& bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "ESC not followed by [ at byte " << i;
      return i + 1;
    }
    std::size_t at = i + 2;
    const bool privateMode = at < bytes.size() && bytes[at] == '?';
    if (privateMode) ++at;
    std::vector<int> parameters{0};
    for (; at < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';'); ++at) {
      if (bytes[at] == ';') {
        parameters.push_back(0);
      } else {
        parameters.back() = parameters.back() * 10 + (bytes[at] - '0');
      }
    }
    if (at >= bytes.size()) {
      ADD_FAILURE() << "unfinished sequence at byte " << i;
      return at;
    }
    const char final = bytes[at];
    if (privateMode && parameters == std::vector<int>{25} && (final == 'h' || final == 'l')) {
      cursorShown_ = final == 'h';
    } else if (!privateMode && final == 'H') {
      row_ = parameters.size() > 0 && parameters[0] ? parameters[0] : 1;
      column_ = parameters.size() > 1 && parameters[1] ? parameters[1] : 1;
    } else if (!privateMode && final == 'J' && parameters == std::vector<int>{2}) {
      for (auto& line : cells_) line.fill(Cell{U' ', 39, 49, pen_.blink});
    } else if (!privateMode && final == 'm') {
      for (int p : parameters) Graphic(p);
    } else {
      ADD_FAILURE() << "unexpected sequence " << bytes.substr(i + 1, at - i);
    }
    return at + 1;
  }

  void Graphic(int p) {
    if (p == 0) {
      pen_ = Cell{};
    } else if (p == 5) {
      pen_.blink = true;
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      pen_.foreground = p;
    } else if (p >= 40 && p <= 47) {
      pen_.background = p;
    } else {
      ADD_FAILURE() << "unexpected SGR " << p;
    }
  }

  std::size_t Text(const std::string& bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) {
      ADD_FAILURE() << "broken UTF-8 at byte " << i;
      return i + 1;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) ADD_FAILURE() << "broken UTF-8 at byte " << i + k;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
      ADD_FAILURE() << "control code " << static_cast<std::uint32_t>(code) << " at byte " << i;
    } else if (column_ < 1 || column_ > kScreenColumns || row_ < 1 || row_ > kScreenRows) {
      ADD_FAILURE() << "text written outside the screen at " << column_ << "," << row_;
    } else {
      Cell cell = pen_;
      cell.glyph = code;
      cells_[row_ - 1][column_ - 1] = cell;
      ++column_;
    }
    return i + length;
  }

  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  Cell pen_;
  int column_ = 1;
  int row_ = 1;
  bool cursorShown_ = true;
};

std::size_t Offset(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1) * 2;
}

void Put(ScreenImage& image, int column, int row, std::uint8_t character, std::uint8_t attribute) {
  image[Offset(column, row)] = character;
  image[Offset(column, row) + 1] = attribute;
}

ScreenImage BlankImage() {
  ScreenImage image;
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x07;
  }
  return image;
}

constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal shows every cell of the image with its glyph and colours.
void ExpectShows(const ModelTerminal& terminal, const ScreenImage& image) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t character = image[Offset(column, row)];
      const std::uint8_t attribute = image[Offset(column, row) + 1];
      const ModelTerminal::Cell& cell = terminal.At(column, row);
      const int foreground = attribute & 0x0F;
      const int ansiForeground = foreground < 8 ? 30 + kAnsiOfPc[foreground] : 90 + kAnsiOfPc[foreground - 8];
      ASSERT_EQ(cell.glyph, Cp437ToUnicode(character) == U'\u00A0' ? U' ' : Cp437ToUnicode(character))
          << "code " << int(character) << " at " << column << "," << row;
      ASSERT_EQ(cell.foreground, ansiForeground) << "at " << column << "," << row;
      ASSERT_EQ(cell.background, 40 + kAnsiOfPc[(attribute >> 4) & 7]) << "at " << column << "," << row;
      ASSERT_EQ(cell.blink, (attribute & 0x80) != 0) << "at " << column << "," << row;
    }
  }
}

TEST(RendererTest, EveryCodeAndAttributeShowsAsItsGlyphAndNeverAsAControl) {
  ScreenImage image;
  for (int cell = 0; cell < kScreenColumns * kScreenRows; ++cell) {
    image[cell * 2] = static_cast<std::uint8_t>(cell);       // codes 0..255 on repeat,
    image[cell * 2 + 1] = static_cast<std::uint8_t>(cell * 7);  // attributes mixed in
  }
  Renderer renderer;
  ModelTerminal terminal;
  terminal.Receive(renderer.Render(image, {1, 1, false}));
  ExpectShows(terminal, image);
  // The bytes a hostile name could smuggle: ESC, CSI as one byte, BEL, CR, LF.
  EXPECT_EQ(terminal.At(0x1B + 1, 1).glyph, U'←');
  EXPECT_EQ(terminal.At(0x9B + 1 - 80, 2).glyph, U'¢');
  EXPECT_EQ(terminal.At(1, 1).glyph, U' ');
  EXPECT_EQ(terminal.At(0xFF + 1 - 240, 4).glyph, U' ');
}

TEST(RendererTest, PcColoursMapToTheAnsiColoursOfTheSameName) {
  struct Case {
    std::uint8_t attribute;
    int foreground, background;
    bool blink;
  };
  const Case cases[] = {
      {0x07, 37, 40, false}, {0x01, 34, 40, false}, {0x04, 31, 40, false}, {0x03, 36, 40, false},
      {0x06, 33, 40, false}, {0x0F, 97, 40, false}, {0x09, 94, 40, false}, {0x0C, 91, 40, false},
      {0x0E, 93, 40, false}, {0x08, 90, 40, false}, {0x1E, 93, 44, false}, {0x4E, 93, 41, false},
      {0x2E, 93, 42, false}, {0x3F, 97, 46, false}, {0x6F, 97, 43, false}, {0x70, 30, 47, false},
      {0x8F, 97, 40, true},  {0xCF, 97, 41, true},
  };
  for (const Case& c : cases) {
    ScreenImage image = BlankImage();
    Put(image, 5, 3, 'X', c.attribute);
    Renderer renderer;
    ModelTerminal terminal;
    terminal.Receive(renderer.Render(image, {1, 1, false}));
    const ModelTerminal::Cell& cell = terminal.At(5, 3);
    EXPECT_EQ(cell.foreground, c.foreground) << "attribute " << int(c.attribute);
    EXPECT_EQ(cell.background, c.background) << "attribute " << int(c.attribute);
    EXPECT_EQ(cell.blink, c.blink) << "attribute " << int(c.attribute);
  }
}

TEST(RendererTest, AfterAFullFrameOnlyTheChangedCellsAreSent) {
  ScreenImage image = BlankImage();
  for (int column = 1; column <= kScreenColumns; ++column) Put(image, column, 1, 0xDB, 0x1E);
  Renderer renderer;
  ModelTerminal terminal;
  const std::string full = renderer.Render(image, {1, 1, false});
  terminal.Receive(full);
  EXPECT_GT(full.size(), 2000u);

  EXPECT_EQ(renderer.Render(image, {1, 1, false}), "");

  for (int column = 1; column <= kScreenColumns; ++column) Put(image, column, 10, 'a' + column % 26, 0x4E);
  const std::string oneLine = renderer.Render(image, {1, 1, false});
  terminal.Receive(oneLine);
  ExpectShows(terminal, image);
  // One move, one colour and 80 characters.
  EXPECT_LE(oneLine.size(), 80u + 30u);

  Put(image, 40, 20, 'Z', 0x4E);
  const std::string oneCell = renderer.Render(image, {1, 1, false});
  terminal.Receive(oneCell);
  ExpectShows(terminal, image);
  EXPECT_LE(oneCell.size(), 10u + 1u);  // the colour stays from the line before
}

TEST(RendererTest, TheCursorIsShownAtItsPlaceOnlyWhileVisible) {
  ScreenImage image = BlankImage();
  Renderer renderer;
  ModelTerminal terminal;
  terminal.Receive(renderer.Render(image, {10, 5, true}));
  EXPECT_TRUE(terminal.cursorShown());
  EXPECT_EQ(terminal.column(), 10);
  EXPECT_EQ(terminal.row(), 5);

  EXPECT_EQ(renderer.Render(image, {10, 5, true}), "");
  EXPECT_EQ(renderer.Render(image, {11, 5, true}), "\x1b[5;11H");

  // Drawing elsewhere leaves the visible cursor where the program put it.
  Put(image, 70, 24, 'Q', 0x07);
  terminal.Receive(renderer.Render(image, {11, 5, true}));
  EXPECT_TRUE(terminal.cursorShown());
  EXPECT_EQ(terminal.column(), 11);
  EXPECT_EQ(terminal.row(), 5);

  const std::string hide = renderer.Render(image, {11, 5, false});
  terminal.Receive(hide);
  EXPECT_FALSE(terminal.cursorShown());
  EXPECT_EQ(renderer.Render(image, {30, 9, false}), "") << "a hidden cursor does not move";
}

TEST(RendererTest, RandomChangesAlwaysLeaveTheTerminalShowingTheImage) {
  std::mt19937 random(20240611);
  ScreenImage image = BlankImage();
  Renderer renderer;
  ModelTerminal terminal;
  for (int frame = 0; frame < 200; ++frame) {
    const int changes = static_cast<int>(random() % 40);
    for (int k = 0; k < changes; ++k) {
      // Favour the last column and the bottom row, where terminals wrap and scroll.
      const int column = random() % 3 == 0 ? kScreenColumns : 1 + static_cast<int>(random() % kScreenColumns);
      const int row = random() % 4 == 0 ? kScreenRows : 1 + static_cast<int>(random() % kScreenRows);
      Put(image, column, row, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()));
    }
    const CursorView cursor{1 + static_cast<int>(random() % kScreenColumns),
                            1 + static_cast<int>(random() % kScreenRows), random() % 2 == 0};
    if (frame % 50 == 49) renderer.Invalidate();
    terminal.Receive(renderer.Render(image, cursor));
    ExpectShows(terminal, image);
    ASSERT_EQ(terminal.cursorShown(), cursor.visible);
    if (cursor.visible) {
      ASSERT_EQ(terminal.column(), cursor.column);
      ASSERT_EQ(terminal.row(), cursor.row);
    }
  }
}

TEST(RendererTest, ASmallTerminalGetsTheNoticeCutToItsWidthAndThenAFullRepaint) {
  Renderer renderer;
  ScreenImage image = BlankImage();
  renderer.Render(image, {1, 1, false});
  EXPECT_NE(renderer.RenderTooSmall(79).find("Terminal too small: 80 x 25 needed"), std::string::npos);
  const std::string cut = renderer.RenderTooSmall(20);
  EXPECT_EQ(cut.substr(cut.size() - 20), "Terminal too small: ");
  EXPECT_EQ(cut.find("80 x 25"), std::string::npos);
  EXPECT_GT(renderer.Render(image, {1, 1, false}).size(), 2000u);
}

}  // namespace
}  // namespace zorvan::platform
