#include "platform/child_program.h"

namespace zorvan::platform {

std::string ProgramDirectory() { return "."; }
int RunChildProgram(const std::string&, const std::string&) { return 0; }

}  // namespace zorvan::platform
