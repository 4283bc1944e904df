#include "platform/error_stop.h"

namespace zorvan::platform {

void RuntimeErrorStop(int code, const std::string& place) {
  throw ProgramExit{code, "Runtime error " + std::to_string(code) + " at " + place + "."};
}

void SilentExit() { throw ProgramExit{0, ""}; }

}  // namespace zorvan::platform
