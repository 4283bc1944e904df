#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "engine/area_kind.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace zorvan::shell {

// zorvan started with arguments: the commands for scripts and cron, which need no
// terminal, print what they produce to `out` and their messages to `err`.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;  // bad input, a failed file, an editor running: nothing written
inline constexpr int kWrongUsage = 2;

// The kind a command names: "messages" or "files", the positional argument every
// command that works on an area file takes.
const engine::AreaKind& KindNamed(const std::string& name);
CLI::Option* AddKind(CLI::App& command, std::string& kind);

// The exit code of the command; nothing when no command was named, and the
// full-screen menu is to run (in the directory -d named, which is entered).
std::optional<int> RunCommandLine(int argc, const char* const argv[], std::ostream& out,
                                  std::ostream& err);

}  // namespace zorvan::shell
