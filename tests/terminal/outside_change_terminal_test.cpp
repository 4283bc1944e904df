// zorma on a terminal while another program changes MESSAGES.PB, and while someone
// removes its lock file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/area_file.h"
#include "model/area_lock.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/outside_program.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

const engine::AreaKind& Messages() { return msgedit::MessageAreaKind(); }

constexpr int kCursor = 10;
const std::string kNotice = "MESSAGES.PB was changed by another program.";

std::string Zorma() { return BuiltProgram("zorma") + " " + msgedit::kLaunchWord; }

std::vector<std::string> NamesIn(const engine::AreaBytes& bytes) {
  std::vector<std::string> names;
  const std::size_t size = Messages().recordSize;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    names.push_back(engine::AreaName(Messages(), std::span(bytes).subspan(at, size)));
  }
  return names;
}

std::vector<std::string> NamesOf(const Records& records) { return NamesIn(Joined(records)); }

class OutsideChangeTerminalTest : public ::testing::Test {
 protected:
  std::string AreaFile() const { return directory.path() + "/MESSAGES.PB"; }

  // zorma on thirty areas, the cursor on "Area 10"; what it says on leaving goes to
  // the file ERRORS.
  void Start() {
    fixtures::BbsContents bbs;
    bbs.akas = {{2, 280, 1, 0}};
    fixtures::WriteBbsDirectory(directory.path(), bbs);
    fixtures::WriteBytes(AreaFile(), Joined(AreasNamed("Area", 30)));
    tmux = std::make_unique<TmuxSession>(Zorma() + " 2>ERRORS", directory.path());
    ASSERT_TRUE(tmux->WaitForText("Area 00"));
    for (int i = 0; i < kCursor; ++i) Press({"Down"});
  }

  void Press(std::initializer_list<std::string> keys) {
    tmux->SendKeys(keys);
    tmux->WaitForIdle();
  }

  // The other program's change; the records it leaves.
  Records Change(const OutsideChange& change) {
    const Records outside = change.records(AreasNamed("Area", 30));
    change.put(AreaFile(), Joined(outside));
    return outside;
  }

  // The notice is there; a key takes it away and the cursor stands on the area named.
  void DismissNoticeExpectingCursorOn(const std::string& name) {
    ASSERT_TRUE(tmux->WaitForText(kNotice));
    EXPECT_TRUE(tmux->WaitForText("The list has been read again."));
    Press({"Space"});
    ASSERT_TRUE(tmux->WaitForTextGone(kNotice));
    EXPECT_EQ(CursorName(), name);
  }

  std::string CursorName() const {
    // The 80 x 25 window shows a page of 20 areas.
    for (int row = engine::kFirstListRow; row < engine::kFirstListRow + 20; ++row) {
      if (BackgroundAt(*tmux, 20, row) != kRed) continue;
      const std::string line = tmux->Row(row);
      for (const std::string stem : {"Area ", "Outside ", "Grown "}) {
        const std::size_t at = line.find(stem);
        if (at != std::string::npos) return line.substr(at, stem.size() + 2);
      }
      return line;
    }
    return "no cursor line";
  }

  void Leave() {
    Press({"Escape"});
    EXPECT_EQ(tmux->WaitForExit(), 0);
  }

  ScratchDirectory directory;
  std::unique_ptr<TmuxSession> tmux;
};

// Each outside change met by a delete (at its question), an insert and a copy: nothing
// written, the notice, the cursor on its area, and the command repeated does its work
// there.
TEST_F(OutsideChangeTerminalTest, DeleteInsertAndCopyActOnTheAreaTheScreenShows) {
  struct Command {
    const char* what;
    std::initializer_list<std::string> before;  // keys before the change
    std::initializer_list<std::string> after;   // keys after it, up to the notice
    std::initializer_list<std::string> whole;
    int addsAt;  // 0: deletes the cursor's area, 1: adds one behind it
  };
  const Command commands[] = {
      {"delete", {"DC"}, {"Enter"}, {"DC", "Enter"}, 0},
      {"insert", {}, {"IC"}, {"IC"}, 1},
      {"copy", {}, {"C-d"}, {"C-d"}, 1},
  };
  for (const Command& command : commands) {
    for (const OutsideChange& change : OutsideChanges().first(3)) {
      SCOPED_TRACE(std::string(command.what) + ", " + change.what);
      Start();
      if (command.before.size() > 0) Press(command.before);
      const Records outside = Change(change);
      Press(command.after);
      const std::string shown = NamesOf(outside)[static_cast<std::size_t>(change.cursorAfter)];
      DismissNoticeExpectingCursorOn(shown);
      EXPECT_EQ(ReadFileBytes(AreaFile()), Joined(outside)) << "nothing written";

      Press(command.whole);
      std::vector<std::string> expected = NamesOf(outside);
      const auto at = expected.begin() + change.cursorAfter;
      if (command.addsAt == 0) {
        expected.erase(at);
      } else {
        expected.insert(at + 1, command.what == std::string("copy") ? shown : "");
      }
      EXPECT_EQ(NamesIn(ReadFileBytes(AreaFile())), expected);
      Leave();
    }
  }
}

