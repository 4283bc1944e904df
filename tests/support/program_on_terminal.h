#pragma once

#include <optional>
#include <string>

#include "tests/support/tmux_session.h"

namespace zorvan::testing {

// A program inside a shell on a tmux terminal; the shell records the terminal settings
// before and after it, its process id, its standard error and its exit code in files
// of the working directory. The shell stays, so that the terminal it finds after the
// program can be looked at, and it outlives a hangup.
class ProgramOnTerminal {
 public:
  // The command line is run by sh in the working directory.
  ProgramOnTerminal(const std::string& commandLine, const std::string& workingDirectory);

  TmuxSession& tmux() { return tmux_; }

  // Waits until the program has ended and the shell has noted the settings after it;
  // the program's exit code.
  std::optional<int> ExitCode();
  std::string StandardError() const;
  int ProcessId() const;

  // The terminal as the shell found it: same termios, main screen, cursor shown,
  // keypad in numeric mode.
  void ExpectTerminalRestored() const;

 private:
  std::string FileText(const std::string& name) const;

  std::string directory_;
  TmuxSession tmux_;
};

}  // namespace zorvan::testing
