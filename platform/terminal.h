#pragma once

#include <functional>
#include <string>

#include "platform/console.h"

namespace zorvan::platform {

// Runs a program body on the real terminal: raw mode, alternate screen, keypad mode
// (or the kitty keyboard protocol where the terminal answers its query), the
// renderer and the key decoder. Every way out (return, a stop, SIGTERM, SIGHUP,
// SIGINT) restores the terminal before the body's message is written to standard
// error. Returns the exit code.
int RunOnTerminal(const std::function<int(Console& console, std::string& message)>& body);

}  // namespace zorvan::platform
