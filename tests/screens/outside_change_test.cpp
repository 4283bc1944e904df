// Another program changes the area file while the editor is open: the editor never
// acts on what the screen showed before, writes nothing, and reads the file again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/area_commands.h"
#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/global_apply.h"
#include "model/rebuild.h"
#include "model/sort.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "platform/error_stop.h"
#include "platform/file_identity.h"
#include "platform/file_lock.h"
#include "platform/key_stroke.h"
#include "screens/outside_change.h"
#include "tests/screens/browser_scenario.h"
#include "tests/support/outside_program.h"
#include "tests/support/scratch_directory.h"
#include "toolkit/program.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::Records;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }

using testing::AreasNamed;
using testing::Joined;
using testing::OutsideChange;
using testing::Renumbered;

void PutInPlace(const AreaBytes& bytes) { testing::PutInPlace("MESSAGES.PB", bytes); }

AreaBytes& NameGetsAMark(AreaBytes& record) {
  const auto& name = msgedit::MessageField("name");
  const std::string text = AreaName(Messages(), record) + "!";
  std::copy(text.c_str(), text.c_str() + text.size() + 1, record.begin() + name.offset);
  return record;
}

// A command as the operator gives it: its keys; the key (counted from 0) before which
// the other program changes the file, on a first try that ends in the notice; and what
// the command, repeated, makes of the records with the cursor at an index.
struct Command {
  const char* what;
  std::vector<KeyStroke> keys;
  std::size_t changeBefore;
  std::size_t firstTry;  // keys of the first try, up to the one that meets the change
  std::function<Records(Records, int)> apply;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"delete, changed at the question", {keys::kDelete, keys::kEnter}, 1, 2,
       [](Records r, int k) {
         r.erase(r.begin() + k);
         return Renumbered(r);
       }},
      {"insert", {keys::kInsert}, 0, 1,
       [](Records r, int k) {
         AreaBytes blank = r[static_cast<std::size_t>(k)];
         Messages().blankRecord(blank);
         r.insert(r.begin() + k + 1, blank);
         return Renumbered(r);
       }},
      {"copy", {keys::kKeypadPlus}, 0, 1,
       [](Records r, int k) {
         r.insert(r.begin() + k + 1, r[static_cast<std::size_t>(k)]);
         return Renumbered(r);
       }},
      {"clear, changed at the question", {keys::kBackspace, keys::kEnter}, 1, 2,
       [](Records r, int k) {
         Messages().blankRecord(r[static_cast<std::size_t>(k)]);
         return r;
       }},
      {"form save, changed while the form is open",
       {keys::kEnter, testing::Key('!'), keys::kEsc, keys::kEnter}, 2, 4,
       [](Records r, int k) {
         NameGetsAMark(r[static_cast<std::size_t>(k)]);
         return r;
       }},
      {"move-mode step, changed while the area is carried", {keys::kTab, keys::kDown, keys::kEnter}, 1, 2,
       [](Records r, int k) {
         // The last area goes no further down.
         if (static_cast<std::size_t>(k) + 1 < r.size()) {
           std::swap(r[static_cast<std::size_t>(k)], r[static_cast<std::size_t>(k) + 1]);
         }
         return Renumbered(r);
       }},
  };
  return commands;
}

constexpr int kCursor = 10;
const std::string kNotice =
    "MESSAGES.PB was changed by another program. The list has been read again.";

bool ShowsNotice(const testing::RecordingConsole::Frame& frame) {
  return frame.TextAt(1, 12, 80).find(kNotice) != std::string::npos;
}

std::string CursorArea(const testing::RecordingConsole::Frame& frame) {
  for (int row = 0; row < PageRows(); ++row) {
    if (testing::RowAttribute(frame, row) == testing::Attribute(kCursorLine)) {
      return testing::NameOnRow(frame, row);
    }
  }
  return "no cursor line";
}

// One whole run of the editor on its own console; its exit code.
struct EditorRun {
  testing::ScenarioConsole console;
  std::string message;

  int Run(const std::vector<KeyStroke>& keys) {
    for (KeyStroke key : keys) console.PushKey(key);
    return toolkit::RunProgram(
        console, [] { return EditorMain(Messages(), {Messages().launchWord}); }, &message);
  }
  const testing::RecordingConsole::Frame& Before(std::size_t key) const {
    return console.frames.at(key);
  }
};

class OutsideChangeTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::WriteBytes("AKA.PRO", fixtures::AkaRecords({{2, 280, 1, 0}})); }

  testing::ScratchDirectory directory;
};

// Each command meets each change: nothing is written, the notice shows, the cursor
// stays on its area (or the nearest place), and the command repeated acts on the area
// the screen shows.
TEST_F(OutsideChangeTest, EveryCommandWritesNothingOnAChangedFileAndActsOnItsAreaWhenRepeated) {
  const Records before = AreasNamed("Area", 30);
  for (const OutsideChange& change : testing::OutsideChanges()) {
    for (const Command& command : Commands()) {
      SCOPED_TRACE(std::string(change.what) + ", " + command.what);
      EditorRun run;
      fixtures::WriteBytes("MESSAGES.PB", Joined(before));
      const Records outside = change.records(before);
      std::vector<KeyStroke> keys(kCursor, keys::kDown);
      const std::size_t changeAt = keys.size() + command.changeBefore;
      keys.insert(keys.end(), command.keys.begin(), command.keys.begin() + static_cast<long>(command.firstTry));
      const std::size_t noticeAt = keys.size();
      keys.push_back(testing::Key(' '));
      const std::size_t repeatAt = keys.size();
      keys.insert(keys.end(), command.keys.begin(), command.keys.end());
      keys.push_back(keys::kEsc);
      run.console.beforeKey[changeAt] = [&] { change.put("MESSAGES.PB", Joined(outside)); };
      run.console.beforeKey[repeatAt] = [&] {
        EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), Joined(outside)) << "nothing written";
      };

      ASSERT_EQ(run.Run(keys), 0) << run.message;
      EXPECT_TRUE(ShowsNotice(run.Before(noticeAt)));
      const std::string shown = AreaName(Messages(), outside[static_cast<std::size_t>(change.cursorAfter)]);
      EXPECT_EQ(CursorArea(run.Before(repeatAt)), shown);
      EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), Joined(command.apply(outside, change.cursorAfter)));
    }
  }
}

// The commands that work on marks or on the whole list write nothing either.
TEST_F(OutsideChangeTest, MarkedMovesDeletesAndSortsWriteNothingOnAChangedFile) {
  const Records before = AreasNamed("Area", 30);
  const std::vector<std::pair<const char*, std::vector<KeyStroke>>> commands = {
      {"move marked", {keys::kKeypadIns, keys::kEnter}},
      {"delete marked", {keys::kKeypadDecimal, keys::kEnter}},
      {"sort", {keys::kF5, keys::kEnter}},
  };
  for (const OutsideChange& change : testing::OutsideChanges()) {
    for (const auto& [what, command] : commands) {
      SCOPED_TRACE(std::string(change.what) + ", " + what);
      EditorRun run;
      fixtures::WriteBytes("MESSAGES.PB", Joined(before));
      const Records outside = change.records(before);
      std::vector<KeyStroke> keys = {keys::kKeypadEnter, keys::kKeypadEnter};  // marks two
      const std::size_t changeAt = keys.size() + 1;  // at the question or the menu
      keys.insert(keys.end(), command.begin(), command.end());
      keys.insert(keys.end(), {testing::Key(' '), keys::kEsc});
      run.console.beforeKey[changeAt] = [&] { change.put("MESSAGES.PB", Joined(outside)); };
      ASSERT_EQ(run.Run(keys), 0) << run.message;
      EXPECT_TRUE(ShowsNotice(run.Before(keys.size() - 2)));
      EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), Joined(outside));
    }
  }
}

