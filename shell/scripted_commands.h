#pragma once

#include <ostream>
#include <string>

#include "engine/area_kind.h"

namespace zorvan::shell {

// The bodies of the commands zorvan runs without a terminal, in the current
// directory. Each returns its exit code (shell/command_line.h); a failed file access
// ends it through the run-time error stop.

// The report F6 writes, by the same code, under the editors' lock.
int WriteReport(const engine::AreaKind& kind, std::ostream& err);

int ExportAreas(const engine::AreaKind& kind, bool asJson, std::ostream& out);

int ImportAreas(const engine::AreaKind& kind, const std::string& file, bool dryRun,
                std::ostream& out, std::ostream& err);

struct EchoOptions {
  std::string file;
  std::string base = "jam";
  std::string pathTemplate;
  std::string aka = "0";
  std::string group = "0";
  std::string levels = "0,0,0";  // read, write, sysop
  bool dryRun = false;
};
int AddEchoAreas(const EchoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zorvan::shell
