#pragma once

#include <ostream>
#include <string>

#include "engine/area_kind.h"

namespace zorvan::shell {

// The bodies of the commands zorvan runs without a terminal, in the current
// directory. Each returns its exit code (shell/command_line.h); a failed file access
// ends it through the run-time error stop. What a command lists on `out` must have
// been written before it says it is done: a failed write ends it with kRefused.

// The report F6 writes, by the same code, under the editors' lock.
int WriteReport(const engine::AreaKind& kind, std::ostream& err);

int ExportAreas(const engine::AreaKind& kind, bool asJson, std::ostream& out, std::ostream& err);

// A list the caller names, read before zorvan enters the BBS directory, so that a
// relative name means what it means in the caller's shell.
struct InputFile {
  std::string name;  // as given, for messages
  std::string text;
};

int ImportAreas(const engine::AreaKind& kind, const InputFile& list, bool dryRun,
                std::ostream& out, std::ostream& err);

struct EchoOptions {
  std::string base = "jam";
  std::string pathTemplate;
  std::string aka = "0";
  std::string group = "0";
  std::string levels = "0,0,0";  // read, write, sysop
  bool dryRun = false;
};
int AddEchoAreas(const EchoOptions& options, const InputFile& list, std::ostream& out,
                 std::ostream& err);

}  // namespace zorvan::shell
