/*
 * Starts a command in tmux under a shell that reports through files in the working directory,
 * which the methods then read. Wait for ExitCode to return a value before checking the terminal,
 * as "after" appears only once the program has ended.
 */
#include "tests/support/program_on_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace zorvan::testing {

namespace {

// The exec keeps the process id just written valid for the command. The settings go to another
// name and are moved, so "after" appears complete and later than "rc".
std::string Script(const std::string& command) {
  return "sh -c 'trap \"\" HUP; stty -g >before; "
         "sh -c \"echo \\$\\$ >pid; exec " + command +
         "\" 2>err; echo $? >rc; stty -g >settings; mv settings after; exec cat >/dev/null'";
}

}  // namespace

std::string FileText(const std::string& name) {
  std::ifstream in(name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Members are initialised in declaration order, so the directory exists before tmux starts in it.
ProgramOnTerminal::ProgramOnTerminal(const std::string& command, const std::string& directory,
                                     int columns, int rows)
    : own_(directory.empty() ? std::make_unique<ScratchDirectory>() : nullptr),
      directory_(own_ ? own_->path() : directory),
      tmux_(Script(command), directory_, columns, rows) {}

std::optional<int> ProgramOnTerminal::ExitCode(int timeoutMs) const {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (std::filesystem::exists(directory_ + "/after")) return std::stoi(FileText(directory_ + "/rc"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The time ran out without "after" appearing.
  return std::nullopt;
}

std::string ProgramOnTerminal::StandardError() const { return FileText(directory_ + "/err"); }

int ProgramOnTerminal::ProcessId() const { return std::stoi(FileText(directory_ + "/pid")); }

void ProgramOnTerminal::ExpectTerminalRestored() const {
  const std::string before = FileText(directory_ + "/before");
  // Without this, two missing files would compare as equal.
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(FileText(directory_ + "/after"), before);
  EXPECT_EQ(tmux_.Tmux("display -p -t main '#{alternate_on} #{cursor_flag} #{keypad_flag} "
                       "#{mouse_any_flag} #{mouse_sgr_flag}'"),
            "0 1 0 0 0\n");
}

}  // namespace zorvan::testing
