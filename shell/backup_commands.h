#pragma once

#include "shell/subcommand.h"

namespace zorvan::shell {

// The way back to the backups from the command line: `restore` puts a generation in
// place of the area file, `diff` compares one (or a file) with it.

// Exit code 0 done, 1 refused (no such backup, an editor running).
void SetUpRestoreCommand(CLI::App& app, CommandRun& chosen);
// As diff(1): 0 when nothing differs, 1 when something does, 2 on trouble.
inline constexpr int kDifferent = 1;
inline constexpr int kTrouble = 2;
void SetUpDiffCommand(CLI::App& app, CommandRun& chosen);

}  // namespace zorvan::shell
