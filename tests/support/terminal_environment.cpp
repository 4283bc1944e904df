/*
 * Swaps the terminal and locale variables for a test and puts them back. Restore serves both ways:
 * an empty optional means unset, so a variable that was missing is not left behind as an empty
 * string.
 */
#include "tests/support/terminal_environment.h"

#include <cstdlib>

namespace zorvan::testing {

namespace {

void Restore(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

TerminalEnvironment::TerminalEnvironment(const std::map<std::string, std::string>& variables) {
  for (const char* name : {"TERM", "NO_COLOR", "LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // The value is copied before Restore, as setenv may invalidate the pointer from getenv.
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    const auto given = variables.find(name);
    Restore(name, given == variables.end() ? std::nullopt : std::optional(given->second));
  }
}

TerminalEnvironment::~TerminalEnvironment() {
  for (const auto& [name, value] : saved_) Restore(name, value);
}

}  // namespace zorvan::testing
