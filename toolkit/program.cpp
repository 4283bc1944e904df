/*
 * Runs the body on the attached console and returns its code or that of a stop; the inner try lets
 * the stop raised for a failed allocation reach the outer handler.
 */
#include "toolkit/program.h"

#include <new>

#include "platform/error_stop.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {

int RunProgram(platform::Console& console, const std::function<int()>& body,
               std::string* message) {
  AttachConsole(console);
  try {
    try {
      return body();
    } catch (const std::bad_alloc&) {
      ExitSilently();
    }
  } catch (const platform::ProgramExit& stop) {
    if (message) *message = stop.message;
    return stop.code;
  }
}

}  // namespace zorvan::toolkit
