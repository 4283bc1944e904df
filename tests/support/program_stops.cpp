/*
 * Lets a test take a program's run-time error stop as a code, and make writes fail at a chosen
 * file size.
 */
#include "tests/support/program_stops.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/error_stop.h"

namespace zorvan::testing {

int StopCodeOf(const std::function<void()>& command) {
  try {
    command();
  } catch (const platform::ProgramExit& stop) {
    EXPECT_NE(stop.message.find("Runtime error " + std::to_string(stop.code)), std::string::npos);
    return stop.code;
  }
  ADD_FAILURE() << "the command did not stop";
  return 0;
}

// SIGXFSZ is ignored before the limit drops, because its default action would end the process.
FileSizeLimit::FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit small = old_;
  // Only the soft limit is lowered, so the destructor can raise it again without privileges.
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace zorvan::testing
