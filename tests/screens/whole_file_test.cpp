// The editor's whole-file buffer, and the replaced area file let go only once the
// screen shows the result.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/area_file_buffer.h"
#include "screens/browser.h"
#include "model/editor.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/error_stop.h"
#include "platform/key_stroke.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "toolkit/program.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using Bytes = std::vector<std::uint8_t>;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

Bytes Numbered(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
  return bytes;
}

// One buffer reads files that shrink, grow and end in part of a record: each read
// shows that file's records and tail and nothing of an earlier read; a file beyond
// the largest list gets more room.
TEST(AreaFileBufferTest, EachReadHoldsExactlyTheFileAsItIsNow) {
  testing::ScratchDirectory directory;
  AreaFileBuffer buffer(Files().recordSize);
  const std::size_t size = Files().recordSize;
  for (std::size_t bytes : {3 * size + 17, size, std::size_t{0}, size - 1,
                            kMaxAreas * size + 5, 2 * size}) {
    SCOPED_TRACE(bytes);
    const Bytes file = Numbered(bytes);
    testing::WriteFileBytes(Files().areaFile, file);
    buffer.Read(Files());
    ASSERT_EQ(buffer.count(), static_cast<int>(bytes / size));
    Bytes read(buffer.records().begin(), buffer.records().end());
    read.insert(read.end(), buffer.tail().begin(), buffer.tail().end());
    ASSERT_EQ(read, file);
    EXPECT_GE(buffer.room().size(), kMaxAreas * size);
  }
  // More areas than an editor takes are refused before anything is read.
  testing::WriteFileBytes(Files().areaFile, Numbered((kMaxAreas + 1) * size));
  EXPECT_THROW(buffer.Read(Files()), platform::ProgramExit);
}

// Notes, at every screen the program presents and at every key it asks for, whether
// the file it replaced is still held open.
class HoldWatchingConsole : public testing::RecordingConsole {
 public:
  explicit HoldWatchingConsole(std::string watched) : watched_(std::move(watched)) {}
  void Present(const platform::ScreenImage& image, platform::CursorView cursor) override {
    if (testing::HeldRemovedFiles(watched_) > 0) presentsWhileHeld++;
    RecordingConsole::Present(image, cursor);
  }
  platform::InputEvent ReadInput() override {
    heldAtKeys.push_back(testing::HeldRemovedFiles(watched_));
    return RecordingConsole::ReadInput();
  }

  int presentsWhileHeld = 0;
  std::vector<int> heldAtKeys;

 private:
  std::string watched_;
};

// The rename of a delete, or of a new report over the old one, does not free the old
// file: the screen with the result is presented while it is held, and it is let go
// before the next key is read.
TEST(ReplacedFileTest, IsLetGoAfterTheScreenShowsTheResult) {
  struct Case {
    std::vector<platform::KeyStroke> keys;
    std::string replaced;
  };
  const std::vector<Case> cases = {
      {{keys::kDelete, keys::kEnter, keys::kEsc}, Messages().areaFile},
      {{keys::kF6, keys::kEsc}, Messages().reportFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replaced);
    testing::ScratchDirectory directory;
    fixtures::WriteBytes(Messages().areaFile,
                         fixtures::MessageAreas(fixtures::NumberedMessageAreas(3)));
    fixtures::WriteBytes(Messages().reportFile, Bytes(4096, 'x'));
    HoldWatchingConsole console(c.replaced);
    for (platform::KeyStroke key : c.keys) console.PushKey(key);
    std::string message;
    EXPECT_EQ(toolkit::RunProgram(
                  console, [] { return EditorMain(Messages(), {Messages().launchWord}); },
                  &message),
              0);
    EXPECT_NE(testing::ReadFileBytes(c.replaced).size(), 4096u);
    EXPECT_GE(console.presentsWhileHeld, 1);
    EXPECT_EQ(console.heldAtKeys, std::vector<int>(c.keys.size(), 0));
  }
}

}  // namespace
}  // namespace zorvan::engine
