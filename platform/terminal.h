#pragma once

#include <functional>
#include <string>

#include "platform/console.h"

namespace zorvan::platform {

// Runs a program body on the real terminal (standard input and output): raw mode,
// alternate screen, keypad mode (or the kitty keyboard protocol where the terminal
// answers its query), the renderer and the key decoder. Every way out restores the
// terminal first:
// - the body returns: its code is returned and its message, if not empty, written to
//   standard error as one line; a ProgramExit the body lets through counts the same;
// - SIGTERM, SIGHUP, SIGINT: the process ends with 128 + the signal; while a child
//   program has the terminal, the child gets the signal and the process ends so once
//   the child has ended (RunChildProgram);
// - the terminal is lost (end of input, EIO): the process ends with 1;
// - std::terminate: the terminal is restored before the usual report and abort.
// SIGTSTP hands the terminal back before stopping; SIGCONT takes it again and repaints,
// as does Ctrl+L; a resize (SIGWINCH) is read as an input event with the new size.
// While the window is smaller than 80 x 24 a notice stands in for the screen, keys
// are dropped, and Esc or Ctrl+C ends the body as a ProgramExit with code 0. Console::Suspend gives the terminal back
// completely (for a child program) and Console::Resume takes it again and repaints
// the last screen presented. Without a terminal on both, nothing runs: a one-line
// message and 1.
int RunOnTerminal(const std::function<int(Console& console, std::string& message)>& body);

}  // namespace zorvan::platform
