/*
 * Checks the renderer's output by playing the bytes it returns into a small terminal emulator and
 * comparing the emulator's cells with the image that was rendered. A renderer remembers what it
 * has sent, so later frames hold only differences; tests that compare screens therefore keep one
 * renderer and one emulator together and pass the frames on in order. The remaining tests look at
 * the bytes themselves: exact sequences for moves and colours, upper limits on size against a
 * computed minimum, and text that must or must not occur. Images hold two bytes per cell,
 * character and then PC attribute, while positions count from 1.
 */
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_traits.h"
#include "tests/support/least_terminal_bytes.h"
#include "tests/support/terminal_environment.h"

namespace zorvan::platform {
namespace {

// A model terminal of 80 x 25 cells that understands exactly the sequences the
// renderer may send (CR, CUP, CUU, CUD, CUF, CUB, CHA, VPA, ED 2, ECH where the
// terminal erases in colour, SGR, DECTCEM, and the DEC line-drawing set: ESC ( and
// ESC ) designations, SO, SI) and fails the test on anything else: an unknown
// sequence, a control byte, a C1 code, broken UTF-8, a write past the edge, a relative
// move from behind the last column, where terminals disagree, and a colour sent to a
// terminal without colours.
class ModelTerminal {
 public:
  // The two flags have to agree with the traits given to the renderer under test. Without
  // erasesInBackground an ECH ends in the unknown-sequence failure, and without colours a colour
  // number in an SGR fails.
  explicit ModelTerminal(bool erasesInBackground = true, bool colours = true)
      : erasesInBackground_(erasesInBackground), colours_(colours) {}

  // 39 and 49 are the terminal's default colours, kept distinct from an explicit 37 on 40.
  // ExpectShows wants 40 for a black background, so a cell that was merely cleared and never
  // painted is noticed.
  struct Cell {
    char32_t glyph = U' ';
    int foreground = 39;  // SGR colour numbers as the terminal received them
    int background = 49;
    bool blink = false;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
  };

  // Picks a handler by the first unread byte; Sequence and Text return the index of the next one.
  // Pen, position and character sets carry over to the next call, but a sequence must be whole
  // within one call, as a part of one counts as unfinished. Other control bytes, a line feed for
  // example, fall through to Text, which reports them.
  void Receive(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        i = Sequence(bytes, i);
      } else if (byte == '\r') {
        column_ = 1;
        ++i;
      } else if (byte == 0x0E || byte == 0x0F) {
        // SO selects G1 and SI selects G0. The shift alone draws no lines: that depends on what
        // was designated to the selected set, so drawingLines() combines both.
        shifted_ = byte == 0x0E;
        ++i;
      } else {
        i = Text(bytes, i);
      }
    }
  }

  // Takes positions from 1, as the terminal's own sequences do, with no range check; the array is
  // indexed by row first.
  const Cell& At(int column, int row) const { return cells_[row - 1][column - 1]; }
  int column() const { return column_; }
  int row() const { return row_; }
  bool cursorShown() const { return cursorShown_; }
  bool drawingLines() const { return shifted_ ? g1Lines_ : g0Lines_; }

