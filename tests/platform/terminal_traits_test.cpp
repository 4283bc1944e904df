/*
 * Sets up an environment, asks DescribeTerminal for the traits of the terminal it names, and
 * compares them with what the terminal database, NO_COLOR and the locale should give. The
 * variables have to be in place before the call, as DescribeTerminal takes no arguments. One test
 * goes through a table of environments, the other looks at the control strings for line drawing.
 */
#include "platform/terminal_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/terminal_environment.h"

namespace zorvan::platform {
namespace {

TEST(TerminalTraits, ComeFromTerminfoNoColorAndTheLocale) {
  struct Case {
    std::map<std::string, std::string> environment;
    bool erasesInBackground, colours;
    CharacterSet characters;
  };
  // An empty NO_COLOR counts as unset: "1" takes the colours of xterm-256color away, "" leaves
  // them. Outside UTF-8 the answer depends on the terminal: vt100 has a line drawing set, dumb
  // falls back to ASCII.
  const Case cases[] = {
      {{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}}, true, true, CharacterSet::kUtf8},
      {{{"TERM", "vt100"}, {"LANG", "C.UTF-8"}}, false, false, CharacterSet::kUtf8},
      {{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"NO_COLOR", "1"}}, true, false,
       CharacterSet::kUtf8},
      {{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"NO_COLOR", ""}}, true, true,
       CharacterSet::kUtf8},
      {{{"TERM", "xterm"}, {"LANG", "C"}}, true, true, CharacterSet::kLineDrawing},
      {{{"TERM", "vt100"}}, false, false, CharacterSet::kLineDrawing},
      {{{"TERM", "dumb"}, {"LANG", "C"}}, false, false, CharacterSet::kAscii},
      // LC_ALL wins over LANG, LC_CTYPE over LANG.
      {{{"TERM", "xterm"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, true, true,
       CharacterSet::kLineDrawing},
      {{{"TERM", "xterm"}, {"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, true, true,
       CharacterSet::kUtf8},
      // A locale this machine lacks goes by its name.
      {{{"TERM", "xterm"}, {"LANG", "xx_YY.utf8"}}, true, true, CharacterSet::kUtf8},
      // A terminal the database does not know, or none named, keeps its colours.
      {{{"TERM", "no-such-terminal"}, {"LANG", "C.UTF-8"}}, false, true, CharacterSet::kUtf8},
      {{{"LANG", "C"}}, false, true, CharacterSet::kAscii},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& [name, value] : c.environment) what += name + "=" + value + " ";
    SCOPED_TRACE(what);
    testing::TerminalEnvironment environment(c.environment);
    const TerminalTraits traits = DescribeTerminal();
    EXPECT_EQ(traits.erasesInBackground, c.erasesInBackground);
    EXPECT_EQ(traits.colours, c.colours);
    EXPECT_EQ(traits.characters, c.characters);
  }
}

TEST(TerminalTraits, TheLineDrawingSetComesWithoutPadding) {
  testing::TerminalEnvironment vt100({{"TERM", "vt100"}, {"LANG", "C"}});
  TerminalTraits traits = DescribeTerminal();
  // Puts ASCII in G0 and line drawing in G1, so that the single bytes shift out and shift in
  // change between them.
  EXPECT_EQ(traits.lineDrawingSetup, "\x1b(B\x1b)0");
  EXPECT_EQ(traits.lineDrawingOn, "\x0e");
  EXPECT_EQ(traits.lineDrawingOff, "\x0f");
  EXPECT_NE(traits.lineDrawingPairs.find("qq"), std::string::npos);

  testing::TerminalEnvironment vt220({{"TERM", "vt220"}, {"LANG", "C"}});
  traits = DescribeTerminal();
  // vt220 swaps the set in G0 itself instead of shifting to G1.
  EXPECT_EQ(traits.lineDrawingOn, "\x1b(0");   // "$<2>" in the database
  EXPECT_EQ(traits.lineDrawingOff, "\x1b(B");  // "$<4>"
}

}  // namespace
}  // namespace zorvan::platform
