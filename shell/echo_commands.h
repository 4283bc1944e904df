#pragma once

#include "shell/subcommand.h"

namespace zorvan::shell {

// The BBS's echomail areas as a list a tosser or an uplink reads.
void SetUpExportEchoesCommand(CLI::App& app, CommandRun& chosen);

}  // namespace zorvan::shell
