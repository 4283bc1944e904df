/*
 * Runs the zorfix program through the shell inside a scratch directory and checks its standard
 * error, its exit status and the sizes of the files it writes for demo, numbered and build.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"

namespace zorvan::testing {
namespace {

// Standard error and the exit status of one zorfix run in the current directory.
std::string RunZorfix(const std::string& arguments, const std::string& input = "") {
  // The order of redirections matters: standard error first takes over the captured output, then
  // standard output alone is discarded.
  std::string command = BuiltProgram("zorfix") + " " + arguments + " 2>&1 >/dev/null";
  // printf turns the backslash-n pairs of the input into line ends; the pipeline's status is still
  // that of zorfix, its last command.
  if (!input.empty()) command = "printf '" + input + "' | " + command;
  return RunCommand(command + "; echo \"rc=$?\"");
}

TEST(Zorfix, WritesTheThreeKindsOfDirectory) {
  ScratchDirectory scratch;
  EXPECT_EQ(RunZorfix("demo demo"), "rc=0\n");
  EXPECT_EQ(ReadFileBytes("demo/MESSAGES.PB").size(), 60u * 500);
  EXPECT_EQ(RunZorfix("numbered numbered 3 2"), "rc=0\n");
  EXPECT_EQ(ReadFileBytes("numbered/MESSAGES.PB").size(), 3u * 500);
  EXPECT_EQ(ReadFileBytes("numbered/FILECFG.PRO").size(), 2u * 266);
  EXPECT_EQ(RunZorfix("build piped -", "messages 2\\nnofcolumn\\n"), "rc=0\n");
  EXPECT_EQ(ReadFileBytes("piped/MESSAGES.PB").size(), 2u * 500);
  EXPECT_FALSE(PathExists("piped/FZORVAN.CFG"));
}

TEST(Zorfix, ExplainsWhatItCannotDo) {
  ScratchDirectory scratch;
  const std::pair<std::string, std::string> cases[] = {
      {"", "usage: zorfix demo DIR"},
      {"numbered x 3", "usage: zorfix demo DIR"},
      {"numbered x three 1", "zorfix: not a count: three\nrc=1\n"},
      {"build x missing.txt", "zorfix: cannot read missing.txt\nrc=1\n"},
  };
  for (const auto& [arguments, output] : cases) {
    std::string got = RunZorfix(arguments);
    EXPECT_NE(got.find(output), std::string::npos) << arguments << " -> " << got;
  }
  // A wrong number of arguments exits with 2, a bad value or an unreadable file with 1.
  EXPECT_NE(RunZorfix("numbered x 3").find("rc=2"), std::string::npos);
  EXPECT_NE(RunZorfix("build x -", "aka 1\\n").find("zorfix: line 1: address"),
            std::string::npos);
  // None of the failing runs may leave its target directory behind.
  EXPECT_FALSE(PathExists("x"));
}

}  // namespace
}  // namespace zorvan::testing
