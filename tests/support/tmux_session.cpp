/*
 * Drives a program inside a tmux server of its own and reads back what it shows. Actions and
 * queries go out as tmux command lines through Tmux and RunCommand, so the session object keeps no
 * copy of the screen. The methods that send input or resize then wait until PaneIdle finds the
 * pane's processes waiting, which it judges from Linux's /proc. ShownCells replays a coloured
 * capture into cells, and BackgroundAt and ForegroundRuns build on it.
 */
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zorvan::testing {

namespace {

// Within single quotes the shell takes everything literally but the quote itself, which has to
// close the string, add an escaped quote and open it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

// Empty lines in between are kept, but the final newline adds none: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct ProcessState {
  int parent = 0;
  char state = '?';
};

// The text of a /proc file, empty when the process has gone meanwhile. Read with
// read(2): a stream may throw when the process ends between open and read.
std::string ReadProcFile(int pid, const char* file) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + file;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[1024];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

// The fields of a process's stat line behind its name: state, parent, ...
std::vector<std::string> StatFields(int pid) {
  const std::string text = ReadProcFile(pid, "stat");
  std::vector<std::string> fields;
  // The name stands in parentheses and may itself hold blanks or a ")", so the last ")" in the
  // text marks its end.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return fields;
  std::istringstream in(text.substr(close + 1));
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

std::optional<ProcessState> ReadProcessState(int pid) {
  const std::vector<std::string> fields = StatFields(pid);
  // Fewer than two fields means the process has gone, as its stat text was then empty.
  if (fields.size() < 2) return std::nullopt;
  return ProcessState{std::stoi(fields[1]), fields[0][0]};
}

// Processes whose ancestor chain reaches root (root included).
std::vector<int> ProcessTree(int root) {
  // The root goes in first, so it is in the result even when /proc does not list it; the check
  // below keeps it from being added twice.
  std::vector<int> tree{root};
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    // Only the entries made of digits alone are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    int pid = std::stoi(name);
    // Climbs from parent to parent until it meets the root, reaches process 1 or 0, or finds an
    // ancestor that has ended. The states are read one after another while processes come and go,
    // so the tree is a sample and not a snapshot.
    for (int ancestor = pid; ancestor > 1;) {
      if (ancestor == root) {
        if (pid != root) tree.push_back(pid);
        break;
      }
      auto state = ReadProcessState(ancestor);
      if (!state) break;
      ancestor = state->parent;
    }
  }
  return tree;
}

// A process that waits for input or for a child: not running, not on a timer.
bool ProcessWaits(int pid) {
  auto state = ReadProcessState(pid);
  if (!state) return true;  // gone
  // R is running and D an uninterruptible sleep, such as disk access: both are work in progress.
  if (state->state == 'R' || state->state == 'D') return false;
  // An ended or a stopped process does nothing more by itself, so waiting for it would only use up
  // the timeout.
  if (state->state == 'Z' || state->state == 'T' || state->state == 't') return true;
  // The file begins with the number of the system call the process is blocked in, or with
  // "running". When it cannot be read, call stays empty and the process counts as waiting.
  std::istringstream in(ReadProcFile(pid, "syscall"));
  std::string call;
  in >> call;
  // nanosleep and clock_nanosleep: the beep's pause is work still in progress.
  return call != "running" && call != std::to_string(SYS_nanosleep) &&
         call != std::to_string(SYS_clock_nanosleep);
}

// The exit status of a process that has ended but not been waited for: field 52
// of its stat line, as waitpid would report it.
std::optional<int> ZombieExitStatus(int pid) {
  const std::vector<std::string> values = StatFields(pid);
  // The list starts at field 3 of the stat line, the state, so field 52 is at index 49 and at
  // least 50 values are needed.
  if (values.size() < 50 || values[0] != "Z") return std::nullopt;
  const int status = std::stoi(values[49]);
  if ((status & 0x7F) != 0) return std::nullopt;  // ended by a signal
  // The exit code is in the second byte: a status of 256 has its low seven bits clear and gives 1.
  return (status >> 8) & 0xFF;
}

}  // namespace

// ZORVAN_TEST_PROGRAMS names another directory of the programs, as a test of the
// tests themselves gives it.
std::string BuiltProgram(const std::string& name) {
  const char* elsewhere = std::getenv("ZORVAN_TEST_PROGRAMS");
  return std::string(elsewhere ? elsewhere : ZORVAN_BIN_DIR) + "/" + name;
}

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed: " + command);
  std::array<char, 4096> buffer;
  // Reads until the command closes its output. Its exit status is dropped, so a failure shows only
  // in what it printed.
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), got);
  }
  pclose(pipe);
  return output;
}

