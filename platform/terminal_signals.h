#pragma once

#include <signal.h>

#include <exception>
#include <iterator>

namespace zorvan::platform {

// The signals that matter while a program has the terminal. SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 and SIGUSR2 restore the terminal and end the
// program with 128 + the signal, touching no data file; SIGTSTP restores it and
// stops. SIGXFSZ is ignored, so a write beyond a file-size limit fails and takes the
// run-time error stop, which restores the terminal and removes the scratch file. SIGWINCH and SIGCONT are handed to the key
// loop through a pipe, since a handler can safely do no more. std::terminate restores
// the terminal before it reports and aborts. Destruction puts the old handlers back.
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
  static constexpr int kHandled[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,  SIGALRM,
                                     SIGUSR1, SIGUSR2, SIGTSTP, SIGXFSZ, SIGWINCH, SIGCONT};
  struct sigaction previous_[std::size(kHandled)] = {};
  std::terminate_handler previousTerminate_ = nullptr;
  int wakeRead_ = -1;
};

}  // namespace zorvan::platform
