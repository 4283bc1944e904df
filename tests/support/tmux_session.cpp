#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zorvan::testing {

namespace {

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

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string BuiltProgram(const std::string& name) { return std::string(ZORVAN_BIN_DIR) + "/" + name; }

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed: " + command);
  std::array<char, 4096> buffer;
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), got);
  }
  pclose(pipe);
  return output;
}

TmuxSession::TmuxSession(const std::string& command, const std::string& workingDirectory,
                         int columns, int rows) {
  static std::atomic<int> sessions{0};
  socket_ = "zorvan-test-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  configFile_ = "/tmp/" + socket_ + ".conf";
  std::ofstream(configFile_) << "set -s escape-time 0\n"
                             << "set -g status off\n"
                             << "set -g remain-on-exit on\n"
                             << "set -g default-terminal xterm-256color\n";
  Tmux("new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -c " + Quote(workingDirectory) + " " + Quote(command));
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::remove(configFile_.c_str());
}

std::string TmuxSession::Tmux(const std::string& arguments) const {
  return RunCommand("tmux -L " + socket_ + " -f " + configFile_ + " " + arguments + " 2>&1");
}

void TmuxSession::SendKeys(std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) {
    Tmux("send-keys -t main " + Quote(key));
    // One key at a time, as a person types: the programs flush type-ahead.
    WaitForQuiet(60, 2000);
  }
}

void TmuxSession::SendText(const std::string& text) {
  for (char ch : text) {
    Tmux("send-keys -t main -l " + Quote(std::string(1, ch)));
    WaitForQuiet(60, 2000);
  }
}

std::vector<std::string> TmuxSession::Screen() const {
  return SplitLines(Tmux("capture-pane -p -t main"));
}

std::string TmuxSession::Row(int row) const {
  std::vector<std::string> lines = Screen();
  std::string line = row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
  return line;
}

std::string TmuxSession::ScreenWithColours() const { return Tmux("capture-pane -p -e -t main"); }

std::string TmuxSession::RowWithColours(int row) const {
  std::vector<std::string> lines = SplitLines(ScreenWithColours());
  return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    if (Tmux("capture-pane -p -t main").find(text) != std::string::npos) return true;
    Sleep(20);
  }
  return false;
}

bool TmuxSession::WaitForTextGone(const std::string& text, int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    if (Tmux("capture-pane -p -t main").find(text) == std::string::npos) return true;
    Sleep(20);
  }
  return false;
}

void TmuxSession::WaitForQuiet(int quietMs, int timeoutMs) const {
  std::string last = ScreenWithColours() + Tmux("display -p -t main '#{cursor_x},#{cursor_y}'");
  int quiet = 0;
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

std::optional<int> TmuxSession::WaitForExit(int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    std::string state = Tmux("display -p -t main '#{pane_dead} #{pane_dead_status}'");
    if (state.rfind("1 ", 0) == 0) return std::stoi(state.substr(2));
    Sleep(20);
  }
  return std::nullopt;
}

int TmuxSession::CursorColumn() const {
  return std::stoi(Tmux("display -p -t main '#{cursor_x}'")) + 1;
}

int TmuxSession::CursorRow() const {
  return std::stoi(Tmux("display -p -t main '#{cursor_y}'")) + 1;
}

bool TmuxSession::CursorShown() const {
  return Tmux("display -p -t main '#{cursor_flag}'").rfind("1", 0) == 0;
}

}  // namespace zorvan::testing
