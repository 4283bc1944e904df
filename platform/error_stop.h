#pragma once

#include <string>

namespace zorvan::platform {

// Every way a program ends early unwinds to main as this exception, so that the
// terminal is restored before anything is printed and tests can run a whole
// program in-process. The message goes to standard error; empty for the silent exit.
struct ProgramExit {
  int code = 0;
  std::string message;
};

// "Runtime error N at PLACE." and exit code N. PLACE names the operation and the
// file, for example "read MESSAGES.PB record 12".
[[noreturn]] void RuntimeErrorStop(int code, const std::string& place);

// The silent exit with code 0 (screen stack overflow, memory exhausted).
[[noreturn]] void SilentExit();

inline constexpr int kShortRead = 100;
inline constexpr int kShortWrite = 101;

}  // namespace zorvan::platform
