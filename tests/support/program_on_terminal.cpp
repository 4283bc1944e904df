#include "tests/support/program_on_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace zorvan::testing {

namespace {

std::string RecordingShell(const std::string& commandLine) {
  return "sh -c 'trap \"\" HUP; stty -g >before; "
         "sh -c \"echo \\$\\$ >pid; exec " + commandLine +
         "\" 2>err; echo $? >rc; stty -g >settings; mv settings after; exec cat >/dev/null'";
}

}  // namespace

ProgramOnTerminal::ProgramOnTerminal(const std::string& commandLine,
                                     const std::string& workingDirectory)
    : directory_(workingDirectory), tmux_(RecordingShell(commandLine), workingDirectory) {}

std::string ProgramOnTerminal::FileText(const std::string& name) const {
  std::ifstream in(directory_ + "/" + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<int> ProgramOnTerminal::ExitCode() {
  for (int waited = 0; waited < 5000; waited += 20) {
    if (std::filesystem::exists(directory_ + "/after")) return std::stoi(FileText("rc"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::string ProgramOnTerminal::StandardError() const { return FileText("err"); }

int ProgramOnTerminal::ProcessId() const { return std::stoi(FileText("pid")); }

void ProgramOnTerminal::ExpectTerminalRestored() const {
  const std::string before = FileText("before");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(FileText("after"), before);
  EXPECT_EQ(tmux_.Tmux("display -p -t main '#{alternate_on} #{cursor_flag} #{keypad_flag}'"),
            "0 1 0\n");
}

}  // namespace zorvan::testing
