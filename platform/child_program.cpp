#include "platform/child_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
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

// The child starts with no signal blocked and with its error output in the file; it
// inherits SIGCHLD at its default, where the launcher holds it while a child runs.
int SpawnChild(const std::string& path, const std::string& argument, int errorOutput,
               pid_t& child) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errorOutput, STDERR_FILENO);

  std::string programName = path;
  std::string word = argument;
  char* argv[] = {programName.data(), word.data(), nullptr};
  const int failed = posix_spawn(&child, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return failed;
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

std::string ProgramDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return self.parent_path().string();
}

ChildEnding RunChildProgram(const std::string& path, const std::string& argument) {
  // posix_spawn would report a missing program too, but only after the fork; asking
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
