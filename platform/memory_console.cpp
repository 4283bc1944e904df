/*
 * Plays scripted input back from one queue and records what is presented. The Push calls append
 * keys, mouse events and resizes in order, and both reads take them from the front through
 * ReadInput. Only the latest image and cursor are kept.
 */
#include "platform/memory_console.h"

#include <algorithm>

namespace zorvan::platform {

void MemoryConsole::PushKey(KeyStroke key) { keys_.push_back({key, false}); }

void MemoryConsole::PushKeys(std::initializer_list<KeyStroke> keys) {
  for (KeyStroke key : keys) PushKey(key);
}

void MemoryConsole::PushTypeAhead(KeyStroke key) { keys_.push_back({key, true}); }

void MemoryConsole::PushMouse(MouseEvent event) { keys_.push_back({event, false}); }

void MemoryConsole::PushResize(ScreenSize size) {
  keys_.push_back({WindowResize{size.columns, size.rows}, false});
}

void MemoryConsole::Present(const ScreenImage& image, CursorView cursor) {
  image_ = image;
  cursor_ = cursor;
  ++presents_;
}

KeyStroke MemoryConsole::ReadKey() {
  for (;;) {
    // Mouse events and resizes ahead of the key are used up here, yet a resize still updates
    // window_.
    const InputEvent event = ReadInput();
    if (const KeyStroke* key = std::get_if<KeyStroke>(&event)) return *key;
  }
}

InputEvent MemoryConsole::ReadInput() {
  if (keys_.empty()) throw KeysExhausted();
  InputEvent event = keys_.front().event;
  keys_.pop_front();
  if (const WindowResize* resize = std::get_if<WindowResize>(&event)) {
    window_ = {resize->columns, resize->rows};
  }
  return event;
}

bool MemoryConsole::KeyWaiting() {
  // Looks past other events as ReadKey does, so true means ReadKey will find a key.
  return std::any_of(keys_.begin(), keys_.end(), [](const ScriptedKey& scripted) {
    return std::holds_alternative<KeyStroke>(scripted.event);
  });
}

std::vector<KeyStroke> MemoryConsole::FlushKeys() {
  std::vector<KeyStroke> dropped;
  // Stops at the first entry not typed ahead, so typed-ahead keys behind it stay queued.
  while (!keys_.empty() && keys_.front().typedAhead) {
    if (const KeyStroke* key = std::get_if<KeyStroke>(&keys_.front().event)) dropped.push_back(*key);
    keys_.pop_front();
  }
  return dropped;
}

}  // namespace zorvan::platform
