#include "platform/terminal_modes.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zorvan::platform {

namespace {

// Mouse reports come with the alternate screen: presses, releases and the wheel
// (1000), in the SGR form (1006), which has no limit on the cell and no byte a key
// could be mistaken for.
constexpr const char* kAlternateScreenOn = "\x1b[?1049h\x1b[?1000h\x1b[?1006h";
// Mouse reports off, colours reset and the cursor shown before the main screen comes
// back, so the shell finds the terminal as it left it.
constexpr const char* kAlternateScreenOff = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr const char* kKeypadApplicationOn = "\x1b=";
constexpr const char* kKeypadApplicationOff = "\x1b>";
// Flags 1 (disambiguate), 8 (every key as a sequence) and 16 (the text with it);
// never 2, release events are not wanted.
constexpr const char* kKittyProtocolPush = "\x1b[>25u";
constexpr const char* kKittyProtocolPop = "\x1b[<u";

const char* EnterBytes(KeyboardMode mode) {
  switch (mode) {
    case KeyboardMode::kKittyProtocol: return kKittyProtocolPush;
    case KeyboardMode::kKeypadApplication: return kKeypadApplicationOn;
    case KeyboardMode::kNumericKeypad: break;
  }
  return "";
}

const char* LeaveBytes(KeyboardMode mode) {
  switch (mode) {
    case KeyboardMode::kKittyProtocol: return kKittyProtocolPop;
    case KeyboardMode::kKeypadApplication: return kKeypadApplicationOff;
    case KeyboardMode::kNumericKeypad: break;
  }
  return "";
}

// What a signal handler needs to restore the terminal: plain data, changed only while
// the signals that read it are blocked.
struct EmergencyState {
  int inputFd = -1;
  int outputFd = -1;
  termios original{};
  bool termiosChanged = false;
  char undo[64] = {};
  std::size_t undoLength = 0;
};
EmergencyState emergency;
volatile sig_atomic_t restoredInEmergency = 0;

// The signals whose handlers restore the terminal: every one that ends the program.
sigset_t RestoringSignals() {
  sigset_t set;
  sigfillset(&set);
  return set;
}

}  // namespace

bool WriteToTerminal(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, 100);
    } else if (written < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool RestoreTerminalInEmergency() {
  const bool anything = emergency.undoLength > 0 || emergency.termiosChanged;
  if (emergency.undoLength > 0) {
    const int saved = errno;
    const char* at = emergency.undo;
    std::size_t left = emergency.undoLength;
    while (left > 0) {
      const ssize_t written = write(emergency.outputFd, at, left);
      if (written <= 0 && errno != EINTR) break;
      if (written > 0) {
        at += written;
        left -= static_cast<std::size_t>(written);
      }
    }
    errno = saved;
    emergency.undoLength = 0;
  }
  if (emergency.termiosChanged) {
    tcsetattr(emergency.inputFd, TCSAFLUSH, &emergency.original);
    emergency.termiosChanged = false;
  }
  if (anything) restoredInEmergency = 1;
  return anything;
}

void TerminalModes::EnterRawInput() {
  if (!haveOriginal_) {
    if (tcgetattr(inputFd_, &original_) != 0) return;
    haveOriginal_ = true;
    raw_ = original_;
    // Input: CR stays CR (Enter) and LF stays LF (Ctrl+J), no CR or NL mapping at
    // all; no XON/XOFF, so Ctrl+S and Ctrl+Q are keys; a break sends no SIGINT;
    // the eighth bit stays for UTF-8; no parity checks.
    raw_.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
    // Output: no processing; the renderer places every character itself.
    raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // Eight-bit characters.
    raw_.c_cflag = (raw_.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    // Local: no echo, no line editing, no signals from Ctrl+C, Ctrl+Z or Ctrl+\ and
    // no literal-next on Ctrl+V: every one of them is a key for the programs.
    raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    // A read returns as soon as one byte is there; poll decides when to read.
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;
  }
  if (tcsetattr(inputFd_, TCSAFLUSH, &raw_) != 0) return;
  rawInput_ = true;
  Publish();
}

void TerminalModes::EnterAlternateScreen() {
  WriteToTerminal(outputFd_, kAlternateScreenOn);
  alternateScreen_ = true;
  Publish();
}

void TerminalModes::EnterKeyboardMode(KeyboardMode mode) {
  keyboardMode_ = mode;
  WriteToTerminal(outputFd_, EnterBytes(mode));
  keyboardModeOn_ = true;
  Publish();
}

std::string TerminalModes::UndoBytes() const {
  std::string undo;
  // The kitty protocol keeps a stack per screen: pop it while still on ours.
  if (keyboardModeOn_) {
    undo += LeaveBytes(keyboardMode_);
  }
  if (alternateScreen_) undo += kAlternateScreenOff;
  return undo;
}

void TerminalModes::LeaveAll() {
  WriteToTerminal(outputFd_, UndoBytes());
  keyboardModeOn_ = false;
  alternateScreen_ = false;
  if (rawInput_) tcsetattr(inputFd_, TCSAFLUSH, &original_);
  rawInput_ = false;
  Publish();
}

void TerminalModes::ReenterAfterContinue() {
  if (!rawInput_) return;  // the terminal is lent to a child program
  const sigset_t restoring = RestoringSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &restoring, &previous);
  const bool restored = restoredInEmergency != 0;
  restoredInEmergency = 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  tcsetattr(inputFd_, TCSAFLUSH, &raw_);
  if (restored) {
    if (alternateScreen_) WriteToTerminal(outputFd_, kAlternateScreenOn);
    if (keyboardModeOn_) {
      WriteToTerminal(outputFd_, EnterBytes(keyboardMode_));
    }
  }
  Publish();
}

void TerminalModes::Publish() const {
  const std::string undo = UndoBytes();
  const sigset_t restoring = RestoringSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &restoring, &previous);
  emergency.inputFd = inputFd_;
  emergency.outputFd = outputFd_;
  emergency.original = original_;
  emergency.termiosChanged = rawInput_;
  emergency.undoLength = std::min(undo.size(), sizeof emergency.undo);
  std::memcpy(emergency.undo, undo.data(), emergency.undoLength);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace zorvan::platform
