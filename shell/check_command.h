#pragma once

#include "shell/subcommand.h"

namespace zorvan::shell {

// The mistakes in the area files that the BBS trips on, a line each (or JSON), for
// cron: exit code 0 nothing found, 1 errors found (or warnings, with --strict), 2
// trouble. The files are only read, under no lock.
void SetUpCheckCommand(CLI::App& app, CommandRun& chosen);

}  // namespace zorvan::shell
