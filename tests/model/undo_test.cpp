// What undo keeps of the area file before a command takes the file written back to
// it byte for byte, and stays small where the command changed little.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/area_commands.h"
#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/area_store.h"
#include "model/rebuild.h"
#include "model/undo.h"
#include "model/undo_change.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "tests/screens/browser_scenario.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

using Records = std::vector<AreaBytes>;

Records MessageAreas(int count) {
  Records records;
  for (int i = 0; i < count; ++i) {
    records.push_back(fixtures::MessageArea(
        {.name = "Area " + std::to_string(count - i), .path = "MSG\\A" + std::to_string(i)}, i));
  }
  return records;
}

Records FileAreas(int count) {
  Records records;
  for (int i = 0; i < count; ++i) {
    records.push_back(fixtures::FileArea({.name = "Files " + std::to_string(count - i)}));
  }
  return records;
}

AreaBytes Joined(const Records& records) {
  AreaBytes bytes;
  for (const AreaBytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// The records before a step, built in a room of the most areas a list holds.
AreaBytes RecordsBefore(const AreaKind& kind, const EarlierContent& earlier,
                        std::span<const std::uint8_t> after) {
  AreaBytes room(static_cast<std::size_t>(kMaxAreas) * kind.recordSize);
  room.resize(earlier.RecordsBefore(kind, after, room).size());
  return room;
}

// The records written after a command, as the editor renumbers them when it must.
Records Renumbered(const AreaKind& kind, Records records) {
  for (std::size_t i = 0; kind.areaNumber && i < records.size(); ++i) {
    SetStoredAreaNumber(kind, records[i], static_cast<int>(i) + 1);
  }
  return records;
}

struct Command {
  const char* what;
  std::function<Records(const AreaKind&, Records)> apply;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"sort", [](const AreaKind& kind, Records r) {
         std::ranges::reverse(r);
         return Renumbered(kind, r);
       }},
      {"delete", [](const AreaKind& kind, Records r) {
         r.erase(r.begin() + 3);
         return Renumbered(kind, r);
       }},
      {"insert a blank", [](const AreaKind& kind, Records r) {
         AreaBytes blank = r[2];
         kind.blankRecord(blank);
         r.insert(r.begin() + 3, blank);
         return Renumbered(kind, r);
       }},
      {"copy", [](const AreaKind& kind, Records r) {
         r.insert(r.begin() + 3, r[2]);
         return Renumbered(kind, r);
       }},
      {"form save", [](const AreaKind& kind, Records r) {
         r[4][kind.name->offset + 1] ^= 0x20;
         return r;
       }},
      {"global edit of every area", [](const AreaKind&, Records r) {
         for (AreaBytes& record : r) record[record.size() - 1] ^= 0xFF;
         return r;
       }},
      {"carry the first area to the end", [](const AreaKind& kind, Records r) {
         std::rotate(r.begin(), r.begin() + 1, r.end());
         return Renumbered(kind, r);
       }},
      {"delete all but one", [](const AreaKind&, Records r) { return Records{r[5]}; }},
      {"nothing", [](const AreaKind&, Records r) { return r; }},
  };
  return commands;
}

TEST(UndoContent, EveryCommandIsTakenBackByteForByte) {
  for (const AreaKind* kind : {&msgedit::MessageAreaKind(), &fileedit::FileAreaKind()}) {
    // Stored numbers that are not positions come back as they were too.
    Records before = kind->areaNumber ? MessageAreas(12) : FileAreas(12);
    if (kind->areaNumber) SetStoredAreaNumber(*kind, before[7], 300);
    for (const Command& command : Commands()) {
      SCOPED_TRACE(std::string(kind->areaFile) + ", " + command.what);
      const AreaBytes after = Joined(command.apply(*kind, before));
      // The written order comes in pieces of one record, as a sort gathers it.
      std::vector<std::span<const std::uint8_t>> pieces;
      for (int i = 0; i < RecordCount(*kind, after); ++i) pieces.push_back(RecordAt(*kind, after, i));
      const AreaBytes joined = Joined(before);
      const EarlierContent earlier = EarlierContent::Between(*kind, joined, pieces);
      EXPECT_EQ(RecordsBefore(*kind, earlier, after), joined);
    }
  }
}

// At 32,768 message areas a sort keeps one small piece per area and a form save a few
// bytes, far from the 16 MB of the file.
// One write of the area file as the key loop makes it: a step of its own, worked out
// once the command is done.
void WriteAsOneKey(const AreaKind& kind, UndoHistory& undo, AreaFileBuffer& file,
                   const Records& records) {
  undo.StartKey(0, 0);
  undo.Name("global edit");
  undo.BeforeWrite(kind);
  fixtures::WriteBytes(kind.areaFile, Joined(records));
  undo.AfterWrite();
  undo.EndKey();
  undo.Settle(kind, file);
}

