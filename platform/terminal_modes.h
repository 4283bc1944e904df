#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace zorvan::platform {

// How the keypad is told apart from the grey keys: the kitty keyboard protocol where
// the terminal speaks it, keypad application mode everywhere else but on the Linux
// console, whose application keypad sends its operators as the function keys' SS3 P-S
// and its digits whatever NumLock says; there the keypad stays numeric.
enum class KeyboardMode { kKeypadApplication, kKittyProtocol, kNumericKeypad };

// The one object that knows every mode switched on in the terminal, and undoes them
// in reverse order: keyboard mode, then alternate screen (with colours reset and the
// cursor shown), then raw input. What undoing takes is also published where a signal
// handler or std::terminate can reach it (RestoreTerminalInEmergency).
class TerminalModes {
 public:
  TerminalModes(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}
  ~TerminalModes() { LeaveAll(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // The first call keeps the termios in force as the one to return to.
  void EnterRawInput();
  void EnterAlternateScreen();
  void EnterKeyboardMode(KeyboardMode mode);
  // Everything back as it was, in reverse order. Nothing is left switched on.
  void LeaveAll();
  // After SIGCONT: raw input again, which the shell may have changed while we were
  // stopped, and every mode if the stop handler had restored the terminal.
  void ReenterAfterContinue();

 private:
  std::string UndoBytes() const;
  void Publish() const;
  int inputFd_;
  int outputFd_;
  bool haveOriginal_ = false;
  termios original_{};
  termios raw_{};
  bool rawInput_ = false;
  bool alternateScreen_ = false;
  bool keyboardModeOn_ = false;
  KeyboardMode keyboardMode_ = KeyboardMode::kKeypadApplication;
};

// Async-signal-safe: sends the published undo bytes and puts the original termios
// back, once. Returns whether there was anything to restore.
bool RestoreTerminalInEmergency();

// Writes all bytes to the terminal, riding out interrupted and partial writes.
// False when the terminal is gone.
bool WriteToTerminal(int fd, std::string_view bytes);

}  // namespace zorvan::platform
