#include "platform/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/cp437.h"
#include "platform/error_stop.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_signals.h"

extern char** environ;

namespace zorvan::platform {

namespace {

// Enough of a line for any message of ours; a longer one keeps its start.
constexpr std::size_t kLongestWords = 1024;

// A file without a name that takes the child's error output: nobody else can open
// it, and unlike a pipe it never makes the child wait for us to read.
class ErrorOutputFile {
 public:
  ErrorOutputFile() : fd_(memfd_create("child error output", MFD_CLOEXEC)) {}
  ~ErrorOutputFile() {
    if (fd_ >= 0) close(fd_);
  }
  ErrorOutputFile(const ErrorOutputFile&) = delete;
  ErrorOutputFile& operator=(const ErrorOutputFile&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

// Keeps the last line that holds anything.
class LastLine {
 public:
  void Add(char ch) {
    if (ch == '\n') {
      if (!line_.empty()) last_ = line_;
      line_.clear();
    } else if (ch != '\r' && line_.size() < kLongestWords) {
      line_.push_back(ch);
    }
  }
  std::string Take() { return line_.empty() ? last_ : line_; }

 private:
  std::string line_;
  std::string last_;
};

// Writes what the child wrote to our error output, without a control byte but the
// line end, and returns its last line.
std::string PassOnErrorOutput(int fd) {
  LastLine words;
  char buffer[4096];
  off_t at = 0;
  for (ssize_t got; (got = pread(fd, buffer, sizeof buffer, at)) > 0; at += got) {
    for (ssize_t i = 0; i < got; ++i) {
      words.Add(buffer[i]);
      const auto byte = static_cast<unsigned char>(buffer[i]);
      if (IsControlCode(byte) && byte != '\n') buffer[i] = '?';
    }
    WriteToTerminal(STDERR_FILENO, std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  return words.Take();
}

ChildEnding StartFailed(int error) {
  ChildEnding ending;
  ending.startError = error;
  return ending;
}

// What we say ourselves of a child ended by a signal, or in a way we could not learn,
// or by a code other than 0 without a word; empty when its own words tell enough.
std::string OwnWordsOn(const std::string& path, const ChildEnding& ending) {
  const std::string program = std::filesystem::path(path).filename().string();
  if (ending.waitError != 0) {
    return program + " ended in a way not known: wait error " + std::to_string(ending.waitError);
  }
  if (ending.signal != 0) return program + " ended by signal " + std::to_string(ending.signal);
  if (ending.exitCode != 0 && ending.lastWords.empty()) {
    return program + " ended with exit code " + std::to_string(ending.exitCode);
  }
  return "";
}

// In the child, between fork and exec: only async-signal-safe calls. It ends with
// its launcher, however the launcher ends; a launcher gone before that took hold ends
// it here. The errno of a step that fails goes to the launcher through the pipe.
[[noreturn]] void BecomeChild(const char* path, char* const argv[], int errorOutput, int report,
                              pid_t launcher) {
  if (prctl(PR_SET_PDEATHSIG, SIGHUP) != 0 || getppid() != launcher) _exit(128 + SIGHUP);
  int error = 0;
  if (dup2(errorOutput, STDERR_FILENO) < 0) {
    error = errno;
  } else {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, argv, environ);
    error = errno;
  }
  [[maybe_unused]] const ssize_t ignored = write(report, &error, sizeof error);
  _exit(127);
}

// The errno the child sent before it could start the program, or 0 once the pipe
// closed on the program's start.
int StartErrorFrom(int report) {
  int error = 0;
  ssize_t got;
  while ((got = read(report, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// The child starts with no signal blocked and with its error output in the file; it
// inherits SIGCHLD at its default, where the launcher holds it while a child runs.
// No spawn call can ask for the parent-death signal, so it is a fork and an exec, with
// a pipe closed by the exec that tells a start that failed.
int SpawnChild(const std::string& path, const std::string& argument, int errorOutput,
               pid_t& child) {
  std::string programName = path;
  std::string word = argument;
  char* argv[] = {programName.data(), word.data(), nullptr};
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t launcher = getpid();
  child = TheChildProgramCalls().fork();
  if (child == 0) BecomeChild(path.c_str(), argv, errorOutput, report[1], launcher);
  const int forkError = child < 0 ? errno : 0;
  close(report[1]);
  const int error = child < 0 ? forkError : StartErrorFrom(report[0]);
  close(report[0]);
  if (error != 0 && child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  return error;
}

// Waits until the child has ended without reaping it, so that its process id stays
// its own while a signal may still be forwarded to it.
void WaitUntilEnded(pid_t child) {
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

// The status the child ended with, or the errno of a wait that failed: then how it
// ended is unknown, which is never taken for a success.
struct Reaped {
  int status = 0;
  int error = 0;
};

Reaped Reap(pid_t child) {
  Reaped reaped;
  while (waitpid(child, &reaped.status, 0) < 0) {
    if (errno != EINTR) {
      reaped.error = errno;
      break;
    }
  }
  return reaped;
}

ChildEnding EndingOf(const Reaped& reaped) {
  ChildEnding ending;
  if (reaped.error != 0) {
    ending.waitError = reaped.error;
  } else if (WIFSIGNALED(reaped.status)) {
    ending.signal = WTERMSIG(reaped.status);
  } else {
    ending.exitCode = WEXITSTATUS(reaped.status);
  }
  return ending;
}

// A SIGCHLD ignored (or SA_NOCLDWAIT), which a program that started us may leave to
// us, has the system reap the child itself, and the wait learns nothing of its end.
// While a child runs it is at its default; afterwards as it was.
class ChildSignalAtDefault {
 public:
  ChildSignalAtDefault() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, &previous_);
  }
  ~ChildSignalAtDefault() { sigaction(SIGCHLD, &previous_, nullptr); }
  ChildSignalAtDefault(const ChildSignalAtDefault&) = delete;
  ChildSignalAtDefault& operator=(const ChildSignalAtDefault&) = delete;

 private:
  struct sigaction previous_ = {};
};

}  // namespace

ChildProgramCalls& TheChildProgramCalls() {
  static ChildProgramCalls calls{::fork};
  return calls;
}

std::string ProgramDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return self.parent_path().string();
}

ChildEnding RunChildProgram(const std::string& path, const std::string& argument) {
  // The exec would report a missing program too, but only after the fork; asking
  // first gives the same error number without starting anything.
  if (access(path.c_str(), X_OK) != 0) return StartFailed(errno);
  const ErrorOutputFile errorOutput;
  if (errorOutput.fd() < 0) return StartFailed(errno);

  const ChildSignalAtDefault reapedByUs;
  pid_t child = 0;
  {
    // A signal that comes while the child starts is passed on once it runs.
    const EndingSignalsBlocked blocked;
    const int failed = SpawnChild(path, argument, errorOutput.fd(), child);
    if (failed != 0) return StartFailed(failed);
    ForwardEndingSignalsTo(child);
  }
  WaitUntilEnded(child);

  // A signal from here on ends this program once the child's words are passed on.
  const EndingSignalsBlocked blocked;
  const int forwarded = StopForwardingEndingSignals();
  ChildEnding ending = EndingOf(Reap(child));
  ending.lastWords = PassOnErrorOutput(errorOutput.fd());
  if (std::string own = OwnWordsOn(path, ending); !own.empty()) {
    WriteToTerminal(STDERR_FILENO, own + "\n");
    ending.lastWords = std::move(own);
  }
  if (forwarded != 0) throw ProgramExit{128 + forwarded, ""};
  return ending;
}

}  // namespace zorvan::platform
