#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal_modes.h"

namespace zorvan::platform {

namespace {

int wakeWrite = -1;
std::terminate_handler terminateAfterRestore = nullptr;
volatile sig_atomic_t forwardTo = 0;
volatile sig_atomic_t forwardedSignal = 0;

void NoteSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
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
  _exit(128 + signal);
}

void StopOnSignal(int) {
  const int saved = errno;
  RestoreTerminalInEmergency();
  raise(SIGSTOP);
  errno = saved;
}

void RestoreAndTerminate() {
  RestoreTerminalInEmergency();
  if (terminateAfterRestore) terminateAfterRestore();
  std::abort();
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
      return EndOnSignal;
  }
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void ForwardEndingSignalsTo(pid_t child) {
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
  sigemptyset(&action.sa_mask);
  // One handler at a time: a restore is never interrupted by another.
  for (int signal : kHandled) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    action.sa_handler = HandlerFor(kHandled[i]);
    sigaction(kHandled[i], &action, &previous_[i]);
  }
  previousTerminate_ = std::set_terminate(RestoreAndTerminate);
  terminateAfterRestore = previousTerminate_;
}

TerminalSignals::~TerminalSignals() {
  std::set_terminate(previousTerminate_);
  for (std::size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &previous_[i], nullptr);
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite >= 0) close(wakeWrite);
  wakeWrite = -1;
}

TerminalSignals::Events TerminalSignals::TakeEvents() {
  Events events;
  unsigned char noted[64];
  for (ssize_t got; (got = read(wakeRead_, noted, sizeof noted)) > 0;) {
    for (ssize_t i = 0; i < got; ++i) {
      if (noted[i] == SIGWINCH) events.resized = true;
      if (noted[i] == SIGCONT) events.continued = true;
    }
  }
  return events;
}

}  // namespace zorvan::platform
