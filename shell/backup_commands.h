#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace zorvan::shell {

// The way back to the backups from the command line: `restore` puts a generation in
// place of the area file, `diff` compares one (or a file) with it. Each has its
// options, a setup that adds it to the command line and a run. The run is given the
// way into the BBS directory, which it takes once it has read what lies outside.
using EnterBbsDirectory = std::function<bool()>;  // false: refused, the reason said

struct RestoreCommand {
  CLI::App* command = nullptr;
  std::string kind;
  int generation = 0;
  bool dryRun = false;
};
void SetUpRestore(CLI::App& app, RestoreCommand& restore);
// Exit code 0 done, 1 refused (no such backup, an editor running).
int RunRestore(const RestoreCommand& restore, const EnterBbsDirectory& enter, std::ostream& out,
               std::ostream& err);

struct DiffCommand {
  CLI::App* command = nullptr;
  std::string kind;
  int generation = 0;
  std::string file;  // instead of a generation; from where zorvan is started
  std::string format = "text";
};
void SetUpDiff(CLI::App& app, DiffCommand& diff);
// As diff(1): 0 when nothing differs, 1 when something does, 2 on trouble.
inline constexpr int kDifferent = 1;
inline constexpr int kTrouble = 2;
int RunDiff(const DiffCommand& diff, const EnterBbsDirectory& enter, std::ostream& out,
            std::ostream& err);

}  // namespace zorvan::shell
