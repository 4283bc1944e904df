#pragma once

#include <optional>
#include <ostream>

namespace zorvan::shell {

// zorvan started with arguments: the commands for scripts and cron, which need no
// terminal, print what they produce to `out` and their messages to `err`.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;  // bad input, a failed file: nothing written
inline constexpr int kWrongUsage = 2;
// An editor (or another command) holds the area file: engine::kFileBusy, 75.

// The exit code of the command; nothing when no command was named, and the
// full-screen menu is to run (in the directory -d named, which is entered).
std::optional<int> RunCommandLine(int argc, const char* const argv[], std::ostream& out,
                                  std::ostream& err);

}  // namespace zorvan::shell
