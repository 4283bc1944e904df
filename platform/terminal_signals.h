#pragma once

#include <signal.h>
#include <sys/types.h>

#include <exception>

namespace zorvan::platform {

// The signals that matter while a program has the terminal. SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 and SIGUSR2 restore the terminal and end the
// program with 128 + the signal, touching no data file (while a child program has the
// terminal they are passed on to it instead, see ForwardEndingSignalsTo); SIGTSTP
// restores it and stops. SIGXFSZ is ignored, so a write beyond a file-size limit fails
// and takes the run-time error stop, which restores the terminal and removes the
// scratch file. SIGWINCH and SIGCONT are handed to the key loop through a pipe, since a
// handler can safely do no more. Every other signal whose default ends the program
// (SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGSYS, SIGSTKFLT, SIGIO and the real-time signals) restores the terminal
// and then ends it as that default does. std::terminate restores the terminal before
// it reports and aborts. Destruction puts the old handlers back.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable when a noted signal came in.
  int WakeFd() const { return wakeRead_; }

  struct Events {
    bool resized = false;
    bool continued = false;
  };
  // The noted signals since the last call.
  Events TakeEvents();

 private:
  // Indexed by signal number; only the handled ones are set.
  struct sigaction previous_[NSIG] = {};
  std::terminate_handler previousTerminate_ = nullptr;
  int wakeRead_ = -1;
};

// Ends the program as the signal's default action does (with a core dump where the
// default makes one), from within a handler of it: async-signal-safe.
[[noreturn]] void EndAsTheDefaultWould(int signal);

// While a child program has the terminal, SIGTERM, SIGHUP and SIGINT are sent on to
// it instead of ending this program, which then waits for the child to restore the
// terminal and end. Set and cleared with the ending signals blocked, while the child
// has not been reaped, so that no signal can go to a process id already reused.
void ForwardEndingSignalsTo(pid_t child);
// Stops forwarding; the last signal forwarded meanwhile, or 0.
int StopForwardingEndingSignals();

// Blocks SIGTERM, SIGHUP and SIGINT for the life of the object; a signal that came
// meanwhile is handled when the old mask comes back.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace zorvan::platform
