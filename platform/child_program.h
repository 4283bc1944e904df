#pragma once

#include <sys/types.h>

#include <string>

namespace zorvan::platform {

// The directory that holds the running program (from /proc/self/exe).
std::string ProgramDirectory();

// How a child program ended.
struct ChildEnding {
  int startError = 0;  // the errno of a start that failed; then nothing else is set
  int exitCode = 0;    // the code it ended with by itself
  int signal = 0;      // the signal that ended it, 0 when it ended by itself
  int waitError = 0;   // the errno of a wait that failed: how it ended is unknown
  // The last line it wrote to its error output; for a child ended by a signal, one
  // whose end is unknown, or one that ended with a code other than 0 and wrote
  // nothing, a line that says so.
  std::string lastWords;

  bool Failed() const { return signal != 0 || exitCode != 0 || waitError != 0; }
};

// Starts the program at path with one argument and waits for it to end. What the
// child writes to its error output is kept and, once it has ended, written to ours
// (control bytes but line ends shown as "?"), so that it stays readable after our
// screen has gone, followed by the line of our own of ChildEnding::lastWords, if any.
// SIGTERM, SIGHUP and SIGINT that come meanwhile are passed on to the child; once it
// has ended, this program ends too, with 128 + the signal (a ProgramExit).
ChildEnding RunChildProgram(const std::string& path, const std::string& argument);

// The call that starts the child, in a table a test can swap to make the launcher
// end at the moment it matters.
struct ChildProgramCalls {
  pid_t (*fork)();
};
ChildProgramCalls& TheChildProgramCalls();

}  // namespace zorvan::platform
