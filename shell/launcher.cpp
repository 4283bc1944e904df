#include "shell/launcher.h"

namespace zorvan::shell {

int LauncherMain() { return 0; }

}  // namespace zorvan::shell