TmuxSession::TmuxSession(const std::string& command, const std::string& workingDirectory,
                         int columns, int rows) {
  // The counter tells apart the sessions of one process and the process id those of test processes
  // running side by side, so no two share a server.
  static std::atomic<int> sessions{0};
  socket_ = "zorvan-test-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  configFile_ = "/tmp/" + socket_ + ".conf";
  // The unnamed stream is closed at the end of this statement, so the settings are on disk before
  // tmux reads them.
  std::ofstream(configFile_) << "set -s escape-time 0\n"
                             << "set -g status off\n"
                             << "set -g remain-on-exit on\n"
                             << "set -g default-terminal xterm-256color\n";
  Tmux("new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -c " + Quote(workingDirectory) + " " + Quote(command));
}

// The file goes last, because kill-server too is run with -f and its name.
TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::remove(configFile_.c_str());
}

std::string TmuxSession::Tmux(const std::string& arguments) const {
  // Error output is merged in, so callers get tmux's message as text when a command fails and must
  // not take each answer for a number.
  return RunCommand("tmux -L " + socket_ + " -f " + configFile_ + " " + arguments + " 2>&1");
}

void TmuxSession::SendBytes(const std::string& bytes) {
  std::string hex;
  // Taken as unsigned, a byte above 0x7F does not turn negative and print as more than two digits.
  // ESC [ becomes "1b 5b ", and pair holds two digits, a blank and the terminating zero.
  for (unsigned char byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x ", byte);
    hex += pair;
  }
  Tmux("send-keys -t main -H " + hex);
  WaitForIdle();
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  WaitForIdle();
}

void TmuxSession::SendKeys(std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) {
    Tmux("send-keys -t main " + Quote(key));
    // One key at a time, as a person types: the programs drop keys typed ahead.
    // A lone Esc is only taken as the Esc key after a short pause.
    if (key == "Escape") Sleep(120);
    WaitForIdle();
  }
}

void TmuxSession::SendText(const std::string& text) {
  for (char ch : text) {
    // With -l tmux takes the argument as text and does not look it up as a key name.
    Tmux("send-keys -t main -l " + Quote(std::string(1, ch)));
    WaitForIdle();
  }
}

std::vector<std::string> TmuxSession::Screen() const {
  return SplitLines(Tmux("capture-pane -p -t main"));
}

std::string TmuxSession::Row(int row) const {
  std::vector<std::string> lines = Screen();
  // A row outside the capture gives an empty string instead of reading past the lines.
  std::string line = row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
  return line;
}

std::string TmuxSession::ScreenWithColours() const { return Tmux("capture-pane -p -e -t main"); }

std::string TmuxSession::RowWithColours(int row) const {
  std::vector<std::string> lines = SplitLines(ScreenWithColours());
  return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) const {
  // Only the sleeps are counted, so the real wait is longer by the time the tmux calls take. A
  // timeout of 0 still looks once, which lets a test ask whether the text is there now.
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    if (Tmux("capture-pane -p -t main").find(text) != std::string::npos) return true;
    Sleep(20);
  }
  return false;
}

// Text that has not been drawn yet counts as gone at once, so wait for it to appear first.
bool TmuxSession::WaitForTextGone(const std::string& text, int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    if (Tmux("capture-pane -p -t main").find(text) == std::string::npos) return true;
    Sleep(20);
  }
  return false;
}

void TmuxSession::WaitForQuiet(int quietMs, int timeoutMs) const {
  // The cursor position is part of the comparison, so a cursor that moves over an unchanged screen
  // also counts as a change.
  std::string last = ScreenWithColours() + Tmux("display -p -t main '#{cursor_x},#{cursor_y}'");
  int quiet = 0;
  // Quiet time grows in steps of 20 ms: for 150 it takes eight equal samples in a row, 160 ms.
  // Running out of time is not reported to the caller.
  for (int waited = 0; waited < timeoutMs && quiet < quietMs; waited += 20) {
    Sleep(20);
    std::string now = ScreenWithColours() + Tmux("display -p -t main '#{cursor_x},#{cursor_y}'");
    if (now == last) {
      quiet += 20;
    } else {
      quiet = 0;
      last = now;
    }
  }
}

bool TmuxSession::PaneIdle() const {
  std::string pid = Tmux("display -p -t main '#{pane_pid}'");
  // An answer that does not start with a digit is no process id, as when the server has gone;
  // nothing is left to wait for then.
  if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) return true;
  for (int process : ProcessTree(std::stoi(pid))) {
    if (!ProcessWaits(process)) return false;
  }
  return true;
}

void TmuxSession::WaitForIdle(int timeoutMs) const {
  // Gives the program time to wake up for the input; sampled at once, it could still look blocked
  // as it was before.
  Sleep(15);
  int idleSamples = 0;
  for (int waited = 0; waited < timeoutMs && idleSamples < 2; waited += 10) {
    // Two idle samples in a row are needed, and a busy one starts the count again, so a short
    // block amid the work is less likely to pass for the end of it. A timeout returns as quietly
    // as success.
    idleSamples = PaneIdle() ? idleSamples + 1 : 0;
    Sleep(10);
  }
}

