// The platform layer on a real terminal: the toolkit demo in tmux, keys by name, the
// screen read back, and the terminal as it was after every way out.

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "tests/support/program_on_terminal.h"
#include "tests/support/tmux_session.h"

namespace zorvan::testing {
namespace {

// The toolkit demo, its environment (if given) put before it as for env(1).
class DemoOnTerminal : public ProgramOnTerminal {
 public:
  explicit DemoOnTerminal(const std::string& arguments = "", const std::string& environment = "")
      : ProgramOnTerminal((environment.empty() ? "" : "env " + environment + " ") +
                          BuiltProgram("tests/zorvan_toolkit_demo") + " " + arguments) {}
};

TEST(FoundationTerminal, QuestionLineEditorAndKeysThenTheTerminalIsAsBefore) {
  DemoOnTerminal demo;
  TmuxSession& tmux = demo.tmux();
  ASSERT_TRUE(tmux.WaitForText("Edit the text line ?"));
  EXPECT_NE(tmux.Row(5).find("Toolkit demonstration"), std::string::npos);
  EXPECT_NE(tmux.RowWithColours(5).find("44m"), std::string::npos) << "blue box background";
  // Codes that are controls in ASCII reach the terminal as glyphs only.
  EXPECT_NE(tmux.Row(7).find("Glyphs: ☺☻←⌂¢░█ |"), std::string::npos);
  EXPECT_FALSE(tmux.CursorShown());

  tmux.SendKeys({"Tab", "Tab", "Enter"});  // NO, back to YES, take it
  ASSERT_TRUE(tmux.WaitForText("Answer: YES"));
  EXPECT_TRUE(tmux.CursorShown());
  EXPECT_EQ(tmux.CursorRow(), 12);
  EXPECT_EQ(tmux.CursorColumn(), 27);

  tmux.SendText("abc");
  tmux.SendKeys({"BSpace", "Left"});
  tmux.SendText("X");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Text: [toolkitaXb] ended by 0D 1C"));
  EXPECT_FALSE(tmux.CursorShown());

  // Keypad mode reaches tmux; Esc comes through after its pause; the Ctrl stand-in.
  struct KeyCase {
    const char* key;
    const char* codes;
  };
  for (const KeyCase& c : {KeyCase{"KP+", "2B 4E"}, KeyCase{"KPEnter", "0D E0"}, KeyCase{"IC", "E0 52"},
                           KeyCase{"Escape", "1B 01"}, KeyCase{"C-d", "04 20"}, KeyCase{"F5", "00 3F"}}) {
    tmux.SendKey("a");  // a different key in between, so that every line is new
    tmux.SendKey(c.key);
    EXPECT_TRUE(tmux.WaitForText(std::string("Last key: ") + c.codes)) << c.key;
  }

  tmux.SendText("q");
  EXPECT_EQ(demo.ExitCode(), 0);
  EXPECT_EQ(demo.StandardError(), "");
  demo.ExpectTerminalRestored();
}

TEST(FoundationTerminal, TheErrorStopRestoresTheTerminalBeforeItsMessage) {
  DemoOnTerminal demo("--stop");
  EXPECT_EQ(demo.ExitCode(), 2);
  EXPECT_EQ(demo.StandardError().rfind("Runtime error 2 at ", 0), 0u) << demo.StandardError();
  EXPECT_NE(demo.StandardError().find("MISSING.DAT"), std::string::npos);
  // Printed after the main screen came back, so the shell's screen shows it.
  demo.ExpectTerminalRestored();
}

TEST(FoundationTerminal, TerminatingSignalsRestoreTheTerminalAndEndWith128PlusTheSignal) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
    DemoOnTerminal demo;
    ASSERT_TRUE(demo.tmux().WaitForText("Edit the text line ?"));
    demo.tmux().SendKeys({"Enter"});  // into the line editor: cursor shown
    ASSERT_EQ(kill(demo.ProcessId(), signal), 0);
    EXPECT_EQ(demo.ExitCode(), 128 + signal) << "signal " << signal;
    demo.ExpectTerminalRestored();
  }
}

