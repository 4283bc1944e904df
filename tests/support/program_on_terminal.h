#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"

namespace zorvan::testing {

// A program in tmux inside a shell that records, in the working directory, the
// terminal settings before and after it ("before", "after"), its process id ("pid"),
// its standard error ("err") and its exit code ("rc"). The shell stays, so that the
// terminal it finds after the program can be looked at, and it outlives a hangup.
class ProgramOnTerminal {
 public:
  // The command is a program and its arguments, as sh runs it; without a working
  // directory the program runs in a scratch directory of its own.
  explicit ProgramOnTerminal(const std::string& command, const std::string& directory = "",
                             int columns = 80, int rows = 25);

  TmuxSession& tmux() { return tmux_; }
  const std::string& directory() const { return directory_; }

  // Waits until the program has ended and the shell has noted the settings after
  // it; the program's exit code.
  std::optional<int> ExitCode(int timeoutMs = 5000) const;
  std::string StandardError() const;
  int ProcessId() const;

  // The terminal as the shell found it: same termios, main screen, cursor shown,
  // keypad in numeric mode, no mouse reports.
  void ExpectTerminalRestored() const;

 private:
  std::unique_ptr<ScratchDirectory> own_;
  std::string directory_;
  TmuxSession tmux_;
};

// The whole content of a text file, "" when there is none.
std::string FileText(const std::string& name);

}  // namespace zorvan::testing
