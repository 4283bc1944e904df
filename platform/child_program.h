#pragma once

#include <string>

namespace zorvan::platform {

// The directory that holds the running program (from /proc/self/exe).
std::string ProgramDirectory();

// Starts the program at path with one argument and waits for it to end. Returns 0,
// or the errno of a start that failed. The child's own exit code is not looked at.
int RunChildProgram(const std::string& path, const std::string& argument);

}  // namespace zorvan::platform