TEST(FoundationTerminal, ALostTerminalEndsTheProgramAtOnce) {
  DemoOnTerminal demo;
  ASSERT_TRUE(demo.tmux().WaitForText("Edit the text line ?"));
  demo.tmux().Tmux("kill-server");  // the terminal goes away under the program
  const std::optional<int> code = demo.ExitCode();
  ASSERT_TRUE(code.has_value());
  // By the hangup signal or by the end of input, whichever the program meets first.
  EXPECT_TRUE(*code == 128 + SIGHUP || *code == 1) << *code;
}

TEST(FoundationTerminal, AStopHandsTheTerminalBackAndContinuingTakesItAgain) {
  DemoOnTerminal demo;
  TmuxSession& tmux = demo.tmux();
  ASSERT_TRUE(tmux.WaitForText("Edit the text line ?"));
  ASSERT_EQ(kill(demo.ProcessId(), SIGTSTP), 0);
  ASSERT_TRUE(tmux.WaitForTextGone("Edit the text line ?"));
  EXPECT_EQ(tmux.Tmux("display -p -t main '#{alternate_on} #{cursor_flag} #{keypad_flag} "
                      "#{mouse_any_flag} #{mouse_sgr_flag}'"),
            "0 1 0 0 0\n");

  ASSERT_EQ(kill(demo.ProcessId(), SIGCONT), 0);
  ASSERT_TRUE(tmux.WaitForText("Edit the text line ?"));
  EXPECT_EQ(tmux.Tmux("display -p -t main '#{alternate_on} #{keypad_flag} #{mouse_any_flag} "
                      "#{mouse_sgr_flag}'"),
            "1 1 1 1\n");
  // Raw input again: keys arrive one by one, nothing is echoed or held for a line.
  tmux.SendKeys({"Enter", "Left"});
  tmux.SendText("z");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Text: [toolkizt] ended by 0D 1C"));
  tmux.SendText("q");
  EXPECT_EQ(demo.ExitCode(), 0);
  demo.ExpectTerminalRestored();
}

// The Linux console's application keypad would send its operators as F2 to F4 and
// its digits whatever NumLock says, so there the keypad is left numeric.
TEST(FoundationTerminal, OnTheLinuxConsoleTheKeypadStaysNumeric) {
  DemoOnTerminal demo("", "TERM=linux");
  TmuxSession& tmux = demo.tmux();
  ASSERT_TRUE(tmux.WaitForText("Edit the text line ?"));
  EXPECT_EQ(tmux.Tmux("display -p -t main '#{alternate_on} #{keypad_flag}'"), "1 0\n");
  tmux.SendKeys({"Enter", "Enter"});
  tmux.SendKey("C-d");
  EXPECT_TRUE(tmux.WaitForText("Last key: 04 20"));
  tmux.SendText("q");
  EXPECT_EQ(demo.ExitCode(), 0);
  demo.ExpectTerminalRestored();
}

TEST(FoundationTerminal, ATooSmallTerminalShowsTheNoticeUntilItIsLargeEnough) {
  DemoOnTerminal demo;
  TmuxSession& tmux = demo.tmux();
  ASSERT_TRUE(tmux.WaitForText("Edit the text line ?"));
  tmux.Tmux("resize-window -t main -x 79 -y 25");
  ASSERT_TRUE(tmux.WaitForText("Terminal too small: 80 x 24 needed"));
  EXPECT_FALSE(tmux.WaitForText("Edit the text line ?", 0));
  tmux.Tmux("resize-window -t main -x 100 -y 23");
  ASSERT_TRUE(tmux.WaitForText("Terminal too small: 80 x 24 needed"));

  tmux.Tmux("resize-window -t main -x 100 -y 30");
  ASSERT_TRUE(tmux.WaitForText("Edit the text line ?"));
  EXPECT_FALSE(tmux.WaitForText("Terminal too small", 0));
  EXPECT_NE(tmux.Row(5).find("Toolkit demonstration"), std::string::npos);
  const std::string row = tmux.Row(5);
  EXPECT_TRUE(row.size() <= 80 || row.find_first_not_of(' ', 80) == std::string::npos)
      << "beside the screen stays blank: " << row;

  // The program still takes keys after the resizes.
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Answer: NO"));
  tmux.SendText("q");
  EXPECT_EQ(demo.ExitCode(), 0);
}

}  // namespace
}  // namespace zorvan::testing