 private:
  // Reads one sequence from the ESC at i and returns the index behind it. After an ESC with no
  // known follower only the ESC is skipped, so the bytes behind it are then read as ordinary text
  // and may cause further failures.
  std::size_t Sequence(const std::string& bytes, std::size_t i) {
    // ESC ( and ESC ) take three bytes: the last one puts the line set (0) or ASCII (B) into G0 or
    // G1. Cut short, such a sequence fails the test for [ below.
    if (i + 2 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
      (bytes[i + 1] == '(' ? g0Lines_ : g1Lines_) = bytes[i + 2] == '0';
      if (bytes[i + 2] != '0' && bytes[i + 2] != 'B') ADD_FAILURE() << "unexpected character set";
      return i + 3;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "ESC not followed by [ at byte " << i;
      return i + 1;
    }
    std::size_t at = i + 2;
    const bool privateMode = at < bytes.size() && bytes[at] == '?';
    if (privateMode) ++at;
    // Starting with one zero makes an absent parameter read as 0. From "\x1b[20;40H" the digits
    // build 2, then 20, the semicolon appends a new 0, and the result is {20, 40}; "\x1b[H" gives
    // {0}.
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
    // For moves, 0 and an absent number both mean 1, so "\x1b[C" goes one column and "\x1b[d" goes
    // to row 1.
    const int count = std::max(parameters[0], 1);
    // Writing column 80 leaves column_ at 81. Some terminals hold the cursor on column 80 at that
    // point, so a step counted from there could end a column off. ECH is included because it
    // erases from the cursor; the absolute moves G, d and H are not affected.
    if (!privateMode && std::string_view("ABCDX").find(final) != std::string_view::npos &&
        column_ > kScreenColumns) {
      ADD_FAILURE() << "relative " << final << " from behind the last column";
    }
    if (privateMode && parameters == std::vector<int>{25} && (final == 'h' || final == 'l')) {
      cursorShown_ = final == 'h';
    } else if (!privateMode && final == 'A') {
      // Vertical moves stop at the edge and never scroll, so the model's rows stay where they were
      // written.
      row_ = std::max(row_ - count, 1);
    } else if (!privateMode && final == 'B') {
      row_ = std::min(row_ + count, kScreenRows);
    } else if (!privateMode && final == 'C') {
      column_ = std::min(column_ + count, kScreenColumns);
    } else if (!privateMode && final == 'D') {
      column_ = std::max(column_ - count, 1);
    } else if (!privateMode && final == 'G' && parameters.size() == 1) {
      column_ = std::min(count, kScreenColumns);
    } else if (!privateMode && final == 'd' && parameters.size() == 1) {
      row_ = std::min(count, kScreenRows);
    } else if (!privateMode && final == 'X' && erasesInBackground_ && parameters.size() == 1) {
      // Erased cells take the background in force; the cursor stays.
      for (int c = column_; c < column_ + count && c <= kScreenColumns; ++c) {
        // An erased cell takes the pen's background but no underline or reverse video. Blanks that
        // must show either have to be written as spaces, which MonochromeLooks checks.
        cells_[row_ - 1][c - 1] = Cell{U' ', 39, pen_.background, false, false, false, false};
      }
    } else if (!privateMode && final == 'H') {
      // A missing or zero parameter means 1, so "\x1b[3H" is column 1 of row 3. The position is
      // not clamped: one outside the screen is reported by Text as soon as something is written
      // there.
      row_ = parameters.size() > 0 && parameters[0] ? parameters[0] : 1;
      column_ = parameters.size() > 1 && parameters[1] ? parameters[1] : 1;
    } else if (!privateMode && final == 'J' && parameters == std::vector<int>{2}) {
      // Clearing gives the default background 49 whatever colour the pen has, and leaves the
      // cursor in place. The frame must still paint its black cells before ExpectShows accepts
      // them.
      for (auto& line : cells_) line.fill(Cell{U' ', 39, 49, pen_.blink, false, false, false});
    } else if (!privateMode && final == 'm') {
      // Parameters apply from left to right, so "\x1b[0;93;44m" resets the pen first and then sets
      // both colours. With the 0 at the end the colours would be lost.
      for (int p : parameters) Graphic(p);
    } else {
      ADD_FAILURE() << "unexpected sequence " << bytes.substr(i + 1, at - i);
    }
    return at + 1;
  }

  // Changes only the pen, which later characters copy; cells already written keep their look.
  // Blink has its own off code, 25, but bold, underline and reverse video can be ended here only
  // by the reset. Backgrounds 100 to 107 and the default colours 39 and 49 are rejected.
  void Graphic(int p) {
    if (p == 0) {
      // The reset also drops the colours to 39 and 49, so a renderer that resets to end one
      // attribute has to send the colours again.
      pen_ = Cell{};
    } else if (p == 5 || p == 25) {
      pen_.blink = p == 5;
    } else if (p == 1 || p == 4 || p == 7) {
      (p == 1 ? pen_.bold : p == 4 ? pen_.underline : pen_.reverse) = true;
    } else if (!colours_) {
      ADD_FAILURE() << "SGR " << p << " sent to a terminal without colours";
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      pen_.foreground = p;
    } else if (p >= 40 && p <= 47) {
      pen_.background = p;
    } else {
      ADD_FAILURE() << "unexpected SGR " << p;
    }
  }

