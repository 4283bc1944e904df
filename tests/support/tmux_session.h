#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace zorvan::testing {

// Path of a program built by this project ("zorma", "zorvan", ...).
std::string BuiltProgram(const std::string& name);

// A detached tmux session of 80 x 25 cells (or the size given) on a server of its own, running one
// command in a working directory. Esc is not held back, the status line is off,
// and the pane stays after the command ends so its exit status can be read.
class TmuxSession {
 public:
  TmuxSession(const std::string& command, const std::string& workingDirectory,
              int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name, as a user presses them: "Down", "KPEnter", "IC", "F5", "C-d".
  // Each is sent once the program has handled the one before.
  void SendKeys(std::initializer_list<std::string> keys);
  void SendKey(const std::string& key) { SendKeys({key}); }
  // Literal text, one character after the other.
  void SendText(const std::string& text);
  // Bytes as a terminal sends them (a mouse report), without any key translation.
  void SendBytes(const std::string& bytes);
  // Gives the window a new size, as the user dragging its corner does.
  void Resize(int columns, int rows);

  // The screen as text rows (one a row of the window, trailing blanks cut).
  std::vector<std::string> Screen() const;
  // One row (1-based), trailing blanks cut as capture-pane gives it.
  std::string Row(int row) const;
  // The screen with colour escapes (capture-pane -e).
  std::string ScreenWithColours() const;
  // Row 1-based with its SGR escapes, as capture-pane -e -p prints it.
  std::string RowWithColours(int row) const;

  // Waits until the text appears on the screen (or anywhere in one row).
  bool WaitForText(const std::string& text, int timeoutMs = 5000) const;
  bool WaitForTextGone(const std::string& text, int timeoutMs = 5000) const;
  // Waits until the screen stops changing for quietMs.
  void WaitForQuiet(int quietMs = 150, int timeoutMs = 5000) const;
  // Waits until every process of the pane waits for input (or has ended), so the
  // key just sent has been handled.
  void WaitForIdle(int timeoutMs = 5000) const;
  bool PaneIdle() const;
  // Waits for the command to end; its exit status, or nothing on timeout.
  std::optional<int> WaitForExit(int timeoutMs = 5000) const;
  // Cursor position (1-based column, row) and whether it is shown.
  int CursorColumn() const;
  int CursorRow() const;
  bool CursorShown() const;

  // Runs a tmux command on this session's server and returns its output.
  std::string Tmux(const std::string& arguments) const;

 private:
  std::string socket_;
  std::string configFile_;
};

// ANSI colour numbers as the terminal shows the PC colours (PC 4 red is ANSI 1).
inline constexpr int kRed = 1;
inline constexpr int kGreen = 2;
inline constexpr int kBlue = 4;
inline constexpr int kGrey = 7;

// One cell of a row as capture-pane -e shows it: its glyph (UTF-8), the ANSI colours
// in force, -1 for the terminal's default (the bright colours are 8-15), and the
// looks a terminal without colours shows states in.
struct ShownCell {
  std::string glyph;
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

// The cells of a row (1-based) up to the last one capture-pane -e gives (trailing
// blanks are cut), and behind them one without a glyph in the colours in force
// there. capture-pane sends a colour only where it changes, also from one row to
// the next, so the rows above are read for the colours a row starts in.
std::vector<ShownCell> ShownCells(const TmuxSession& tmux, int row);

// The background colour of a cell (1-based); -1 for the terminal's default.
int BackgroundAt(const TmuxSession& tmux, int column, int row);

// A row cut into runs of cells of one foreground colour.
struct ColourRun {
  int foreground;
  std::string text;
};
std::vector<ColourRun> ForegroundRuns(const TmuxSession& tmux, int row);

// Runs a shell command and returns its standard output.
std::string RunCommand(const std::string& command);

}  // namespace zorvan::testing
