#pragma once

#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace zorvan::testing {

// One cell of a row as capture-pane -e shows it: its glyph (UTF-8) and the ANSI
// colours in force, -1 for the terminal's default; the bright colours are 8-15.
struct ShownCell {
  std::string glyph;
  int foreground = -1;
  int background = -1;
};

// The cells of a row (1-based) up to the last one capture-pane -e gives (trailing
// blanks are cut), and behind them one without a glyph in the colours in force
// there. capture-pane sends a colour only where it changes, also from one row to
// the next, so the rows above are read for the colours a row starts in.
std::vector<ShownCell> ShownCells(const TmuxSession& tmux, int row);

// The background colour of a cell of the pane.
int BackgroundAt(const TmuxSession& tmux, int column, int row);

// A row cut into runs of cells of one foreground colour.
struct ColourRun {
  int foreground;
  std::string text;
};
std::vector<ColourRun> ForegroundRuns(const TmuxSession& tmux, int row);

}  // namespace zorvan::testing
