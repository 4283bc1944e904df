#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/error_stop.h"
#include "platform/idle_tasks.h"
#include "platform/key_decoder.h"
#include "platform/renderer.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_traits.h"

namespace zorvan::platform {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
// A lone ESC followed by nothing for this long is the Esc key.
constexpr int kEscPauseMs = 50;
// Terminals answer the start-up query within milliseconds; one that answers
// nothing at all is given this long.
constexpr int kQueryTimeoutMs = 1000;
// The kitty keyboard protocol query, then primary device attributes, which every
// terminal answers: a protocol reply before that answer means the protocol is there.
constexpr const char* kKeyboardQuery = "\x1b[?u\x1b[c";

// Console on the process's own terminal: standard input for keys, standard output for
// the screen.
class TerminalConsole final : public Console {
 public:
  TerminalConsole();

  void Present(const ScreenImage& image, CursorView cursor) override;
  KeyStroke ReadKey() override;
  InputEvent ReadInput() override;
  bool KeyWaiting() override;
  std::vector<KeyStroke> FlushKeys() override;
  void Repaint() override;
  void Beep() override;
  void Suspend() override;
  void Resume() override;
  // Only the kitty keyboard protocol reports every keypad key as a key of its own.
  bool TellsKeypadApart() const override {
    return keyboardMode_ == KeyboardMode::kKittyProtocol;
  }
  ScreenSize WindowSize() const override { return window_; }

 private:
  KeyboardMode DetectKeyboardMode();
  bool WaitForInput(int timeoutMs);
  void LeaveOrDropKeysWhileTooSmall();
  void ReadAvailableBytes();
  void HandleSignals();
  void MeasureTerminal();
  void Send(std::string_view bytes);
  [[noreturn]] void EndOnLostTerminal();

