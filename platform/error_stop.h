#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace zorvan::platform {

// Every way a program ends early unwinds to main as this exception, so that the
// terminal is restored before anything is printed and tests can run a whole
// program in-process. The message goes to standard error; empty for the silent exit.
struct ProgramExit {
  ProgramExit(int exitCode, std::string text, std::string errorPlace = {})
      : code(exitCode), message(std::move(text)), place(std::move(errorPlace)) {}

  int code = 0;
  std::string message;
  // A run-time error's operation and file, as visible text; empty for any other exit.
  std::string place;
};

// "Runtime error N at PLACE (REASON)." and exit code N. PLACE names the operation and
// the file, for example "read MESSAGES.PB record 12"; it is shown as VisibleText.
// REASON is the system's words for the error ("Permission denied").
[[noreturn]] void RuntimeErrorStop(int code, const std::string& place);

// The words for a run-time error's code: the system's for an errno, ours for a short
// read or write.
std::string ErrorReason(int code);

// Text from outside (file names, paths, process names) as it may go into a message:
// printable ASCII and well-formed UTF-8 stay, every control byte (C0, DEL, C1) and
// every byte of a broken sequence becomes "\xNN", so no such text can drive the
// terminal the message is printed on. A backslash stays as it is.
std::string VisibleText(std::string_view outside);

// A program's message as it goes to standard error: each line that holds anything
// begins with the program's name (the last part of `program`) and ": ", as
// "zorma: Runtime error 2 at open MESSAGES.PB.".
std::string SignedMessage(std::string_view program, std::string_view message);

// The silent exit with code 0 (screen stack overflow, memory exhausted).
[[noreturn]] void SilentExit();

inline constexpr int kShortRead = 100;
inline constexpr int kShortWrite = 101;
// A data file that is a FIFO, a device or a socket, where no records can be.
inline constexpr int kNotARegularFile = EINVAL;

}  // namespace zorvan::platform
