/*
 * Turns tmux's coloured screen capture into cells with their colours and answers questions about
 * one row. ShownCells replays the capture from the first row with one Pen carried along, and the
 * other two functions work on the cells it returns. Each call takes a new capture, so two calls
 * may see different screens.
 */
#include "tests/support/screen_colours.h"

#include <algorithm>
#include <sstream>

namespace zorvan::testing {

namespace {

struct Pen {
  int foreground = -1;
  int background = -1;
};

// An empty parameter before a semicolon counts as 0, and so does an empty list: ESC[m resets just
// as ESC[0m does.
std::vector<int> SgrCodes(const std::string& line, std::size_t from, std::size_t end) {
  std::vector<int> codes;
  for (std::size_t at = from; at < end;) {
    const std::size_t next = std::min(line.find(';', at), end);
    codes.push_back(next > at ? std::stoi(line.substr(at, next - at)) : 0);
    at = next + 1;
  }
  if (codes.empty()) codes.push_back(0);
  return codes;
}

void Apply(Pen& pen, const std::vector<int>& codes) {
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const int code = codes[k];
    if (code == 0) pen = {};
    if (code == 39) pen.foreground = -1;
    if (code == 49) pen.background = -1;
    if (code >= 30 && code <= 37) pen.foreground = code - 30;
    if (code >= 90 && code <= 97) pen.foreground = code - 90 + 8;
    if (code >= 40 && code <= 47) pen.background = code - 40;
    if (code >= 100 && code <= 107) pen.background = code - 100 + 8;
    // An extended colour takes the codes behind it: 38;5;9 sets foreground 9 and skips two, while
    // 38;2;r;g;b skips four and leaves the pen alone. Without the skip those numbers would be read
    // as codes of their own.
    if ((code == 38 || code == 48) && k + 1 < codes.size()) {
      const bool indexed = codes[k + 1] == 5;
      if (indexed && k + 2 < codes.size()) {
        (code == 38 ? pen.foreground : pen.background) = codes[k + 2];
      }
      k += indexed ? 2 : 4;
    }
  }
}

// Reads one row's escapes and glyphs from the pen the rows above left.
std::vector<ShownCell> CellsOfLine(const std::string& line, Pen& pen) {
  std::vector<ShownCell> cells;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1B' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find('m', i);
      Apply(pen, SgrCodes(line, i + 2, end));
      i = end + 1;
      continue;
    }
    // A cell starts at every byte that does not continue a UTF-8 sequence.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 || cells.empty()) {
      cells.push_back({"", pen.foreground, pen.background});
    }
    cells.back().glyph += line[i];
    ++i;
  }
  // The colours in force behind the last cell, for the blanks capture-pane cut.
  cells.push_back({"", pen.foreground, pen.background});
  return cells;
}

}  // namespace

std::vector<ShownCell> ShownCells(const TmuxSession& tmux, int row) {
  std::istringstream screen(tmux.ScreenWithColours());
  Pen pen;
  std::vector<ShownCell> cells;
  std::string line;
  // Each row replaces the cells of the row before; only the pen carries over.
  for (int at = 1; at <= row && std::getline(screen, line); ++at) cells = CellsOfLine(line, pen);
  if (cells.empty()) cells.push_back({"", pen.foreground, pen.background});
  return cells;
}

int BackgroundAt(const TmuxSession& tmux, int column, int row) {
  const std::vector<ShownCell> cells = ShownCells(tmux, row);
  // A column behind the text takes the last cell, the one without a glyph: with 10 glyphs there
  // are 11 cells, and column 60 reads index 10.
  const std::size_t at = std::min(static_cast<std::size_t>(column - 1), cells.size() - 1);
  return cells[at].background;
}

std::vector<ColourRun> ForegroundRuns(const TmuxSession& tmux, int row) {
  std::vector<ColourRun> runs;
  for (const ShownCell& cell : ShownCells(tmux, row)) {
    if (cell.glyph.empty()) continue;
    if (runs.empty() || runs.back().foreground != cell.foreground) {
      runs.push_back({cell.foreground, ""});
    }
    runs.back().text += cell.glyph;
  }
  return runs;
}

}  // namespace zorvan::testing
