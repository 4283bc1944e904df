/*
 * Installs one handler for each signal in a fixed set and keeps the replaced ones for its
 * destructor to put back. Handlers are plain functions with no object to reach, so what they need
 * sits in file-level variables: the pipe's write end, the child to forward to and the earlier
 * terminate handler. Signals that end or stop the program first call RestoreTerminalInEmergency.
 * Resize and continue signals become bytes in a pipe, which TakeEvents later drains outside any
 * handler.
 */
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "platform/terminal_modes.h"

namespace zorvan::platform {

namespace {

int wakeWrite = -1;
std::terminate_handler terminateAfterRestore = nullptr;
// Process id of the child that gets the ending signals, or 0 for none. Only a positive value is
// passed to kill, where 0 would address the whole process group.
volatile sig_atomic_t forwardTo = 0;
volatile sig_atomic_t forwardedSignal = 0;

void NoteSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // The pipe does not block, so when it is full the note is dropped and the handler still returns.
  [[maybe_unused]] ssize_t ignored = write(wakeWrite, &byte, 1);
  errno = saved;
}

void EndOnSignal(int signal) {
  if (forwardTo > 0) {
    const int saved = errno;
    kill(forwardTo, signal);
    forwardedSignal = signal;
    errno = saved;
    return;
  }
  RestoreTerminalInEmergency();
  // _exit runs no exit handlers or static destructors, which could touch state the signal
  // interrupted. SIGTERM, 15, gives 143.
  _exit(128 + signal);
}

// A signal no other handler takes whose default ends the program.
void RestoreAndEndAsTheDefaultWould(int signal) {
  RestoreTerminalInEmergency();
  EndAsTheDefaultWould(signal);
}

void StopOnSignal(int) {
  const int saved = errno;
  RestoreTerminalInEmergency();
  // SIGTSTP is caught here, so the real stop comes from SIGSTOP, which cannot be caught. Execution
  // goes on from here after SIGCONT, whose own handler is masked until this one returns.
  raise(SIGSTOP);
  errno = saved;
}

void RestoreAndTerminate() {
  RestoreTerminalInEmergency();
  if (terminateAfterRestore) terminateAfterRestore();
  // The SIGABRT this raises reaches our handler too, which finds the restore already done.
  std::abort();
}

constexpr int kEndingWith128PlusSignal[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,
                                            SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};
constexpr int kEndingAsByDefault[] = {SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR, SIGSEGV,
                                      SIGABRT, SIGBUS,    SIGFPE,  SIGILL, SIGTRAP,
                                      SIGSYS,  SIGSTKFLT, SIGIO};

// Every signal a handler is set for, the real-time ones counted from the first the C
// library leaves to programs.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingWith128PlusSignal) sigaddset(&set, signal);
  for (int signal : kEndingAsByDefault) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  for (int signal : {SIGTSTP, SIGXFSZ, SIGWINCH, SIGCONT}) sigaddset(&set, signal);
  return set;
}

void (*HandlerFor(int signal))(int) {
  switch (signal) {
    case SIGWINCH:
    case SIGCONT:
      return NoteSignal;
    case SIGTSTP:
      return StopOnSignal;
    case SIGXFSZ:
      return SIG_IGN;
    default:
      return std::ranges::find(kEndingWith128PlusSignal, signal) != std::end(kEndingWith128PlusSignal)
                 ? EndOnSignal
                 : RestoreAndEndAsTheDefaultWould;
  }
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void EndAsTheDefaultWould(int signal) {
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  // The default must be back before the raise, or the pending signal would enter our handler
  // again.
  sigaction(signal, &byDefault, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  // Blocked while its handler runs, it waits until it is let through, and then ends
  // the program before the call returns.
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  _exit(128 + signal);  // not reached: every caller's signal ends the program
}

void ForwardEndingSignalsTo(pid_t child) {
  // Cleared before forwarding starts, so a signal passed on right afterwards is not wiped out.
  forwardedSignal = 0;
  forwardTo = child;
}

int StopForwardingEndingSignals() {
  forwardTo = 0;
  return forwardedSignal;
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  const sigset_t ending = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

TerminalSignals::TerminalSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = ends[0];
    wakeWrite = ends[1];
  }
  struct sigaction action = {};
  // One handler at a time: a restore is never interrupted by another.
  action.sa_mask = HandledSignals();
  action.sa_flags = SA_RESTART;
  for (int signal = 1; signal < NSIG; ++signal) {
    // The handler mask doubles as the list of signals to install.
    if (sigismember(&action.sa_mask, signal) != 1) continue;
    action.sa_handler = HandlerFor(signal);
    sigaction(signal, &action, &previous_[signal]);
  }
  previousTerminate_ = std::set_terminate(RestoreAndTerminate);
  terminateAfterRestore = previousTerminate_;
}

TerminalSignals::~TerminalSignals() {
  std::set_terminate(previousTerminate_);
  const sigset_t handled = HandledSignals();
  for (int signal = 1; signal < NSIG; ++signal) {
    // The old handlers return before the pipe closes, so NoteSignal cannot write to a closed or
    // reused descriptor.
    if (sigismember(&handled, signal) == 1) sigaction(signal, &previous_[signal], nullptr);
  }
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite >= 0) close(wakeWrite);
  wakeWrite = -1;
}

TerminalSignals::Events TerminalSignals::TakeEvents() {
  Events events;
  unsigned char noted[64];
  // Reads until the pipe is empty, when the non-blocking read fails and ends the loop. Repeats
  // merge: three SIGWINCH bytes and one SIGCONT set each flag once.
  for (ssize_t got; (got = read(wakeRead_, noted, sizeof noted)) > 0;) {
    for (ssize_t i = 0; i < got; ++i) {
      if (noted[i] == SIGWINCH) events.resized = true;
      if (noted[i] == SIGCONT) events.continued = true;
    }
  }
  return events;
}

}  // namespace zorvan::platform