  // Decodes one character, stamps it with the pen and returns the index behind it.
  std::size_t Text(const std::string& bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // Lead bytes 0x80 to 0xBF are continuation bytes and get length 0. This also catches a bare
    // 0x9B, the one-byte form of CSI.
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) {
      ADD_FAILURE() << "broken UTF-8 at byte " << i;
      return i + 1;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For ┌, E2 94 8C, the value grows from 2 to 0x94 and then to 0x250C.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) ADD_FAILURE() << "broken UTF-8 at byte " << i + k;
      code = (code << 6) | (next & 0x3F);
    }
    // Tested on the decoded value, so a C1 control in well-formed UTF-8, such as C2 9B, fails just
    // like a plain control byte.
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
      ADD_FAILURE() << "control code " << static_cast<std::uint32_t>(code) << " at byte " << i;
    } else if (column_ < 1 || column_ > kScreenColumns || row_ < 1 || row_ > kScreenRows) {
      ADD_FAILURE() << "text written outside the screen at " << column_ << "," << row_;
    } else {
      Cell cell = pen_;
      cell.glyph = drawingLines() ? LineGlyph(code) : code;
      cells_[row_ - 1][column_ - 1] = cell;
      // There is no wrapping: after column 80 the position is 81, and another character fails
      // unless an absolute move or a CR comes first.
      ++column_;
    }
    return i + length;
  }

  // The DEC line-drawing set's lines, corners, tees, cross and shade.
  static char32_t LineGlyph(char32_t code) {
    // The two strings run in parallel: l is at index 2, and so is ┌. Characters not listed fail,
    // even a space, so the renderer has to switch back to ASCII before it sends ordinary text.
    constexpr std::u32string_view kNames = U"qxlkmjtuwvna";
    constexpr std::u32string_view kLines = U"─│┌┐└┘├┤┬┴┼▒";
    const std::size_t at = kNames.find(code);
    if (at == std::u32string_view::npos) ADD_FAILURE() << "no line for " << char(code);
    return at == std::u32string_view::npos ? code : kLines[at];
  }

  bool erasesInBackground_;
  bool colours_;
  bool shifted_ = false;
  bool g0Lines_ = false;
  bool g1Lines_ = false;
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  // The attributes given to the next character; its glyph is replaced on writing.
  Cell pen_;
  int column_ = 1;
  int row_ = 1;
  bool cursorShown_ = true;
};

// Valid only for images kScreenColumns wide. Column 5 of row 3 is cell 2 * 80 + 4 = 164, so its
// character is at byte 328 and its attribute at 329.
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

// PC colours have blue in bit 0 and red in bit 2, ANSI colours the other way round, so the table
// swaps these two bits: PC 1 (blue) becomes 4, and 6 (red and green) becomes 3.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal shows every cell of the image with its glyph and colours; of a blank
// only the background can be seen.
void ExpectShows(const ModelTerminal& terminal, const ScreenImage& image) {
  // An ASSERT leaves only this function. The first wrong cell ends the comparison, which avoids up
  // to 2000 messages, but the calling test goes on.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t character = image[Offset(column, row)];
      const std::uint8_t attribute = image[Offset(column, row) + 1];
      const ModelTerminal::Cell& cell = terminal.At(column, row);
      const int foreground = attribute & 0x0F;
      // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blink. For 0x4E
      // the foreground is 14, giving 90 + 3 = 93, and the background 4, giving 40 + 1 = 41.
      const int ansiForeground = foreground < 8 ? 30 + kAnsiOfPc[foreground] : 90 + kAnsiOfPc[foreground - 8];
      const char32_t glyph = Cp437ToUnicode(character);
      const bool blank = glyph == U'\u00A0' || glyph == U' ' || glyph == U'\0';
      ASSERT_EQ(cell.glyph, blank ? U' ' : glyph)
          << "code " << int(character) << " at " << column << "," << row;
      ASSERT_EQ(cell.background, 40 + kAnsiOfPc[(attribute >> 4) & 7]) << "at " << column << "," << row;
      // An erased cell has foreground 39 and no blink, so comparing these on a blank would reject
      // a correct erase.
      if (blank) continue;
      ASSERT_EQ(cell.foreground, ansiForeground) << "at " << column << "," << row;
      ASSERT_EQ(cell.blink, (attribute & 0x80) != 0) << "at " << column << "," << row;
    }
  }
}

// Code and attribute both depend on the cell number modulo 256. As 7 is odd, the attributes also
// run through all 256 values, but a code meets the same attribute each time: code 3 goes with 21.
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
  // Cell numbers start at 0: 0x9B is 155, which is column 76 of row 2, and 0xFF is 255, column 16
  // of row 4.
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
  // Bit 7 has to arrive as blink, not as a bright background: 0xCF is 97 on 41, blinking.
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

  // An unchanged image and cursor must give no bytes at all, not even a colour or a cursor
  // sequence.
  EXPECT_EQ(renderer.Render(image, {1, 1, false}), "");

  for (int column = 1; column <= kScreenColumns; ++column) Put(image, column, 10, 'a' + column % 26, 0x4E);
  const std::string oneLine = renderer.Render(image, {1, 1, false});
  terminal.Receive(oneLine);
  ExpectShows(terminal, image);
  // One move, one colour and 80 characters.
  EXPECT_LE(oneLine.size(), 80u + 30u);

  // The move "\x1b[20;40H" takes 8 bytes and the letter one. The limit of 11 leaves two spare, too
  // few for even the shortest SGR, so a repeated colour would fail.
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

  // These two results are only compared, not passed to the model, which stays at column 10 until
  // the next frame places it.
  EXPECT_EQ(renderer.Render(image, {10, 5, true}), "");
  EXPECT_EQ(renderer.Render(image, {11, 5, true}), "\x1b[C");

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

