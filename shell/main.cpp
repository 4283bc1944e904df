#include <string>

#include "platform/terminal.h"
#include "shell/launcher.h"
#include "toolkit/program.h"

int main() {
  using namespace zorvan;
  return platform::RunOnTerminal([](platform::Console& console, std::string& message) {
    return toolkit::RunProgram(console, shell::LauncherMain, &message);
  });
}
