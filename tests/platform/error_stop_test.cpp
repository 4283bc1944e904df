/*
 * Checks how a stop message is made fit for a terminal: control bytes become readable codes, the
 * place of a runtime error goes through the same conversion, and the program's name is put before
 * each line that is not empty.
 */
#include "platform/error_stop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvan::platform {
namespace {

// Bytes C2 9B are well-formed UTF-8 but decode to the control character U+009B, so both are
// written as codes, while the bytes of ü or a box line pass unchanged.
TEST(VisibleText, TurnsEveryControlByteIntoItsCodeAndKeepsPrintableText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MESSAGES.PB", "MESSAGES.PB"},
      {"/bbs/\x1b]0;owned\x07\x1b[2J/MESSAGES.PB", "/bbs/\\x1B]0;owned\\x07\\x1B[2J/MESSAGES.PB"},
      {"tab\there\nnew\x7f", "tab\\x09here\\x0Anew\\x7F"},
      {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x94\x80", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x94\x80"},  // UTF-8 stays
      {"\xc2\x9b" "2J", "\\xC2\\x9B2J"},            // C1 CSI written in UTF-8
      {"\x9b" "2J", "\\x9B2J"},                     // C1 CSI as one byte
      {"\xe2\x94", "\\xE2\\x94"},                   // a sequence cut short
      {"\xc0\x9b", "\\xC0\\x9B"},                   // an overlong form
  };
  for (const auto& [outside, shown] : cases) EXPECT_EQ(VisibleText(outside), shown);
}

TEST(RuntimeErrorStop, ShowsThePlaceAsVisibleText) {
  try {
    RuntimeErrorStop(2, "open /bbs/\x1b[2J/MESSAGES.PB");
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, 2);
    // The number 2 also supplies the system's text for ENOENT in brackets.
    EXPECT_EQ(stop.message, "Runtime error 2 at open /bbs/\\x1B[2J/MESSAGES.PB (No such file or directory).");
    EXPECT_EQ(stop.place, "open /bbs/\\x1B[2J/MESSAGES.PB");
  }
}

TEST(SignedMessage, EveryLineThatHoldsAnythingBeginsWithTheProgramsName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Runtime error 2 at open MESSAGES.PB.", "zorma: Runtime error 2 at open MESSAGES.PB."},
      {"one\ntwo", "zorma: one\nzorma: two"},
      {"\nafter a blank line\n", "\nzorma: after a blank line\n"},
      {"", ""},
  };
  for (const auto& [message, signedText] : cases) {
    // Only the last part of the program's path is used as the name.
    EXPECT_EQ(SignedMessage("/usr/libexec/zorvan/zorma", message), signedText);
  }
}

}  // namespace
}  // namespace zorvan::platform
