#pragma once

#include "shell/subcommand.h"

namespace zorvan::shell {

// The commands zorvan runs without a terminal, on the area files of the BBS
// directory. Each takes its options into a struct of its own and runs on them; a
// failed file access ends it through the run-time error stop. What a command lists on
// standard output must have been written before it says it is done: a failed write
// ends it with kRefused.

// The report F6 writes, by the same code, under the editors' lock.
void SetUpReportCommand(CLI::App& app, CommandRun& chosen);
// Every area with every field, as CSV or JSON.
void SetUpExportCommand(CLI::App& app, CommandRun& chosen);
// The values of such a list written back into the areas.
void SetUpImportCommand(CLI::App& app, CommandRun& chosen);
// An echomail area for every new tag of an echo list or AREAS.BBS.
void SetUpAddEchoesCommand(CLI::App& app, CommandRun& chosen);

}  // namespace zorvan::shell