// The steps kept stay within the budget: the oldest go first, the screen is told once,
// and the steps kept still take the file back to where they began.
TEST(UndoHistoryBudget, TheOldestStepsGoOnceTheStepsKeptTakeMoreThanTheBudget) {
  testing::ScratchDirectory directory;
  const AreaKind& kind = msgedit::MessageAreaKind();
  const Command& globalEdit = Commands()[5];
  std::vector<Records> states = {MessageAreas(40)};
  for (int i = 0; i < 10; ++i) states.push_back(globalEdit.apply(kind, states.back()));
  AreaFileBuffer file(kind.recordSize);

  fixtures::WriteBytes(kind.areaFile, Joined(states[0]));
  UndoHistory unlimited;
  unlimited.Settle(kind, file);
  WriteAsOneKey(kind, unlimited, file, states[1]);
  const std::size_t oneStep = unlimited.MemoryHeld() - sizeof(UndoHistory);

  fixtures::WriteBytes(kind.areaFile, Joined(states[0]));
  UndoHistory undo(oneStep * 7 / 2);
  undo.Settle(kind, file);
  for (int i = 1; i <= 3; ++i) WriteAsOneKey(kind, undo, file, states[static_cast<std::size_t>(i)]);
  EXPECT_EQ(undo.size(), 3u);
  EXPECT_FALSE(undo.TakeOldestLetGo());
  for (int i = 4; i <= 10; ++i) WriteAsOneKey(kind, undo, file, states[static_cast<std::size_t>(i)]);
  EXPECT_EQ(undo.size(), 3u);
  EXPECT_LE(undo.MemoryHeld(), oneStep * 7 / 2 + sizeof(UndoHistory));
  EXPECT_TRUE(undo.TakeOldestLetGo());
  EXPECT_FALSE(undo.TakeOldestLetGo());
  AreaBytes records = Joined(states[10]);
  while (!undo.empty()) {
    records = RecordsBefore(kind, undo.Newest().before, records);
    undo.DropNewest();
  }
  EXPECT_EQ(records, Joined(states[7]));
  EXPECT_EQ(undo.MemoryHeld(), sizeof(UndoHistory));
}

TEST(UndoContent, WhatIsKeptIsSmallWhereTheCommandChangedLittle) {
  const AreaKind& kind = msgedit::MessageAreaKind();
  const Records before = MessageAreas(32768);
  const AreaBytes joined = Joined(before);
  struct Case {
    const char* what;
    std::size_t most;
  };
  const std::pair<Case, Records> cases[] = {
      {{"sort", 32768 * 24}, Commands()[0].apply(kind, before)},
      {{"form save", 1024}, Commands()[4].apply(kind, before)},
      {{"delete", 2048}, Commands()[1].apply(kind, before)},
  };
  for (const auto& [which, records] : cases) {
    SCOPED_TRACE(which.what);
    const AreaBytes after = Joined(records);
    const std::span<const std::uint8_t> piece = after;
    const EarlierContent earlier = EarlierContent::Between(kind, joined, {&piece, 1});
    EXPECT_LE(earlier.MemoryHeld(), which.most);
    EXPECT_EQ(RecordsBefore(kind, earlier, after), joined);
  }
}

// What undo returns: a refusal with nothing to undo, a notice once another program's
// change made the steps before it unusable, and else the content before the newest
// step, the cursor where it started and what was undone.
TEST(UndoOutcome, UndoSaysWhatItDidOrWhyItDidNothing) {
  const testing::ScratchDirectory scratch;
  const AreaKind& kind = msgedit::MessageAreaKind();
  const AreaBytes before = Joined(MessageAreas(4));
  fixtures::WriteBytes(kind.areaFile, before);
  Editor editor(kind);
  ReadAreaFileAnew(editor);
  editor.lastIndex = 3;
  EXPECT_TRUE(UndoNewestChange(editor).refused);

  editor.cursorIndex = editor.cursorRow = 2;
  editor.undo.StartKey(2, 2);
  editor.undo.Name("delete area");
  ASSERT_FALSE(DeleteArea(editor).stop);
  editor.undo.EndKey();
  editor.cursorIndex = editor.cursorRow = 0;
  const ListOutcome undone = UndoNewestChange(editor);
  ASSERT_FALSE(undone.stop);
  EXPECT_EQ(undone.message, "Undone: delete area");
  EXPECT_EQ(testing::ReadFileBytes(kind.areaFile), before);
  EXPECT_EQ(editor.cursorIndex, 2);
  EXPECT_EQ(editor.lastIndex, 3);
  EXPECT_TRUE(UndoNewestChange(editor).refused);

  editor.undo.StartKey(0, 0);
  ASSERT_FALSE(DeleteArea(editor).stop);
  editor.undo.EndKey();
  editor.undo.ForgetAfterOutsideChange();
  const ListOutcome forgotten = UndoNewestChange(editor);
  EXPECT_FALSE(forgotten.refused);
  EXPECT_EQ(forgotten.notice,
            "MESSAGES.PB was changed by another program; what was done before cannot be undone.");
}

