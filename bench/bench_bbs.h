#pragma once

// What the benchmarks of the rebuilding commands share: a message-area file in a
// scratch directory with an editor open on it, and the floor every rebuild must at
// least pay, copying the file once.

#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/area_file.h"
#include "screens/browser.h"
#include "msgedit/message_area_kind.h"
#include "platform/memory_console.h"
#include "platform/replacement_file.h"
#include "tests/support/scratch_directory.h"
#include "toolkit/screen.h"
#include "tools/fixture_builder.h"

namespace zorvan::bench {

inline const engine::AreaKind& Kind() { return msgedit::MessageAreaKind(); }

// Restore() puts the file and the editor's list back as they were, outside the timed
// part.
class Bbs {
 public:
  explicit Bbs(fixtures::Bytes records) : original_(std::move(records)) {
    toolkit::AttachConsole(console_);
    Restore();
  }

  void Restore() {
    // What the key loop lets go once the screen shows a command's result.
    if (editor) editor->retiredFiles.ReleaseAll();
    // Written and flushed, as an area file that has been lying on disk is, so that
    // the rename over it does not also have to drop its unwritten pages.
    platform::ReplacementFile file(Kind().areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
    file.Append(original_);
    file.Commit();
    // The editor, and with it its whole-file buffer, lives on as in a running editor.
    if (!editor) editor = std::make_unique<engine::Editor>(Kind());
    engine::OpenBrowser(*editor);
  }

  // The keys the operator gives the command's questions.
  platform::MemoryConsole& console() { return console_; }

  std::unique_ptr<engine::Editor> editor;

 private:
  testing::ScratchDirectory directory_;
  platform::MemoryConsole console_;
  fixtures::Bytes original_;
};

// A full list of message areas "Area 1" onwards.
inline fixtures::Bytes NumberedAreas() {
  std::vector<fixtures::MessageAreaFields> areas = fixtures::NumberedMessageAreas(engine::kMaxAreas);
  // Each with a path, as a real list has them, so a form save asks nothing about an
  // empty one.
  for (std::size_t i = 0; i < areas.size(); ++i) areas[i].path = "C:\\SQ\\" + std::to_string(i + 1);
  return fixtures::MessageAreas(areas);
}

// Shuffled names and read levels; one area in ten is a Hudson area with a board
// number of 1 to 200.
inline fixtures::Bytes ShuffledAreas(int count) {
  std::mt19937 random(2024);
  std::vector<fixtures::MessageAreaFields> areas(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto& area = areas[static_cast<std::size_t>(i)];
    area.name = "Area " + std::to_string(random() % 100000);
    area.readLevel = static_cast<std::uint16_t>(10 * (random() % 20));
    area.path = "C:\\SQ\\" + std::to_string(i + 1);
    if (i % 10 == 0) {
      area.msgBase = 0;
      area.hudsonBase = static_cast<std::int16_t>(1 + random() % 200);
    }
  }
  return fixtures::MessageAreas(areas);
}

// Read the file, write it to a new one, flush that, rename it over the old one and
// flush the directory.
inline void CopyFileOnce(const engine::AreaKind& kind) {
  const engine::AreaBytes records = engine::ReadAllAreas(kind);
  platform::ReplacementFile copy(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  copy.Append(records);
  copy.Commit();
}

// The same into a buffer that already holds the file's pages, as one kept from
// command to command would: the least any rebuild of the file can cost.
inline void CopyFileThrough(const engine::AreaKind& kind, std::span<std::uint8_t> buffer) {
  platform::RecordFile file = platform::RecordFile::Open(kind.areaFile, 1);
  const auto size = static_cast<std::size_t>(file.SizeInRecords());
  file.Read(0, buffer.first(size));
  file.Close();
  platform::ReplacementFile copy(kind.areaFile, platform::LinkRule::kReplaceWhatItLeadsTo);
  copy.Append(buffer.first(size));
  copy.Commit();
}

}  // namespace zorvan::bench
