#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <stdexcept>

#include "platform/console.h"

namespace zorvan::platform {

// Thrown when a program asks for a key the test script does not hold.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the test ran out of scripted keys") {}
};

// The console of the tests: scripted keys and mouse events in, the presented screen
// and the beeps out.
// A key pushed with PushKey arrives only when the program asks for it, so a flush
// never drops it; keys pushed with PushTypeAhead were typed ahead and are dropped
// by the next flush that finds them at the front of the queue.
class MemoryConsole : public Console {
 public:
  void PushKey(KeyStroke key);
  void PushKeys(std::initializer_list<KeyStroke> keys);
  void PushTypeAhead(KeyStroke key);
  void PushMouse(MouseEvent event);
  // The window takes the size when the program reads the event; SetWindowSize gives
  // the size the program starts in.
  void PushResize(ScreenSize size);
  void SetWindowSize(ScreenSize size) { window_ = size; }
  // Plays a terminal that tells the keypad keys apart.
  void SetTellsKeypadApart(bool tells) { tellsKeypadApart_ = tells; }

  std::size_t PendingKeys() const { return keys_.size(); }
  int Beeps() const { return beeps_; }
  int Presents() const { return presents_; }
  int Suspends() const { return suspends_; }
  int Repaints() const { return repaints_; }
  const ScreenImage& LastPresented() const { return image_; }
  CursorView LastCursor() const { return cursor_; }

  void Present(const ScreenImage& image, CursorView cursor) override;
  KeyStroke ReadKey() override;
  InputEvent ReadInput() override;
  bool KeyWaiting() override;
  std::vector<KeyStroke> FlushKeys() override;
  void Repaint() override { ++repaints_; }
  void Beep() override { ++beeps_; }
  void Suspend() override { ++suspends_; }
  void Resume() override {}
  bool TellsKeypadApart() const override { return tellsKeypadApart_; }
  ScreenSize WindowSize() const override { return window_; }

 private:
  struct ScriptedKey {
    InputEvent event;
    bool typedAhead;
  };
  std::deque<ScriptedKey> keys_;
  ScreenImage image_{};
  CursorView cursor_;
  int beeps_ = 0;
  int presents_ = 0;
  int suspends_ = 0;
  int repaints_ = 0;
  bool tellsKeypadApart_ = false;
  ScreenSize window_;
};

}  // namespace zorvan::platform