// Marks belong to the positions the screen showed: once the file is read again they
// are gone, so a delete of the marked areas cannot hit the areas that moved there.
TEST_F(OutsideChangeTest, MarksAreClearedWhenTheFileIsReadAgain) {
  const Records before = AreasNamed("Area", 30);
  fixtures::WriteBytes("MESSAGES.PB", Joined(before));
  const Records outside = testing::OutsideChanges()[0].records(before);
  EditorRun run;
  run.console.beforeKey[2] = [&] { testing::OutsideChanges()[0].put("MESSAGES.PB", Joined(outside)); };
  // Two areas marked, the notice, then a delete of the marked areas.
  ASSERT_EQ(run.Run({keys::kKeypadEnter, keys::kKeypadEnter, keys::kDown, testing::Key(' '),
                     keys::kKeypadDecimal, keys::kEnter, keys::kEsc}),
            0)
      << run.message;
  EXPECT_TRUE(ShowsNotice(run.Before(3)));
  for (int row = 0; row < PageRows(); ++row) {
    EXPECT_NE(testing::RowAttribute(run.Before(4), row), testing::Attribute(kMarkedLine)) << row;
  }
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), Joined(Renumbered(outside))) << "no area deleted";
}

// A file another program makes longer than an editor takes ends the editor with the
// message of a start, the outside content untouched; one grown to the limit takes no
// insert or copy.
TEST_F(OutsideChangeTest, GrowthToAndPastTheLimitIsMetWithoutAWrite) {
  const Records before = AreasNamed("Area", 3);
  for (const int grown : {kMaxAreas + 1, kMaxAreas}) {
    for (const KeyStroke key : {keys::kInsert, keys::kKeypadPlus}) {
      SCOPED_TRACE(grown);
      EditorRun run;
      fixtures::WriteBytes("MESSAGES.PB", Joined(before));
      const AreaBytes outside = Joined(AreasNamed("Area", grown));
      run.console.beforeKey[0] = [&] { PutInPlace(outside); };
      const int code = run.Run({keys::kEnd, testing::Key(' '), key, key, keys::kEsc});
      if (grown > kMaxAreas) {
        EXPECT_EQ(code, 1);
        EXPECT_EQ(run.message, "MESSAGES.PB holds 32769 areas; at most 32768 can be edited.");
      } else {
        EXPECT_EQ(code, 0) << run.message;
      }
      EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), outside);
    }
  }
}

// The times of a file move in ticks of a coarse clock: a rewrite in place at the same
// size within the tick of the editor's read or write leaves the identity as it was,
// and the content is compared.
TEST_F(OutsideChangeTest, ASameSizeRewriteWithinOneTickOfTheFileClockIsSeen) {
  testing::ScenarioConsole console;
  toolkit::AttachConsole(console);
  const Records records = AreasNamed("Area", 4);
  fixtures::WriteBytes("MESSAGES.PB", Joined(records));
  Editor editor(Messages());
  OpenBrowser(editor);
  EXPECT_TRUE(AreaFileIsAsKnown(editor));
  for (const char* after : {"a read", "a write"}) {
    SCOPED_TRACE(after);
    if (std::string(after) == "a write") {
      ReReadChangedAreaFile(editor, editor.current);  // the notice takes the key pushed below
      ASSERT_FALSE(WriteCurrentArea(editor));
      EXPECT_TRUE(AreaFileIsAsKnown(editor));
    }
    Records other = records;
    std::swap(other[1], other[2]);
    PutInPlace(Joined(other));
    EXPECT_FALSE(AreaFileIsAsKnown(editor));
    EXPECT_TRUE(ReadKnownAreaFile(editor));
    PutInPlace(Joined(records));
    console.PushKey(testing::Key(' '));
  }
}

// Until the file clock has passed the editor's own write, every look compares the
// content, so a change in that tick is seen even after a look that found none. The
// change keeps the identity as a write in the same tick does; a first look the clock
// had passed by its end is tried again.
TEST_F(OutsideChangeTest, AChangeInTheTickOfTheEditorsWriteIsSeenAfterALookThatFoundNone) {
  testing::ScenarioConsole console;
  toolkit::AttachConsole(console);
  const Records records = AreasNamed("Area", 4);
  Records other = records;
  std::swap(other[1], other[2]);
  for (int attempt = 0; attempt < 200; ++attempt) {
    fixtures::WriteBytes("MESSAGES.PB", Joined(records));
    Editor editor(Messages());
    OpenBrowser(editor);
    ASSERT_FALSE(WriteCurrentArea(editor));
    const bool firstLook = AreaFileIsAsKnown(editor);
    if (!platform::LaterWriteMayLeaveIdentity(*editor.known.identity)) continue;
    PutInPlace(Joined(other));
    editor.known.identity = platform::IdentityAt("MESSAGES.PB");
    EXPECT_TRUE(firstLook);
    EXPECT_FALSE(AreaFileIsAsKnown(editor)) << "taken for the editor's own write";
    return;
  }
  GTEST_SKIP() << "the file clock passed every write before the first look ended";
}

