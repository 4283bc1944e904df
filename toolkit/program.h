#pragma once

#include <functional>
#include <string>

#include "platform/console.h"

namespace zorvan::toolkit {

// Attaches the console and runs a program body on it. The stops (run-time error,
// silent exit, allocation failure) unwind to here; the exit code is returned and
// the stop's message, if any, stored in *message for the caller to print once the
// terminal is restored.
int RunProgram(platform::Console& console, const std::function<int()>& body,
               std::string* message);

}  // namespace zorvan::toolkit