std::optional<int> TmuxSession::WaitForExit(int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    std::string state = Tmux("display -p -t main '#{pane_dead}:#{pane_dead_status}:#{pane_pid}'");
    if (state.rfind("1:", 0) == 0) {
      // "1:3:4711" is a dead pane with status 3 and process 4711; the search starts behind "1:".
      // In "1::4711" it finds the colon at 2, which leaves the status empty.
      const std::size_t pidAt = state.find(':', 2);
      const std::string status = state.substr(2, pidAt - 2);
      if (!status.empty()) return std::stoi(status);
      // tmux 3.3a now and then leaves the ended program unreaped and the status
      // empty; the zombie's own entry still holds it.
      if (auto exited = ZombieExitStatus(std::stoi(state.substr(pidAt + 1)))) return exited;
    }
    Sleep(20);
  }
  return std::nullopt;
}

int TmuxSession::CursorColumn() const {
  // tmux counts columns and rows from 0, the tests from 1.
  return std::stoi(Tmux("display -p -t main '#{cursor_x}'")) + 1;
}

int TmuxSession::CursorRow() const {
  return std::stoi(Tmux("display -p -t main '#{cursor_y}'")) + 1;
}

bool TmuxSession::CursorShown() const {
  return Tmux("display -p -t main '#{cursor_flag}'").rfind("1", 0) == 0;
}

namespace {

// The state that the escapes read so far have left, copied into each new cell.
struct Pen {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

// Cuts the parameters at the semicolons, so "1;31" gives 1 and 31. An empty list gives a single 0,
// the reset, so Apply has at least one code to act on.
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
    // These codes come in pairs that switch on and off: 1 sets bold and 22 clears it, and other
    // codes but the reset leave it as it was.
    if (code == 1 || code == 22) pen.bold = code == 1;
    if (code == 4 || code == 24) pen.underline = code == 4;
    if (code == 7 || code == 27) pen.reverse = code == 7;
    if (code == 39) pen.foreground = -1;
    if (code == 49) pen.background = -1;
    if (code >= 30 && code <= 37) pen.foreground = code - 30;
    if (code >= 90 && code <= 97) pen.foreground = code - 90 + 8;
    if (code >= 40 && code <= 47) pen.background = code - 40;
    if (code >= 100 && code <= 107) pen.background = code - 100 + 8;
    if ((code == 38 || code == 48) && k + 1 < codes.size()) {
      const bool indexed = codes[k + 1] == 5;
      if (indexed && k + 2 < codes.size()) {
        (code == 38 ? pen.foreground : pen.background) = codes[k + 2];
      }
      // Steps over the arguments, two for an indexed colour and four for an RGB one, which leaves
      // the pen unchanged. In 48;5;4 the 4 would otherwise switch underline on.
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
    // Shifts into the line-drawing set and out of it take no cell.
    if (line[i] == '\x0E' || line[i] == '\x0F') {
      ++i;
      continue;
    }
    // A cell starts at every byte that does not continue a UTF-8 sequence.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 || cells.empty()) {
      cells.push_back({"", pen.foreground, pen.background, pen.bold, pen.underline, pen.reverse});
    }
    // Continuation bytes join the cell their first byte opened: for "\xC2\xB7", C2 starts a cell
    // and B7 is added to it.
    cells.back().glyph += line[i];
    ++i;
  }
  // The colours in force behind the last cell, for the blanks capture-pane cut.
  cells.push_back({"", pen.foreground, pen.background, pen.bold, pen.underline, pen.reverse});
  return cells;
}

}  // namespace

std::vector<ShownCell> ShownCells(const TmuxSession& tmux, int row) {
  std::istringstream screen(tmux.ScreenWithColours());
  Pen pen;
  std::vector<ShownCell> cells;
  std::string line;
  // The rows above are parsed only for the pen they leave; their cells are overwritten.
  for (int at = 1; at <= row && std::getline(screen, line); ++at) cells = CellsOfLine(line, pen);
  // CellsOfLine returns at least one cell, so this is met only when no row was read. With it
  // callers can rely on a last cell.
  if (cells.empty()) {
    cells.push_back({"", pen.foreground, pen.background, pen.bold, pen.underline, pen.reverse});
  }
  return cells;
}

int BackgroundAt(const TmuxSession& tmux, int column, int row) {
  const std::vector<ShownCell> cells = ShownCells(tmux, row);
  // Columns behind the captured text fall back to the last cell, which holds the colours in force
  // there.
  const std::size_t at = std::min(static_cast<std::size_t>(column - 1), cells.size() - 1);
  return cells[at].background;
}

std::vector<ColourRun> ForegroundRuns(const TmuxSession& tmux, int row) {
  std::vector<ColourRun> runs;
  for (const ShownCell& cell : ShownCells(tmux, row)) {
    // The closing cell has no glyph and must not open a run of its own. Blanks within the row are
    // glyphs and stay in the text.
    if (cell.glyph.empty()) continue;
    if (runs.empty() || runs.back().foreground != cell.foreground) {
      runs.push_back({cell.foreground, ""});
    }
    runs.back().text += cell.glyph;
  }
  return runs;
}


}  // namespace zorvan::testing