namespace keys = platform::keys;
using platform::KeyStroke;

class UndoScenarioTest : public testing::EditorScenario {
 protected:
  // Areas told apart by every byte: a filler of their own, and stored numbers that
  // are not their positions.
  AreaBytes Write(const AreaKind& kind) {
    fixtures::BbsContents bbs;
    bbs.akas = {{2, 280, 1, 0}};
    fixtures::WriteBbsDirectory(".", bbs);
    std::vector<fixtures::MessageAreaFields> messages;
    std::vector<fixtures::FileAreaFields> files;
    for (int i = 0; i < 30; ++i) {
      const auto filler = static_cast<std::uint8_t>(0x40 + i);
      messages.push_back({.number = static_cast<std::int16_t>(100 + i),
                          .name = "Area " + std::to_string(30 - i), .filler = filler});
      files.push_back({.name = "Files " + std::to_string(30 - i), .filler = filler});
    }
    const AreaBytes records =
        kind.areaNumber ? fixtures::MessageAreas(messages) : fixtures::FileAreas(files);
    fixtures::WriteBytes(kind.areaFile, records);
    return records;
  }
};

// Each command of the list, undone at once, leaves the file byte for byte as it was,
// says what it undid and puts the cursor back on the row of the key that made the
// change (marking is no change); a carry of many steps is one command.
TEST_F(UndoScenarioTest, EachCommandUndoneLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    std::vector<KeyStroke> keys;  // from page row 2
    int changedOnRow = 2;
  };
  const Case cases[] = {
      {"move area", {keys::kTab, keys::kDown, keys::kDown, keys::kPageDown, keys::kUp, keys::kTab}},
      {"clear area", {keys::kBackspace, keys::kEnter}},
      {"insert area", {keys::kInsert}},
      {"copy area", {keys::kCtrlD}},
      {"delete area", {keys::kDelete, keys::kEnter}},
      {"move selected areas", {keys::kCtrlT, keys::kCtrlT, keys::kDown, keys::kCtrlO, keys::kEnter}, 5},
      {"delete selected areas", {keys::kCtrlT, keys::kCtrlT, keys::kCtrlX, keys::kEnter}, 4},
      {"sort by name", {keys::kF5, keys::kEnter}},
  };
  for (const AreaKind* kind : {&msgedit::MessageAreaKind(), &fileedit::FileAreaKind()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind->areaFile) + ", " + c.what);
      const AreaBytes before = Write(*kind);
      std::vector<KeyStroke> typed = {keys::kDown, keys::kDown};
      typed.insert(typed.end(), c.keys.begin(), c.keys.end());
      typed.push_back(keys::kCtrlZ);
      const std::size_t undone = typed.size();
      typed.push_back(keys::kEsc);
      console.frames.clear();
      ASSERT_EQ(Run(*kind, typed), 0) << message;
      EXPECT_EQ(testing::ReadFileBytes(kind->areaFile), before);
      const std::string said = std::string("Undone: ") + c.what;
      EXPECT_EQ(Before(undone).TextAt(2, 25, static_cast<int>(said.size()) + 1), said + " ");
      EXPECT_EQ(testing::CursorRowOf(Before(undone)), c.changedOnRow);
    }
  }
}

// The marks stood for positions of the order undone, so none survives the undo: a
// delete of the marked areas afterwards would hit other areas.
TEST_F(UndoScenarioTest, UndoClearsTheMarks) {
  Write(msgedit::MessageAreaKind());
  const std::vector<KeyStroke> typed = {keys::kInsert, keys::kKeypadEnter, keys::kKeypadEnter,
                                        keys::kCtrlZ, testing::Key(' '), keys::kEsc};
  ASSERT_EQ(Run(msgedit::MessageAreaKind(), typed), 0) << message;
  for (int row = 0; row < PageRows(); ++row) {
    EXPECT_NE(testing::RowAttribute(Before(5), row), testing::Attribute(kMarkedLine)) << row;
  }
}

// The blank area an empty file gets at the start is no change of the operator's.
TEST_F(UndoScenarioTest, NothingIsUndoneRightAfterAnEmptyFileGotItsFirstArea) {
  fixtures::WriteBytes("MESSAGES.PB", {});
  ASSERT_EQ(Run(msgedit::MessageAreaKind(), {keys::kCtrlZ, keys::kEsc}), 0) << message;
  std::vector<std::uint8_t> blankArea(500, 0);
  blankArea[0] = 1;
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), blankArea);
  EXPECT_EQ(console.Beeps(), 1);
}

}  // namespace
}  // namespace zorvan::engine