// The change comes while the form is open: the save writes nothing; saved again, the
// edit lands on the area the form showed.
TEST_F(OutsideChangeTerminalTest, AFormSavedOverAChangedFileWritesNothingUntilRepeated) {
  for (const OutsideChange& change : OutsideChanges().first(3)) {
    SCOPED_TRACE(change.what);
    Start();
    Press({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("AREA : Area 10"));
    const Records outside = Change(change);
    tmux->SendText("!");
    Press({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Changes have been made !"));
    Press({"Enter"});
    const std::string shown = NamesOf(outside)[static_cast<std::size_t>(change.cursorAfter)];
    DismissNoticeExpectingCursorOn(shown);
    EXPECT_EQ(ReadFileBytes(AreaFile()), Joined(outside));

    Press({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("AREA : " + shown));
    tmux->SendText("!");
    Press({"Escape", "Enter"});
    std::vector<std::string> expected = NamesOf(outside);
    expected[static_cast<std::size_t>(change.cursorAfter)] += "!";
    EXPECT_EQ(NamesIn(ReadFileBytes(AreaFile())), expected);
    Leave();
  }
}

// Marked areas moved, a sort, a global edit: the change comes while their question,
// menu or dialog is open, and the file stays the other program's.
TEST_F(OutsideChangeTerminalTest, MoveMarkedSortAndGlobalEditWriteNothingOnAChangedFile) {
  struct Command {
    const char* what;
    std::initializer_list<std::string> before;
    std::initializer_list<std::string> after;
  };
  const Command commands[] = {
      {"move marked", {"C-t", "C-t", "C-o"}, {"Enter"}},
      {"sort", {"F5", "Down"}, {"Enter"}},
      {"global edit", {"C-t", "F2", "Enter", "Enter", "Down", "Down", "Enter"}, {"Enter"}},
  };
  for (const Command& command : commands) {
    for (const OutsideChange& change : OutsideChanges().first(3)) {
      SCOPED_TRACE(std::string(command.what) + ", " + change.what);
      Start();
      Press(command.before);
      if (command.what == std::string("global edit")) {
        ASSERT_TRUE(tmux->WaitForText("- S T A R T -"));
      }
      const Records outside = Change(change);
      Press(command.after);
      ASSERT_TRUE(tmux->WaitForText(kNotice));
      Press({"Space"});
      ASSERT_TRUE(tmux->WaitForTextGone(kNotice));
      EXPECT_EQ(ReadFileBytes(AreaFile()), Joined(outside));
      Leave();
    }
  }
}

// Grown past what an editor takes: the next key ends zorma with the start's message,
// the terminal given back and the file as the other program left it.
TEST_F(OutsideChangeTerminalTest, GrowthPastTheLimitEndsTheEditorWithoutAWrite) {
  for (const char* key : {"IC", "C-d"}) {
    SCOPED_TRACE(key);
    Start();
    const engine::AreaBytes outside = Joined(AreasNamed("Area", engine::kMaxAreas + 1));
    PutInPlace(AreaFile(), outside);
    Press({key});
    EXPECT_EQ(tmux->WaitForExit(), 1);
    const engine::AreaBytes said = ReadFileBytes(directory.path() + "/ERRORS");
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "zorma: MESSAGES.PB holds 32769 areas; at most 32768 can be edited.\n");
    EXPECT_EQ(ReadFileBytes(AreaFile()), outside);
  }
}

// The lock file removed under a running zorma: its next key makes it again, so a
// second zorma is refused; removed again and taken by a second zorma before that, the
// first one's writes are refused with a notice, and the second one works.
TEST_F(OutsideChangeTerminalTest, ARemovedLockFileIsTakenAgainAndNeverSharedByTwoEditors) {
  Start();
  const std::string lockFile = directory.path() + "/MESSAGES.ZLK";
  ASSERT_EQ(::unlink(lockFile.c_str()), 0);
  Press({"Up"});
  {
    ProgramOnTerminal second(Zorma(), directory.path());
    EXPECT_EQ(second.ExitCode(), engine::kFileBusy);
    EXPECT_EQ(second.StandardError().rfind("zorma: MESSAGES.PB is being edited by process ", 0), 0u)
        << second.StandardError();
  }

  ASSERT_EQ(::unlink(lockFile.c_str()), 0);
  TmuxSession second(Zorma(), directory.path());
  ASSERT_TRUE(second.WaitForText("Area 00"));
  const engine::AreaBytes before = ReadFileBytes(AreaFile());
  Press({"DC", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("MESSAGES.PB is now being edited by process"));
  EXPECT_TRUE(tmux->WaitForText("nothing was written."));
  EXPECT_EQ(ReadFileBytes(AreaFile()), before);
  Press({"Space"});

  second.SendKeys({"DC", "Enter"});
  second.WaitForIdle();
  EXPECT_EQ(ReadFileBytes(AreaFile()).size(), before.size() - Messages().recordSize);
  second.SendKey("Escape");
  EXPECT_EQ(second.WaitForExit(), 0);
  // The first zorma finds the file the second one changed.
  Press({"Escape"});
  ASSERT_TRUE(tmux->WaitForText(kNotice));
  Press({"Space"});
  Leave();
}

}  // namespace
}  // namespace zorvan::testing
