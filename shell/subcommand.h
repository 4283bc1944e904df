#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/area_kind.h"
#include "platform/error_stop.h"

namespace zorvan::shell {

// What every command of zorvan's command line takes.
struct GlobalOptions {
  std::string directory;  // -d: the BBS directory; empty for the current one
  bool verbose = false;   // success reported too, not only faults
};

// Where a command runs: its streams and the options before its name. Every message
// goes to `err` as "zorvan: ...", shown as visible text.
struct CommandContext {
  const GlobalOptions& options;
  std::ostream& out;
  std::ostream& err;

  void Say(const std::string& message) const;
  // A line of success, said only with --verbose.
  void Note(const std::string& message) const;
  // Says why, adds "; nothing written" and returns kRefused.
  int Refuse(const std::string& why) const;
  // A stop of the engine in plain words: "cannot open MESSAGES.PB: Permission denied".
  void SayStopped(const platform::ProgramExit& stop) const;
  // Enters the directory -d named, if any; false (its fault said) when it cannot.
  bool EnterBbsDirectory() const;
  // Ends the command (exit code 1, "no MESSAGES.PB in DIR (use -d DIR)") unless the
  // kind's area file is in the BBS directory, entered.
  void RequireAreaFile(const engine::AreaKind& kind) const;
  // Flushes `out`; false (said) when what the command listed did not get there.
  bool OutputWritten() const;
};

// The body a parsed command leaves to run: its exit code.
using CommandRun = std::function<int(const CommandContext&)>;

// A command adds itself to the app: its options into a struct of its own, and a
// callback that leaves its run in `chosen` once it is the command given.
using CommandSetup = void (*)(CLI::App& app, CommandRun& chosen);

// Leaves the command's run on its options in `chosen` once it is the command given.
template <class Options>
void RunWhenGiven(CLI::App& command, CommandRun& chosen, std::shared_ptr<Options> options,
                  int (*run)(const Options&, const CommandContext&)) {
  command.callback([options, run, &chosen] {
    chosen = [options, run](const CommandContext& context) { return run(*options, context); };
  });
}

// Every option and command of the command line, in the app; what the options give
// goes to `options`, the run of the command given to `chosen`. Help, completion and
// their tests all walk this one table.
void DefineCommandLine(CLI::App& app, GlobalOptions& options, CommandRun& chosen);

// The KIND argument of the commands that work on one area file.
CLI::Option* AddKindArgument(CLI::App& command, std::string& kind);
// The --drive option of the commands that turn the BBS's DOS paths into Linux paths.
CLI::Option* AddDriveOption(CLI::App& command, std::vector<std::string>& drives);
const engine::AreaKind& KindNamed(const std::string& kind);

}  // namespace zorvan::shell