  // Declared in this order so that the handlers are in place before any mode is
  // switched on and stay until every mode is off again.
  TerminalSignals signals_;
  TerminalModes modes_{kInput, kOutput};
  KeyDecoder decoder_;
  Renderer renderer_{DescribeTerminal()};
  KeyboardMode keyboardMode_ = KeyboardMode::kKeypadApplication;
  ScreenImage image_{};
  CursorView cursor_;
  bool presented_ = false;
  bool suspended_ = false;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  ScreenSize window_;
  // A new size the program has not been told of yet.
  bool resizePending_ = false;
  // Esc or Ctrl+C came while the window was too small: the next read ends the program.
  bool leaveAsked_ = false;
};

TerminalConsole::TerminalConsole() {
  modes_.EnterRawInput();
  modes_.EnterAlternateScreen();
  keyboardMode_ = DetectKeyboardMode();
  modes_.EnterKeyboardMode(keyboardMode_);
  MeasureTerminal();
}

KeyboardMode TerminalConsole::DetectKeyboardMode() {
  Send(kKeyboardQuery);
  // Keys typed meanwhile stay in the decoder for the program.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQueryTimeoutMs);
  while (!decoder_.SawDeviceAttributes()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    WaitForInput(static_cast<int>(left.count()));
  }
  if (decoder_.SawKittyReply()) return KeyboardMode::kKittyProtocol;
  const char* term = std::getenv("TERM");
  if (term && std::string_view(term) == "linux") return KeyboardMode::kNumericKeypad;
  return KeyboardMode::kKeypadApplication;
}

void TerminalConsole::Present(const ScreenImage& image, CursorView cursor) {
  image_ = image;
  cursor_ = cursor;
  presented_ = true;
  if (suspended_) return;
  if (tooSmall_) {
    if (!noticeShown_) Send(renderer_.RenderTooSmall(window_.columns));
    noticeShown_ = true;
    return;
  }
  Send(renderer_.Render(image, cursor, window_.rows));
}

KeyStroke TerminalConsole::ReadKey() {
  for (;;) {
    const InputEvent event = ReadInput();
    if (const KeyStroke* key = std::get_if<KeyStroke>(&event)) return *key;
  }
}

InputEvent TerminalConsole::ReadInput() {
  for (;;) {
    LeaveOrDropKeysWhileTooSmall();
    if (leaveAsked_) throw ProgramExit{0, {}};
    if (resizePending_ && !tooSmall_) {
      resizePending_ = false;
      return WindowResize{window_.columns, window_.rows};
    }
    if (std::optional<InputEvent> event = decoder_.NextInput()) return *event;
    const bool awaiting = decoder_.AwaitingMore();
    if (!WaitForInput(awaiting ? kEscPauseMs : MillisecondsUntilIdleTasks()) && awaiting) {
      decoder_.Timeout();
    }
    RunDueIdleTasks();
  }
}

bool TerminalConsole::KeyWaiting() {
  if (!decoder_.HasKey()) WaitForInput(0);
  // A lone Esc becomes the key only after its pause, so a polling loop sees it too.
  if (!decoder_.HasKey() && decoder_.AwaitingMore() && !WaitForInput(kEscPauseMs)) {
    decoder_.Timeout();
  }
  LeaveOrDropKeysWhileTooSmall();
  return decoder_.HasKey();
}

// While the too-small notice stands in for the screen, a key would act on areas
// the operator cannot see (Delete, then Enter, deletes one): such keys are dropped,
// and clicks with them. Esc and Ctrl+C, which the notice names, end the program as
// leaving the list does, with nothing written: at the next key read, so that a
// command polling for keys is never cut off halfway.
void TerminalConsole::LeaveOrDropKeysWhileTooSmall() {
  if (!tooSmall_ || suspended_) return;
  while (std::optional<InputEvent> event = decoder_.NextInput()) {
    const KeyStroke* key = std::get_if<KeyStroke>(&*event);
    if (key && (key->ascii == codes::kEsc || *key == keys::kCtrlC)) leaveAsked_ = true;
  }
}

std::vector<KeyStroke> TerminalConsole::FlushKeys() {
  WaitForInput(0);
  // A lone ESC that came in while the key was handled is the Esc key typed ahead, and
  // goes with the other keys once its pause has run out; a sequence on its way
  // completes within the pause and goes whole, so its rest never acts as keys.
  if (decoder_.AwaitingMore() && !WaitForInput(kEscPauseMs)) decoder_.Timeout();
  return decoder_.DropKeys();
}

// The tones cannot be played through a terminal, and a pause would only hold back
// what follows: the question a beep announces appears with it.
void TerminalConsole::Beep() { Send("\a"); }

void TerminalConsole::Suspend() {
  decoder_.DropKeys();
  modes_.LeaveAll();
  suspended_ = true;
}

void TerminalConsole::Resume() {
  modes_.EnterRawInput();
  modes_.EnterAlternateScreen();
  modes_.EnterKeyboardMode(keyboardMode_);
  suspended_ = false;
  MeasureTerminal();
  Repaint();
}

// Waits up to timeoutMs (-1: without end) for bytes or a noted signal and deals with
// what came. False when the time ran out with nothing.
bool TerminalConsole::WaitForInput(int timeoutMs) {
  pollfd ready[2] = {{kInput, POLLIN, 0}, {signals_.WakeFd(), POLLIN, 0}};
  const int count = poll(ready, 2, timeoutMs);
  if (count == 0) return false;
  if (count < 0) {
    if (errno == EINTR || errno == EAGAIN) return true;
    EndOnLostTerminal();
  }
  if (ready[1].revents & POLLIN) HandleSignals();
  if (ready[0].revents) ReadAvailableBytes();
  return true;
}

void TerminalConsole::ReadAvailableBytes() {
  char bytes[4096];
  const ssize_t got = read(kInput, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of input or EIO: the terminal has hung up.
  if (got <= 0) EndOnLostTerminal();
  const auto arrival = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(got)), arrival);
}

void TerminalConsole::HandleSignals() {
  const TerminalSignals::Events events = signals_.TakeEvents();
  if (suspended_) return;  // Resume measures and repaints anyway
  if (events.continued) modes_.ReenterAfterContinue();
  if (events.resized || events.continued) {
    MeasureTerminal();
    Repaint();
  }
}

void TerminalConsole::MeasureTerminal() {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    size.ws_col = kScreenColumns;
    size.ws_row = kScreenRows;
  }
  const ScreenSize measured{size.ws_col, size.ws_row};
  if (measured != window_) resizePending_ = true;
  window_ = measured;
  tooSmall_ = window_.columns < kScreenColumns || window_.rows < kLeastWindowRows;
}

void TerminalConsole::Repaint() {
  renderer_.Invalidate();
  noticeShown_ = false;
  if (presented_) Present(image_, cursor_);
}

void TerminalConsole::Send(std::string_view bytes) {
  if (!WriteToTerminal(kOutput, bytes)) EndOnLostTerminal();
}

// Nothing more is done: no data file is touched, no screen drawn.
void TerminalConsole::EndOnLostTerminal() {
  modes_.LeaveAll();
  std::_Exit(1);
}

}  // namespace

int RunOnTerminal(const std::function<int(Console& console, std::string& message)>& body) {
  if (!isatty(kInput) || !isatty(kOutput)) {
    std::fprintf(stderr, "%s: This program needs a terminal.\n", program_invocation_short_name);
    return 1;
  }
  std::string message;
  int code = 0;
  {
    TerminalConsole console;
    try {
      code = body(console, message);
    } catch (const ProgramExit& stop) {
      code = stop.code;
      message = stop.message;
    }
  }
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}

}  // namespace zorvan::platform
