/*
 * Runs the command line when there are arguments, and the full-screen launcher when there are none
 * or they name no command.
 */
#include <iostream>
#include <optional>
#include <string>

#include "platform/error_stop.h"
#include "platform/replacement_file.h"
#include "platform/terminal.h"
#include "shell/command_line.h"
#include "shell/launcher.h"
#include "toolkit/program.h"

int main(int argc, char* argv[]) {
  using namespace zorvan;
  if (argc > 1) {
    std::optional<int> code;
    {
      // The inner block ends this guard before the launcher starts, which happens when -d is given
      // alone.
      const platform::ScratchFilesGoOnSignals signals;
      code = shell::RunCommandLine(argc, argv, std::cout, std::cerr);
    }
    if (code) return *code;
  }
  return platform::RunOnTerminal([](platform::Console& console, std::string& message) {
    const int code = toolkit::RunProgram(console, shell::LauncherMain, &message);
    message = platform::SignedMessage("zorvan", message);
    return code;
  });
}
