#pragma once

#include <map>
#include <optional>
#include <string>

namespace zorvan::testing {

// The variables that say what the terminal is (TERM, NO_COLOR and the locale's
// LC_ALL, LC_CTYPE, LANG) set as given for the test's life, every other one of them
// unset; they are as before afterwards.
class TerminalEnvironment {
 public:
  explicit TerminalEnvironment(const std::map<std::string, std::string>& variables);
  ~TerminalEnvironment();
  TerminalEnvironment(const TerminalEnvironment&) = delete;
  TerminalEnvironment& operator=(const TerminalEnvironment&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace zorvan::testing
