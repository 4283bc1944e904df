#include "platform/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "tests/support/scratch_directory.h"

namespace zorvan::platform {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

void WriteScript(const std::string& name, const std::string& text, mode_t mode) {
  WriteFileBytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  chmod(name.c_str(), mode);
}

std::string FileText(const std::string& name) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(name);
  return {bytes.begin(), bytes.end()};
}

// Runs the call with our standard error going to a file; what was written there.
std::string ErrorOutputOf(const std::function<void()>& call) {
  std::fflush(stderr);
  const int kept = dup(STDERR_FILENO);
  const int file = open("our-error-output", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  dup2(file, STDERR_FILENO);
  close(file);
  call();
  dup2(kept, STDERR_FILENO);
  close(kept);
  return FileText("our-error-output");
}

TEST(ChildProgram, PassesTheWordAsFirstArgumentAndWaitsForTheEnd) {
  ScratchDirectory dir;
  WriteScript("editor", "#!/bin/sh\nsleep 0.2\necho \"$1 $#\" > got\n", 0755);
  const ChildEnding ending = RunChildProgram(dir.path() + "/editor", "MSGAREAS");
  EXPECT_EQ(FileText("got"), "MSGAREAS 1\n");
  EXPECT_FALSE(ending.Failed());
  EXPECT_EQ(ending.lastWords, "");
}

struct EndingCase {
  std::string script;  // the body of the child's shell script
  int exitCode;
  int signal;
  std::string lastWords;
  std::string passedOn;  // what reaches our standard error
};

TEST(ChildProgram, TellsHowTheChildEndedAndPassesItsWordsOn) {
  const std::vector<EndingCase> cases = {
      {"printf 'first\\nRuntime error 2 at open X.\\n\\n' >&2; exit 2", 2, 0,
       "Runtime error 2 at open X.", "first\nRuntime error 2 at open X.\n\n"},
      // The control bytes reach the box to be drawn as glyphs, but not our terminal.
      {"printf 'tail \\033[2J\\a\\r\\177' >&2; exit 1", 1, 0, "tail \x1b[2J\a\x7f",
       "tail ?[2J???"},
      {"exit 4", 4, 0, "editor ended with exit code 4", "editor ended with exit code 4\n"},
      {"echo said >&2; kill -9 $$", 0, 9, "editor ended by signal 9",
       "said\neditor ended by signal 9\n"},
      {"echo a note >&2", 0, 0, "a note", "a note\n"},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.script);
    ScratchDirectory dir;
    WriteScript("editor", "#!/bin/sh\n" + c.script + "\n", 0755);
    ChildEnding ending;
    const std::string passedOn =
        ErrorOutputOf([&] { ending = RunChildProgram(dir.path() + "/editor", "X"); });
    EXPECT_EQ(ending.startError, 0);
    EXPECT_EQ(ending.exitCode, c.exitCode);
    EXPECT_EQ(ending.signal, c.signal);
    EXPECT_EQ(ending.lastWords, c.lastWords);
    EXPECT_EQ(passedOn, c.passedOn);
  }
}

// A launcher may start us with SIGCHLD ignored, or with SA_NOCLDWAIT: the system would
// reap the child itself, and a failed editor would pass for a success.
TEST(ChildProgram, AChildSignalLeftIgnoredHidesNoEnding) {
  struct Disposition {
    void (*handler)(int);
    int flags;
  };
  for (const Disposition inherited :
       {Disposition{SIG_IGN, 0}, Disposition{SIG_DFL, SA_NOCLDWAIT}}) {
    SCOPED_TRACE(inherited.flags);
    ScratchDirectory dir;
    WriteScript("editor", "#!/bin/sh\necho \"$(trap)\" > traps\necho refused >&2\nexit 3\n", 0755);
    struct sigaction action = {}, before = {};
    action.sa_handler = inherited.handler;
    action.sa_flags = inherited.flags;
    sigaction(SIGCHLD, &action, &before);
    ChildEnding ending;
    ErrorOutputOf([&] { ending = RunChildProgram(dir.path() + "/editor", "X"); });
    struct sigaction after = {};
    sigaction(SIGCHLD, &before, &after);

    EXPECT_EQ(ending.exitCode, 3);
    EXPECT_TRUE(ending.Failed());
    EXPECT_EQ(ending.lastWords, "refused");
    // The child starts with SIGCHLD at its default, and ours is as it was.
    EXPECT_EQ(FileText("traps"), "\n");
    EXPECT_EQ(after.sa_handler, inherited.handler);
    EXPECT_EQ(after.sa_flags & SA_NOCLDWAIT, inherited.flags);
  }
}

// A launcher that ends right after the fork, before the editor could ask to end with
// it, leaves no editor running: the editor sees it gone and ends before its start.
TEST(ChildProgram, AnEditorWhoseLauncherEndedFirstNeverStarts) {
  ScratchDirectory dir;
  WriteScript("editor", "#!/bin/sh\necho ran > ran\n", 0755);
  // The editor, an orphan, comes to us to be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ChildProgramCalls& calls = TheChildProgramCalls();
  const ChildProgramCalls original = calls;
  calls.fork = [] {
    const pid_t launcher = getpid();
    const pid_t child = ::fork();
    if (child > 0) _exit(0);  // the launcher ends the moment the editor exists
    while (child == 0 && getppid() == launcher) usleep(1000);
    return child;
  };
  const pid_t launcher = fork();
  if (launcher == 0) {
    try {
      RunChildProgram(dir.path() + "/editor", "MSG");
    } catch (...) {
    }
    _exit(1);
  }
  calls = original;
  int status = 0;
  ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const pid_t editor = waitpid(-1, &status, 0);
  ASSERT_GT(editor, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << status;
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_FALSE(std::filesystem::exists("ran"));
}

TEST(ChildProgram, AFailedStartGivesItsErrorNumber) {
  ScratchDirectory dir;
  WriteScript("not-executable", "#!/bin/sh\n", 0644);
  std::filesystem::create_directory("a-directory");
  EXPECT_EQ(RunChildProgram(dir.path() + "/missing", "X").startError, ENOENT);
  EXPECT_EQ(RunChildProgram(dir.path() + "/not-executable", "X").startError, EACCES);
  EXPECT_EQ(RunChildProgram(dir.path() + "/a-directory", "X").startError, EACCES);
}

TEST(ChildProgram, ProgramDirectoryHoldsTheRunningProgramWhereverWeAre) {
  // Away from the test program's directory, so that "." cannot pass.
  ScratchDirectory elsewhere;
  EXPECT_TRUE(std::filesystem::exists(ProgramDirectory() + "/zorvan_tests"));
}

}  // namespace
}  // namespace zorvan::platform