// A terminal that cannot erase in colour is never sent an erase: its model fails on one.
class RandomChangesTest : public ::testing::TestWithParam<bool> {};

// The parameter sets both the renderer and the model. Both live through all 300 frames, so once
// the renderer's idea of the screen differs from the model, the error stays and shows up in a
// later comparison.
TEST_P(RandomChangesTest, AlwaysLeaveTheTerminalShowingTheImage) {
  // The fixed seed makes a failure repeatable. Adding or reordering calls of random() changes all
  // the frames that follow.
  std::mt19937 random(20240611);
  ScreenImage image = BlankImage();
  Renderer renderer({.erasesInBackground = GetParam()});
  ModelTerminal terminal(GetParam());
  for (int frame = 0; frame < 300; ++frame) {
    const int changes = static_cast<int>(random() % 40);
    for (int k = 0; k < changes; ++k) {
      // Favour the last column and the bottom row, where terminals wrap and scroll,
      // and runs of blanks, which may be erased, ending anywhere.
      const int column = random() % 3 == 0 ? kScreenColumns : 1 + static_cast<int>(random() % kScreenColumns);
      const int row = random() % 4 == 0 ? kScreenRows : 1 + static_cast<int>(random() % kScreenRows);
      const auto attribute = static_cast<std::uint8_t>(random() % 3 == 0 ? 0x07 : random());
      if (random() % 3 == 0) {
        const int end = std::min(kScreenColumns, column + static_cast<int>(random() % 30));
        // Space and 0xFF are mixed within a run because both show as a blank: a run has to be
        // recognised by its look, not by a single code.
        for (int c = column; c <= end; ++c) Put(image, c, row, random() % 2 ? ' ' : 0xFF, attribute);
      } else {
        Put(image, column, row, static_cast<std::uint8_t>(random()), attribute);
      }
    }
    const CursorView cursor{1 + static_cast<int>(random() % kScreenColumns),
                            1 + static_cast<int>(random() % kScreenRows), random() % 2 == 0};
    // Happens in six frames, 49, 99 and so on to 299. The model is not cleared along with it, so
    // the frame after Invalidate() must give the right picture over the old contents.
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

// Runs the test twice, with false and with true.
INSTANTIATE_TEST_SUITE_P(ErasingOrNot, RandomChangesTest, ::testing::Bool());

// Equal length goes to the absolute move. Column 3 is seven to the left, and "\x1b[7D" is as long
// as "\x1b[3G". For column 11 of row 4 the two relative steps take 6 bytes against 7 for
// "\x1b[4;11H", but for column 12 both ways take 7.
TEST(RendererTest, TheCursorTakesTheShortestMove) {
  struct Case {
    int column, row;
    std::string bytes;
  };
  // From column 10 of row 5; where a relative move is no shorter, the absolute one.
  const Case cases[] = {
      {11, 5, "\x1b[C"},     {9, 5, "\x1b[D"},    {3, 5, "\x1b[3G"},     {1, 5, "\r"},
      {10, 6, "\x1b[B"},     {10, 4, "\x1b[A"},   {10, 1, "\x1b[d"},     {11, 4, "\x1b[A\x1b[C"},
      {1, 6, "\x1b[6H"},     {1, 1, "\x1b[H"},     {40, 20, "\x1b[20;40H"}, {12, 4, "\x1b[4;12H"},
      {70, 5, "\x1b[70G"},
  };
  const ScreenImage image = BlankImage();
  for (const Case& c : cases) {
    Renderer renderer;
    // Brings the cursor to the common starting point; a new renderer per case keeps the earlier
    // cases out of it.
    renderer.Render(image, {10, 5, true});
    EXPECT_EQ(renderer.Render(image, {c.column, c.row, true}), c.bytes)
        << "to " << c.column << "," << c.row;
  }
}

TEST(RendererTest, BehindTheLastColumnOnlyAnAbsoluteMoveIsSent) {
  ScreenImage image = BlankImage();
  Renderer renderer;
  // Column 79 is still on the screen, so the step to 80 may be relative. After Z the cursor is
  // behind the last column and the way back takes the four bytes of "\x1b[3H". The cursor is
  // hidden while the cell is drawn and shown again once it is back in place.
  renderer.Render(image, {79, 3, true});
  Put(image, 80, 3, 'Z', 0x07);
  // A carriage return would do on some terminals, not on all.
  EXPECT_EQ(renderer.Render(image, {1, 3, true}), "\x1b[?25l\x1b[CZ\x1b[3H\x1b[?25h");
}

TEST(RendererTest, OnlyTheColourAttributesThatChangeAreSent) {
  struct Case {
    std::uint8_t from, to;
    std::string sgr;
  };
  // The last case compares "\x1b[0;93;44m", 10 bytes, with "\x1b[93;44;25m", 11 bytes. From 0x87
  // to 0x17 the reset loses, because it would have to send the unchanged foreground again: 10
  // bytes against 8.
  const Case cases[] = {
      {0x07, 0x0E, "\x1b[93m"},       {0x07, 0x47, "\x1b[41m"},   {0x4E, 0x07, "\x1b[37;40m"},
      {0x07, 0x87, "\x1b[5m"},        {0x8F, 0x0F, "\x1b[25m"},   {0x87, 0x17, "\x1b[44;25m"},
      // Blink off with both colours: the reset and the two colours are shorter.
      {0x8F, 0x1E, "\x1b[0;93;44m"},
  };
  for (const Case& c : cases) {
    ScreenImage image = BlankImage();
    Renderer renderer;
    renderer.Render(image, {1, 1, false});
    // A and B are neighbours: after A the cursor already stands on column 6 and the pen holds the
    // first attribute. The next frame therefore needs no move, and its bytes are just the SGR and
    // the letter.
    Put(image, 5, 3, 'A', c.from);
    renderer.Render(image, {1, 1, false});
    Put(image, 6, 3, 'B', c.to);
    EXPECT_EQ(renderer.Render(image, {1, 1, false}), c.sgr + "B")
        << "from " << int(c.from) << " to " << int(c.to);
  }
}

// Row 10 turns red with a short text in front of 70 blanks.
TEST(RendererTest, ARunOfBlanksIsOneEraseOnlyWhereTheTerminalErasesInColour) {
  for (const bool erases : {true, false}) {
    ScreenImage image = BlankImage();
    Renderer renderer({.erasesInBackground = erases});
    ModelTerminal terminal(erases);
    terminal.Receive(renderer.Render(image, {1, 1, false}));
    for (int column = 1; column <= kScreenColumns; ++column) {
      // Columns 5 to 79 become 75 blanks, the number looked for below.
      Put(image, column, 10, column <= 4 ? 'a' : ' ', 0x4E);
    }
    // A cell in another colour ends the run before the edge, so an erase that is one cell too long
    // would show. As ECH leaves the cursor in place, the renderer also has to move to column 80
    // itself.
    Put(image, 80, 10, '|', 0x07);
    const std::string bytes = renderer.Render(image, {1, 1, false});
    terminal.Receive(bytes);
    ExpectShows(terminal, image);
    EXPECT_EQ(bytes.find("\x1b[75X") != std::string::npos, erases) << bytes;
    EXPECT_EQ(bytes.find(std::string(75, ' ')) != std::string::npos, !erases) << bytes;
  }
}

// The list as the editors draw it: a number right-aligned behind dots, the name, blanks.
void PutListLine(ScreenImage& image, int row, int number, const std::string& name,
                 std::uint8_t attribute) {
  std::string digits = std::to_string(number);
  // The number ends at the fifth character: 1 keeps the space and three dots in front, 21 the
  // space and two dots. Numbers may have at most five digits, or the subtraction wraps around.
  std::string line = std::string(" \xFA\xFA\xFA\xFA").substr(0, 5 - digits.size()) + digits + ' ' + name;
  // Pads or cuts the line to 76 characters, so it fills columns 3 to 78 and overwrites whatever
  // the row held there.
  line.resize(76, ' ');
  for (int i = 0; i < 76; ++i) Put(image, 3 + i, row, static_cast<std::uint8_t>(line[i]), attribute);
}

// Needs at least 20 names. They go to rows 4 to 23, and cursorRow counts from 0 within the list.
ScreenImage ListPage(const std::vector<std::string>& names, int firstNumber, int cursorRow) {
  ScreenImage image = BlankImage();
  for (int row = 0; row < 20; ++row) {
    PutListLine(image, 4 + row, firstNumber + row, names[static_cast<std::size_t>(row)],
                row == cursorRow ? 0x4E : 0x07);
  }
  return image;
}

// How many bytes a move in the list sends to an xterm (or a terminal without bce),
// against the least it needs.
std::size_t BytesFor(const ScreenImage& before, const ScreenImage& after, bool bce = true) {
  Renderer renderer({.erasesInBackground = bce});
  ModelTerminal terminal;
  // The first frame only establishes the starting screen and is not counted. The cursor is hidden
  // in both frames, so no cursor placement adds to the size.
  terminal.Receive(renderer.Render(before, {1, 1, false}));
  const std::string bytes = renderer.Render(after, {1, 1, false});
  terminal.Receive(bytes);
  ExpectShows(terminal, after);
  return bytes.size();
}

TEST(RendererTest, ACursorMoveInTheListSendsLittleMoreThanTheLeastAnXtermNeeds) {
  std::vector<std::string> names(20);
  for (int i = 0; i < 20; ++i) names[static_cast<std::size_t>(i)] = "Area " + std::to_string(i + 1);
  const ScreenImage before = ListPage(names, 1, 0);
  const ScreenImage after = ListPage(names, 1, 1);
  // Each line: a move (6), both colours (8), " ···1 Area 1" (15: the dots are two
  // bytes each) and one erase of the 64 blanks (5).
  ASSERT_EQ(testing::LeastTerminalBytes(before, after), 68u);
  // Without bce the blanks are written: 64 spaces a line in place of the erase.
  ASSERT_EQ(testing::LeastTerminalBytes(before, after, false), 68u + 2 * (64 - 5));
  // Multiplying both sides keeps the comparison in whole numbers: at most 1.2 times the least,
  // which allows 81 bytes for 68 and 223 for 186. Both directions are measured, since the line
  // that gains the highlight may come before or after the one that loses it.
  for (const bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    const std::size_t least = testing::LeastTerminalBytes(before, after, bce);
    EXPECT_LE(BytesFor(before, after, bce) * 10, least * 12);
    EXPECT_LE(BytesFor(after, before, bce) * 10, least * 12);
  }
}

TEST(RendererTest, APageMoveInTheListSendsLittleMoreThanTheLeastAnXtermNeeds) {
  const std::vector<std::string> words = {"Amiga", "Fidonet", "local", "chat", "Sysop",
                                          "news", "C++", "for sale", "Pascal", "games"};
  std::mt19937 random(7);
  // Captures the generator by reference, so the second call continues the sequence and gives a
  // different page. Each name has one to four words.
  auto names = [&] {
    std::vector<std::string> page(20);
    for (auto& name : page) {
      for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) {
        name += (name.empty() ? "" : " ") + words[random() % words.size()];
      }
    }
    return page;
  };
  // The highlighted row is the same on both pages, so what changes is the text: the names and the
  // numbers, 1 to 20 against 21 to 40. The limit here is 1.3 times the least.
  const ScreenImage first = ListPage(names(), 1, 10);
  const ScreenImage second = ListPage(names(), 21, 10);
  const std::size_t least = testing::LeastTerminalBytes(first, second);
  EXPECT_LE(BytesFor(first, second) * 10, least * 13);
  EXPECT_LE(BytesFor(second, first) * 10, least * 13);
}

TEST(RendererTest, ASmallTerminalGetsTheNoticeCutToItsWidthAndThenAFullRepaint) {
  Renderer renderer;
  ScreenImage image = BlankImage();
  renderer.Render(image, {1, 1, false});
  EXPECT_NE(renderer.RenderTooSmall(79).find("Terminal too small: 80 x 24 needed. Esc or Ctrl+C leaves."),
            std::string::npos);
  // The first 20 characters end with the space after the colon, and nothing may follow them in the
  // output.
  const std::string cut = renderer.RenderTooSmall(20);
  EXPECT_EQ(cut.substr(cut.size() - 20), "Terminal too small: ");
  EXPECT_EQ(cut.find("80 x 24"), std::string::npos);
  // The image has not changed since the first frame, but the notice has replaced it on the screen,
  // so an empty difference would leave the notice standing.
  EXPECT_GT(renderer.Render(image, {1, 1, false}).size(), 2000u);
}

TEST(RendererTest, AWindowOfTwentyFourRowsGetsAllButTheLastRowAndNoCursorThere) {
  Renderer renderer;
  ScreenImage image = BlankImage();
  Put(image, 5, 24, 'A', 0x07);
  Put(image, 5, 25, 'K', 0x07);
  // The last argument is the number of rows in the window. The cursor is asked for on row 25,
  // which a window of 24 rows lacks, so it must stay hidden rather than appear on another row.
  const std::string shown = renderer.Render(image, {5, 25, true}, 24);
  EXPECT_NE(shown.find('A'), std::string::npos);
  EXPECT_EQ(shown.find('K'), std::string::npos);
  EXPECT_EQ(shown.find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(shown.find("25;"), std::string::npos) << "nothing is sent to a row the window lacks";
}

TEST(RendererTest, AScreenOfAnotherSizeIsRepaintedWholeAndDrawnToItsLastCell) {
  Renderer renderer;
  renderer.Render(BlankImage(), {1, 1, false});
  // The model is fixed at 80 x 25, so this test examines the bytes directly, and the offset comes
  // from the image itself instead of Offset().
  ScreenImage large(ScreenSize{100, 40});
  for (std::size_t at = 0; at < large.size(); at += 2) {
    large[at] = ' ';
    large[at + 1] = 0x07;
  }
  large[large.CellOffset(100, 40)] = 'Z';
  const std::string shown = renderer.Render(large, {1, 1, false});
  EXPECT_NE(shown.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(shown.back(), 'Z') << "the last cell is drawn last";
  EXPECT_EQ(renderer.Render(large, {1, 1, false}), "") << "then only what changes";
}

// The traits of a terminal as DescribeTerminal finds them in this environment.
TerminalTraits TraitsOf(const std::string& term, const std::string& locale) {
  // A named object, so that it still exists while DescribeTerminal() runs; a temporary would be
  // gone by then.
  testing::TerminalEnvironment environment({{"TERM", term}, {"LANG", locale}});
  return DescribeTerminal();
}

// What can tell two states apart without colours. Foreground and background are left out, so
// equality means the user could not see a difference.
struct Look {
  bool bold, underline, reverse, blink;
  friend bool operator==(const Look&, const Look&) = default;
};

Look LookOf(const ModelTerminal::Cell& cell) {
  return {cell.bold, cell.underline, cell.reverse, cell.blink};
}

// Each attribute on a row of its own, a few letters and then blanks, shown on a
// terminal without colours: the look of its letters, and whether its blanks look the
// same (underline and reverse video show on a blank).
std::vector<Look> MonochromeLooks(const std::vector<std::uint8_t>& attributes, bool erases) {
  // The colour expectation guards the premise: with colours the looks would prove nothing. Erasing
  // is then overridden so that the caller can test both ways on otherwise equal traits.
  TerminalTraits traits = TraitsOf("vt100", "C.UTF-8");
  EXPECT_FALSE(traits.colours);
  traits.erasesInBackground = erases;
  ScreenImage image = BlankImage();
  // State 0 goes to row 3, so at most 23 attributes fit on the screen. Columns 1 to 9 hold letters
  // and 10 to 80 blanks.
  for (std::size_t state = 0; state < attributes.size(); ++state) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      Put(image, column, 3 + static_cast<int>(state), column < 10 ? 'X' : ' ', attributes[state]);
    }
  }
  Renderer renderer(traits);
  ModelTerminal terminal(erases, /*colours=*/false);
  terminal.Receive(renderer.Render(image, {1, 1, false}));
  std::vector<Look> looks;
  for (std::size_t state = 0; state < attributes.size(); ++state) {
    const int row = 3 + static_cast<int>(state);
    looks.push_back(LookOf(terminal.At(1, row)));
    const Look blank = LookOf(terminal.At(kScreenColumns, row));
    // ExpectShows cannot serve here, as it wants colour numbers that are never sent. An erase
    // leaves neither underline nor reverse video, so for attributes shown that way the blanks must
    // be written even where erasing is allowed.
    EXPECT_EQ(blank.underline || blank.reverse, looks.back().underline || looks.back().reverse)
        << "the blanks of attribute " << int(attributes[state]) << " look like its letters";
  }
  return looks;
}

TEST(RendererTest, WithoutColoursEveryStateOfEveryScreenKeepsALookOfItsOwn) {
  // The attributes that tell states apart on one screen, as the screens draw them.
  struct Screen {
    const char* what;
    std::vector<std::uint8_t> attributes;
  };
  const Screen screens[] = {
      {"area list: an area, a marked one, the cursor line, the busy line", {0x07, 0x2E, 0x4E, 0x1E}},
      {"launcher menu: an item, the chosen one", {0x4E, 0x70}},
      {"menus and pick lists: an item, the chosen one", {0x1E, 0x70}},
      {"group list: an item, the chosen one", {0x5E, 0x70}},
      {"area form: a value, the field being edited", {0x5F, 0x70}},
      {"yes/no question: the chosen button, the other one", {0x20, 0x4F}},
      {"global editor's question: the chosen button, the other one", {0x20, 0x5F}},
      {"key line: a word, a key", {0x17, 0x1B}},
  };
  for (bool erases : {false, true}) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(screen.what) + (erases ? ", erasing" : ""));
      const std::vector<Look> looks = MonochromeLooks(screen.attributes, erases);
      // Compares each pair once; the four states of the area list give six pairs.
      for (std::size_t state = 1; state < looks.size(); ++state) {
        for (std::size_t before = 0; before < state; ++before) {
          EXPECT_FALSE(looks[before] == looks[state]) << "states " << before << " and " << state;
        }
      }
    }
  }
  // Distinct looks alone would also pass with the roles exchanged, so this pins down which look
  // belongs to which attribute.
  const std::vector<Look> list = MonochromeLooks({0x07, 0x2E, 0x4E, 0x70}, false);
  EXPECT_EQ(list[0], (Look{false, false, false, false})) << "an area";
  EXPECT_TRUE(list[1].underline && !list[1].reverse) << "a marked area";
  EXPECT_TRUE(list[2].reverse && !list[2].underline) << "the cursor line";
  EXPECT_TRUE(list[3].reverse && list[3].underline) << "the chosen item of a menu, unlike the cursor line";
}

