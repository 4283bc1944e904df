#include "platform/terminal.h"

namespace zorvan::platform {

int RunOnTerminal(const std::function<int(Console&, std::string&)>&) { return 1; }

}  // namespace zorvan::platform
