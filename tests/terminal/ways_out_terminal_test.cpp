// Every way a program can be ended from outside: the terminal comes back as it was,
// no editor outlives its launcher, and the command line leaves no scratch file.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& name, const std::string& text) {
  fixtures::WriteBytes(name, fixtures::Bytes(text.begin(), text.end()));
}

class WaysOutTest : public ::testing::Test {
 protected:
  explicit WaysOutTest(int areas = 3) {
    fixtures::BbsContents bbs;
    bbs.messageAreas = fixtures::NumberedMessageAreas(areas);
    bbs.fileAreas = fixtures::NumberedFileAreas(2);
    fixtures::WriteBbsDirectory(directory.path(), bbs);
  }

  std::string In(const std::string& name) const { return directory.path() + "/" + name; }

  ScratchDirectory directory;
};

// A process that has ended, whether reaped yet or not.
bool ProcessGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t state = line.rfind(')') + 2;
  return state >= line.size() || line[state] == 'Z' || line[state] == 'X';
}

bool WaitUntilGone(int pid, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (ProcessGone(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int ChildOf(int pid) {
  int child = 0;
  std::ifstream("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children") >> child;
  return child;
}

// Core dumps are left out: the default of several of these signals makes one.
std::string WithoutCore(const std::string& program) { return "prlimit --core=0 " + program; }

struct Start {
  std::string command;
  std::string shown;  // on the screen once it waits for keys
};

TEST_F(WaysOutTest, EverySignalThatEndsAProgramPutsTheTerminalBackFirst) {
  const Start menu{WithoutCore(BuiltProgram("zorvan")), "M E S S A G E"};
  const Start zorma{WithoutCore(BuiltProgram("zorma") + " " + msgedit::kLaunchWord), "Area 3"};
  struct Case {
    const Start& start;
    int signal;
  };
  std::vector<Case> cases;
  for (int signal : {SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR, SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
                     SIGILL, SIGTRAP, SIGSYS, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMAX}) {
    cases.push_back({menu, signal});
  }
  for (int signal : {SIGXCPU, SIGSEGV, SIGRTMIN + 3}) cases.push_back({zorma, signal});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.command + ", signal " + std::to_string(c.signal));
    ProgramOnTerminal program(c.start.command, directory.path());
    ASSERT_TRUE(program.tmux().WaitForText(c.start.shown));
    ASSERT_EQ(kill(program.ProcessId(), c.signal), 0);
    EXPECT_EQ(program.ExitCode(), 128 + c.signal) << "ended by the signal itself";
    program.ExpectTerminalRestored();
    fs::remove(In("after"));
  }
}

// Killed in any way while an editor runs, the launcher leaves no editor behind: the
// editor ends too and gives the terminal back as the shell had it.
TEST_F(WaysOutTest, AnEditorEndsWithItsLauncherHoweverTheLauncherEnds) {
  for (int signal : {SIGKILL, SIGXCPU, SIGSEGV}) {
    SCOPED_TRACE(signal);
    ProgramOnTerminal launcher(WithoutCore(BuiltProgram("zorvan")), directory.path());
    TmuxSession& tmux = launcher.tmux();
    ASSERT_TRUE(tmux.WaitForText("M E S S A G E"));
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForText("Area 3"));
    const int editor = ChildOf(launcher.ProcessId());
    ASSERT_GT(editor, 0);

    ASSERT_EQ(kill(launcher.ProcessId(), signal), 0);
    EXPECT_EQ(launcher.ExitCode(), 128 + signal);
    EXPECT_TRUE(WaitUntilGone(editor)) << "the editor runs on";
    const std::string tty = tmux.Tmux("display -p -t main '#{pane_tty}'");
    EXPECT_EQ(RunCommand("stty -g -F " + tty.substr(0, tty.size() - 1)),
              FileText(In("before")));
    EXPECT_EQ(tmux.Tmux("display -p -t main '#{alternate_on} #{cursor_flag} #{keypad_flag}'"),
              "0 1 0\n");
    fs::remove(In("after"));
  }
}

// The command line beyond a file-size limit: a short write and exit code 1, the area
// file as it was and no scratch file.
TEST_F(WaysOutTest, ACommandBeyondAFileSizeLimitEndsInTheRunTimeError) {
  const auto before = ReadFileBytes(In("MESSAGES.PB"));
  WriteText(In("AREAS.CSV"), "position,name\n1,Renamed\n");
  ProgramOnTerminal zorvan("prlimit --fsize=1000 " + BuiltProgram("zorvan") + " -d " +
                               directory.path() + " import messages " + In("AREAS.CSV"),
                           "");
  EXPECT_EQ(zorvan.ExitCode(), 1);
  const std::string err = zorvan.StandardError();
  EXPECT_EQ(err, "zorvan: cannot write MESSAGES.PB: short write, the disk may be full\n");
  EXPECT_EQ(ReadFileBytes(In("MESSAGES.PB")), before);
  EXPECT_FALSE(AnyScratchFileLeft(directory.path()));
}

// Watches a directory for a new scratch file of the programs.
class ScratchFileWatch {
 public:
  explicit ScratchFileWatch(const std::string& directory) : fd_(inotify_init1(IN_CLOEXEC)) {
    inotify_add_watch(fd_, directory.c_str(), IN_CREATE);
  }
  ~ScratchFileWatch() { close(fd_); }
  ScratchFileWatch(const ScratchFileWatch&) = delete;
  ScratchFileWatch& operator=(const ScratchFileWatch&) = delete;

  // Waits until one is made; false when none comes.
  bool WaitForOne() const {
    alignas(inotify_event) char buffer[4096];
    pollfd ready{fd_, POLLIN, 0};
    for (ssize_t got; poll(&ready, 1, 10000) == 1 && (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && std::string(event->name).starts_with("ZORKAL.")) return true;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return false;
  }

 private:
  int fd_;
};

class LargeBbsTest : public WaysOutTest {
 protected:
  LargeBbsTest() : WaysOutTest(32768) {}
};

// A signal that comes while the command writes its scratch file: the file goes, the
// area file stays as it was, and the command ends as the signal's default ends it.
TEST_F(LargeBbsTest, AnEndingSignalRemovesTheCommandsScratchFile) {
  const auto before = ReadFileBytes(In("MESSAGES.PB"));
  WriteText(In("AREAS.CSV"), "position,name\n1,Renamed\n");
  const std::string zorvan = BuiltProgram("zorvan");
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    // A command too quick for the signal has written the file whole: put back, again.
    int status = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
      const ScratchFileWatch watch(directory.path());
      const pid_t child = fork();
      if (child == 0) {
        execl(zorvan.c_str(), zorvan.c_str(), "-d", directory.path().c_str(), "import",
              "messages", In("AREAS.CSV").c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      const bool made = watch.WaitForOne();
      kill(child, signal);
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(made) << "no scratch file was made";
      if (WIFSIGNALED(status)) break;
      fixtures::WriteBytes(In("MESSAGES.PB"), before);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the command always ended before the signal came";
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(AnyScratchFileLeft(directory.path()));
    EXPECT_EQ(ReadFileBytes(In("MESSAGES.PB")), before);
  }
}

}  // namespace
}  // namespace zorvan::testing