// Every command that writes, met by another program's change of the file, by a lock
// file another editor took after ours was removed, or in an editor that reads the
// file read only, writes nothing and says why: the change, or the refusal with a
// notice naming the other editor or why the file is read only.
TEST_F(OutsideChangeTest, EveryWriteMetByAChangeALostLockOrReadOnlyWritesNothingAndSaysWhy) {
  struct Command {
    const char* what;
    std::function<FileCheck(Editor&)> run;
  };
  const GlobalChange readLevel{&msgedit::MessageField("readLevel"), 0, std::nullopt, {.number = 77}};
  const Command commands[] = {
      {"delete", [](Editor& e) { return DeleteArea(e).stop; }},
      {"insert", [](Editor& e) { return InsertArea(e).stop; }},
      {"copy", [](Editor& e) { return CopyArea(e, e.current).stop; }},
      {"clear", [](Editor& e) { return ClearArea(e).stop; }},
      {"move down", [](Editor& e) { return MoveAreaDown(e).stop; }},
      {"move a page down", [](Editor& e) { return MoveAreaPageDown(e).stop; }},
      {"delete marked", [](Editor& e) { return DeleteMarkedAreas(e).stop; }},
      {"move marked", [](Editor& e) { return MoveMarkedAreas(e).stop; }},
      {"form save", [](Editor& e) { return SaveEditedArea(e).stop; }},
      {"sort", [](Editor& e) { return SortByKey(e, e.kind->sortKeys[0], [](int, int) {}).stop; }},
      {"global apply", [&](Editor& e) { return applyParameter(e, readLevel, 0).stop; }},
  };
  // Named backwards, so that the sort by name writes.
  Records before = AreasNamed("Area", 4);
  std::reverse(before.begin(), before.end());
  before = Renumbered(before);
  Records outside = before;
  std::swap(outside[1], outside[2]);
  enum class Meets { kChange, kLostLock, kReadOnly };
  const std::pair<Meets, const char*> cases[] = {
      {Meets::kChange, "file changed"}, {Meets::kLostLock, "lock lost"}, {Meets::kReadOnly, "read only"}};
  const std::string lostLockNotice = "MESSAGES.PB is now being edited by process " + std::to_string(getpid()) +
                                     " (" + platform::ProgramNameOf(getpid()) + "); nothing was written.";
  for (const auto& [meets, what] : cases) {
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(command.what) + ", " + what);
      testing::ScenarioConsole console;
      toolkit::AttachConsole(console);
      fixtures::WriteBytes("MESSAGES.PB", Joined(before));
      platform::ExclusiveLock ours("MESSAGES.ZLK");
      Editor editor(Messages());
      editor.lock = &ours;
      OpenBrowser(editor);
      editor.marks[1] = 1;
      editor.editCopy[0] ^= 1;
      std::optional<platform::ExclusiveLock> theirs;
      switch (meets) {
        case Meets::kChange: PutInPlace(Joined(outside)); break;
        case Meets::kLostLock:
          ASSERT_EQ(::unlink("MESSAGES.ZLK"), 0);
          theirs.emplace("MESSAGES.ZLK");
          ASSERT_TRUE(theirs->Held());
          break;
        case Meets::kReadOnly: editor.readOnly = "Permission denied"; break;
      }
      const FileCheck stop = command.run(editor);
      ASSERT_TRUE(stop);
      EXPECT_EQ(stop->why, meets == Meets::kChange ? FileStop::Why::kFileChanged : FileStop::Why::kWriteRefused);
      if (meets == Meets::kLostLock) {
        EXPECT_EQ(stop->notice, lostLockNotice);
      }
      if (meets == Meets::kReadOnly) {
        EXPECT_EQ(stop->notice, "MESSAGES.PB is read only here (Permission denied). Nothing was written.");
      }
      EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), Joined(meets == Meets::kChange ? outside : before));
      EXPECT_FALSE(testing::AnyScratchFileLeft());
    }
  }
}

}  // namespace
}  // namespace zorvan::engine