TEST(RendererTest, OutsideAUtf8LocaleNoByteAboveSevenBitsReachesTheTerminal) {
  ScreenImage image;
  for (int cell = 0; cell < kScreenColumns * kScreenRows; ++cell) {
    image[cell * 2] = static_cast<std::uint8_t>(cell);  // codes 0..255 on repeat
    image[cell * 2 + 1] = 0x1F;
  }
  // Column and row of a code's first appearance: 0xC4 is 196, so column 37 of row 3. All 256 codes
  // lie within the first four rows.
  auto at = [](std::uint8_t code) { return std::pair{code % kScreenColumns + 1, code / kScreenColumns + 1}; };
  struct Case {
    const char* term;
    bool lineDrawing;
  };
  for (const Case& c : {Case{"vt100", true}, Case{"xterm", true}, Case{"dumb", false}}) {
    SCOPED_TRACE(c.term);
    const TerminalTraits traits = TraitsOf(c.term, "C");
    Renderer renderer(traits);
    // Built from the same traits as the renderer, so the model fails on an erase or a colour that
    // those traits rule out.
    ModelTerminal terminal(traits.erasesInBackground, traits.colours);
    const std::string bytes = renderer.Render(image, {1, 1, false});
    EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(), [](char b) { return b & 0x80; }), 0);
    terminal.Receive(bytes);
    EXPECT_FALSE(terminal.drawingLines()) << "the ordinary characters come back after the frame";
    // Boxes single and double, with their corners, tees and cross, and the shades.
    const std::pair<std::uint8_t, std::u32string_view> boxes[] = {
        {0xC4, U"─-"}, {0xCD, U"─-"}, {0xB3, U"│|"}, {0xBA, U"│|"}, {0xDA, U"┌+"}, {0xBB, U"┐+"},
        {0xC0, U"└+"}, {0xBC, U"┘+"}, {0xC3, U"├+"}, {0xB9, U"┤+"}, {0xCB, U"┬+"}, {0xC1, U"┴+"},
        {0xC5, U"┼+"}, {0xD8, U"┼+"}, {0xB1, U"▒#"}, {0xB0, U"▒#"},
    };
    // The first glyph is expected with line drawing, the second without. Single and double lines
    // share a glyph because the DEC set has only single ones.
    for (const auto& [code, glyphs] : boxes) {
      const auto [column, row] = at(code);
      EXPECT_EQ(terminal.At(column, row).glyph, glyphs[c.lineDrawing ? 0 : 1]) << "code " << int(code);
    }
    // Everything else as its nearest ASCII; controls never as controls.
    const std::pair<std::uint8_t, char32_t> others[] = {
        {'A', U'A'}, {0x82, U'e'}, {0x9A, U'U'}, {0xA4, U'n'}, {0xFA, U'.'}, {0xDB, U'#'},
        {0x1B, U'<'}, {0x1A, U'>'}, {0x18, U'^'}, {0x00, U' '}, {0xFF, U' '},
        {0x07, U'*'}, {0x7F, U'^'},
    };
    // These expectations are the same for all three terminals: having the line set makes no
    // difference to characters outside it.
    for (const auto& [code, glyph] : others) {
      const auto [column, row] = at(code);
      EXPECT_EQ(terminal.At(column, row).glyph, glyph) << "code " << int(code);
    }
  }
}

}  // namespace
}  // namespace zorvan::platform
