#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_console.h"
#include "toolkit/screen.h"

namespace zorvan::testing {

// A memory console that keeps what the screen showed each time a key was asked
// for, so a test can look at the field between two keys.
class RecordingConsole : public platform::MemoryConsole {
 public:
  struct Frame {
    platform::ScreenImage image;
    platform::CursorView cursor;

    std::uint8_t CharAt(int column, int row) const { return image[image.CellOffset(column, row)]; }
    std::uint8_t AttributeAt(int column, int row) const {
      return image[image.CellOffset(column, row) + 1];
    }
    std::string TextAt(int column, int row, int length) const {
      std::string text;
      for (int c = column; c < column + length && c <= image.Columns(); ++c) {
        text.push_back(static_cast<char>(CharAt(c, row)));
      }
      return text;
    }
  };

  platform::InputEvent ReadInput() override {
    frames.push_back({LastPresented(), LastCursor()});
    return MemoryConsole::ReadInput();
  }

  std::vector<Frame> frames;
};

// Each test starts on a fresh toolkit attached to its own console.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { toolkit::AttachConsole(console); }

  void PushKeys(const std::vector<platform::KeyStroke>& keys) {
    for (platform::KeyStroke key : keys) console.PushKey(key);
  }

  RecordingConsole console;
};

// A printable character as the main keyboard gives it.
inline platform::KeyStroke Key(char character) {
  return platform::MainRowKey(static_cast<std::uint8_t>(character));
}

inline std::string Repeat(char character, int count) {
  return std::string(static_cast<std::size_t>(count), character);
}

}  // namespace zorvan::testing
