#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "screens/browser.h"
#include "model/editor.h"
#include "platform/key_stroke.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "toolkit/program.h"

namespace zorvan::testing {

// A recording console that can do something to the files just before a given key
// is handed out (counted from 0), as another program would while the editor runs,
// and can watch every screen shown between two keys (a progress window).
class ScenarioConsole : public RecordingConsole {
 public:
  platform::InputEvent ReadInput() override {
    if (auto hook = beforeKey.find(frames.size()); hook != beforeKey.end()) hook->second();
    return RecordingConsole::ReadInput();
  }
  void Present(const platform::ScreenImage& image, platform::CursorView cursor) override {
    RecordingConsole::Present(image, cursor);
    if (onPresent) onPresent(Frame{image, cursor});
  }

  std::map<std::size_t, std::function<void()>> beforeKey;
  std::function<void(const Frame&)> onPresent;
};

// One editor run in-process in a scratch directory: keys in, the screen at every key
// read, the exit code, the stop message and the files out.
class EditorScenario : public ::testing::Test {
 protected:
  int Run(const engine::AreaKind& kind, const std::vector<platform::KeyStroke>& keys) {
    return RunWith(kind, {kind.launchWord}, keys);
  }

  int RunWith(const engine::AreaKind& kind, const std::vector<std::string>& args,
              const std::vector<platform::KeyStroke>& keys) {
    for (platform::KeyStroke key : keys) console.PushKey(key);
    return toolkit::RunProgram(
        console, [&] { return engine::EditorMain(kind, args); }, &message);
  }

  // The screen when the key with this number (from 0) was asked for, that is after
  // the keys before it were handled.
  const RecordingConsole::Frame& Before(std::size_t key) const { return console.frames.at(key); }

  ScratchDirectory directory;
  ScenarioConsole console;
  std::string message;
};

// What a frame shows of the list.
inline std::string ListLine(const RecordingConsole::Frame& frame, int pageRow) {
  return frame.TextAt(3, engine::kFirstListRow + pageRow, 76);
}

// The area name on a page row, trailing blanks cut.
inline std::string NameOnRow(const RecordingConsole::Frame& frame, int pageRow) {
  std::string name = frame.TextAt(9, engine::kFirstListRow + pageRow, 70);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

inline std::uint8_t Attribute(engine::LineColours colours) {
  return static_cast<std::uint8_t>(colours.background << 4 | colours.foreground);
}

// The attribute a page row is drawn in (checked at both ends of the line).
inline std::uint8_t RowAttribute(const RecordingConsole::Frame& frame, int pageRow) {
  const int row = engine::kFirstListRow + pageRow;
  const std::uint8_t first = frame.AttributeAt(3, row);
  return first == frame.AttributeAt(78, row) ? first : 0xFF;
}

// The page row drawn in the cursor line colours; -1 when none or several are.
inline int CursorRowOf(const RecordingConsole::Frame& frame) {
  int found = -1;
  for (int row = 0; row < engine::PageRows(); ++row) {
    if (RowAttribute(frame, row) != Attribute(engine::kCursorLine)) continue;
    if (found >= 0) return -1;
    found = row;
  }
  return found;
}

}  // namespace zorvan::testing
