#pragma once

namespace zorvan::shell {

// The program body of the launcher. Returns the exit code.
int LauncherMain();

}  // namespace zorvan::shell
