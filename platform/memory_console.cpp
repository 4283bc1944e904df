#include "platform/memory_console.h"

namespace zorvan::platform {

void MemoryConsole::PushKey(KeyStroke key) { keys_.push_back({key, false}); }

void MemoryConsole::PushKeys(std::initializer_list<KeyStroke> keys) {
  for (KeyStroke key : keys) PushKey(key);
}

void MemoryConsole::PushTypeAhead(KeyStroke key) { keys_.push_back({key, true}); }

void MemoryConsole::Present(const ScreenImage& image, CursorView cursor) {
  image_ = image;
  cursor_ = cursor;
  ++presents_;
}

KeyStroke MemoryConsole::ReadKey() {
  if (keys_.empty()) throw KeysExhausted();
  KeyStroke key = keys_.front().key;
  keys_.pop_front();
  return key;
}

bool MemoryConsole::KeyWaiting() { return !keys_.empty(); }

void MemoryConsole::FlushKeys() {
  while (!keys_.empty() && keys_.front().typedAhead) keys_.pop_front();
}

}  // namespace zorvan::platform
