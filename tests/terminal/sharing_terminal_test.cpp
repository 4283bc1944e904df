// The editors in a BBS directory that other sessions share, and every way out of them
// giving the terminal back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/area_file.h"
#include "model/area_lock.h"
#include "model/rebuild.h"
#include "model/sort.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/area_order.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

using engine::AreaBytes;
using engine::AreaKind;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

std::string Zorma() { return BuiltProgram("zorma") + " " + msgedit::kLaunchWord; }
std::string Zorda() { return BuiltProgram("zorda") + " " + fileedit::kLaunchWord; }

// Forty areas of each kind whose names are not in order, so that every sort works.
std::string ShuffledName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Area %02d", i * 17 % 40);
  return name;
}

fixtures::BbsContents ShuffledBbs() {
  fixtures::BbsContents bbs;
  for (int i = 0; i < 40; ++i) {
    bbs.messageAreas.push_back({.name = ShuffledName(i), .filler = static_cast<std::uint8_t>(i)});
    bbs.fileAreas.push_back({.name = ShuffledName(i), .filler = static_cast<std::uint8_t>(i)});
  }
  return bbs;
}

std::string Prepared(const ScratchDirectory& directory) {
  fixtures::WriteBbsDirectory(directory.path(), ShuffledBbs());
  return directory.path();
}

// The editor still writes: a delete takes one area of 500 bytes from the file it
// showed, and Esc ends it.
void ExpectDeleteWritesAndQuit(TmuxSession& editor, const ScratchDirectory& directory,
                               const AreaBytes& before) {
  editor.SendKeys({"DC", "Enter"});
  editor.WaitForIdle();
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB").size(), before.size() - 500);
  editor.SendKey("Escape");
  EXPECT_EQ(editor.WaitForExit(), 0);
}

TEST(SharingTerminal, ASecondZormaIsRefusedWhileTheFirstGoesOn) {
  ScratchDirectory directory;
  TmuxSession first(Zorma(), Prepared(directory));
  ASSERT_TRUE(first.WaitForText(ShuffledName(0)));
  const AreaBytes before = ReadFileBytes(directory.path() + "/MESSAGES.PB");

  ProgramOnTerminal second(Zorma(), directory.path());
  EXPECT_EQ(second.ExitCode(), engine::kFileBusy);
  const std::string refusal = second.StandardError();
  EXPECT_EQ(refusal.rfind("zorma: MESSAGES.PB is being edited by process ", 0), 0u) << refusal;
  EXPECT_NE(refusal.find("(zorma)"), std::string::npos) << refusal;
  EXPECT_EQ(refusal.find('\n'), refusal.size() - 1) << "one line";
  second.ExpectTerminalRestored();
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB"), before);

  // The first editor has kept its lock and its file.
  ExpectDeleteWritesAndQuit(first, directory, before);
}

// A lock file removed while the editor waits for a key is back, locked, a second
// later: a second editor and a command that writes are refused as before.
TEST(SharingTerminal, ALockFileRemovedWhileZormaWaitsIsTakenBack) {
  ScratchDirectory directory;
  TmuxSession first(Zorma(), Prepared(directory));
  ASSERT_TRUE(first.WaitForText(ShuffledName(0)));
  const std::string list = "position,name\n1,Renamed\n";
  fixtures::WriteBytes(directory.path() + "/AREAS.CSV", fixtures::Bytes(list.begin(), list.end()));
  const AreaBytes before = ReadFileBytes(directory.path() + "/MESSAGES.PB");

  ASSERT_EQ(::unlink((directory.path() + "/MESSAGES.ZLK").c_str()), 0);
  ::usleep(1'300'000);
  ProgramOnTerminal second(Zorma(), directory.path());
  EXPECT_EQ(second.ExitCode(), engine::kFileBusy);
  EXPECT_EQ(second.StandardError().rfind("zorma: MESSAGES.PB is being edited by process ", 0), 0u)
      << second.StandardError();

  ASSERT_EQ(::unlink((directory.path() + "/MESSAGES.ZLK").c_str()), 0);
  ::usleep(1'300'000);
  const std::string import = BuiltProgram("zorvan") + " -d " + directory.path() +
                             " import messages " + directory.path() + "/AREAS.CSV";
  const std::string refused = RunCommand(import + " 2>&1; echo \"exit $?\"");
  EXPECT_EQ(refused.rfind("zorvan: MESSAGES.PB is being edited by process ", 0), 0u) << refused;
  EXPECT_TRUE(refused.ends_with("\nexit 75\n")) << refused;
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB"), before);

  // The editor itself has kept the right to write.
  ExpectDeleteWritesAndQuit(first, directory, before);
}

// What one round of keys does to the area file, on the test's own model: insert a
// blank area behind the first, delete the one after it, sort by name.
void OneRoundOnTheModel(const AreaKind& kind, AreaBytes& records) {
  AreaBytes blank(records.begin(), records.begin() + static_cast<long>(kind.recordSize));
  kind.blankRecord(blank);
  records.insert(records.begin() + static_cast<long>(kind.recordSize), blank.begin(), blank.end());
  const auto gone = records.begin() + static_cast<long>(2 * kind.recordSize);
  records.erase(gone, gone + static_cast<long>(kind.recordSize));
  for (int i = 0; kind.areaNumber && i < engine::RecordCount(kind, records); ++i) {
    engine::SetStoredAreaNumber(kind, engine::RecordAt(kind, records, i), i + 1);
  }
  records = testing::SortedRecords(kind, kind.sortKeys.front(), records);
}

// Both editors work at the same moment, key for key, in one directory: each file is
// exactly what its own editor's commands made of it.
// One user with a strict umask starts first; another user of the area file's group
// starts after, and the backup that one makes is as shared as the area file.
// The programs copied where every user can run them: the build directory may lie in
// a checkout only its owner can enter.
std::string ProgramsForEveryone(const ScratchDirectory& directory) {
  const std::string programs = directory.path() + "/programs";
  std::filesystem::create_directory(programs);
  chmod(programs.c_str(), 0755);
  for (const char* name : {"zorvan", "zorma", "zorda"}) {
    std::filesystem::copy_file(BuiltProgram(name), programs + "/" + name);
  }
  return programs;
}

// A co-sysop who may read the BBS directory but not write it looks at the areas:
// the list shows, the title and row 25 say "Read only", a delete says why it
// cannot, and nothing in the directory is made or changed.
TEST(SharingTerminal, ZormaWhereNothingMayBeWrittenShowsTheListReadOnly) {
  ScratchDirectory directory;
  Prepared(directory);
  const AreaBytes before = ReadFileBytes(directory.path() + "/MESSAGES.PB");
  std::string zorma = Zorma();
  if (geteuid() == 0) {
    zorma = "setpriv --reuid=4323 --regid=4322 --clear-groups " + ProgramsForEveryone(directory) +
            "/zorma " + msgedit::kLaunchWord;
  }
  ASSERT_EQ(chmod(directory.path().c_str(), 0555), 0);
  TmuxSession tmux(zorma, directory.path());
  ASSERT_TRUE(tmux.WaitForText(ShuffledName(1)));
  EXPECT_NE(tmux.Row(1).find("Read only"), std::string::npos) << tmux.Row(1);
  EXPECT_NE(tmux.Row(25).find("Read only"), std::string::npos) << tmux.Row(25);
  tmux.SendKeys({"DC", "Enter"});
  EXPECT_TRUE(tmux.WaitForText("MESSAGES.PB is read only here (Permission denied)."));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("is read only here"));
  EXPECT_TRUE(tmux.WaitForText(ShuffledName(1)));
  tmux.SendKey("F6");  // the report, which is a file of the directory too
  EXPECT_TRUE(tmux.WaitForText("MESSAGES.PB is read only here (Permission denied)."));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("is read only here"));
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  chmod(directory.path().c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB"), before);
  for (const char* made : {"/MESSAGES.ZLK", "/MESSAGES.ZRV", "/MESSAGES.LST"}) {
    EXPECT_FALSE(PathExists(directory.path() + made)) << made;
  }
}

TEST(SharingTerminal, AStrictUmaskLocksNoOtherUserOut) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  ScratchDirectory directory;
  Prepared(directory);
  chmod(".", 0777);
  ASSERT_EQ(chown("MESSAGES.PB", 4321, 4322), 0);
  ASSERT_EQ(chmod("MESSAGES.PB", 0660), 0);
  const std::string zorvan = ProgramsForEveryone(directory) + "/zorvan";
  const std::vector<std::string> starts = {
      "sh -c 'umask 077; exec " + zorvan + "'",
      "setpriv --reuid=4323 --regid=4322 --clear-groups sh -c 'umask 022; exec " + zorvan + "'"};
  for (const std::string& start : starts) {
    SCOPED_TRACE(start);
    TmuxSession tmux(start, directory.path());
    ASSERT_TRUE(tmux.WaitForText("M E S S A G E"));
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForText(ShuffledName(1)));
    tmux.SendKeys({"DC", "Enter", "Escape"});  // the next start has a new backup to make
    ASSERT_TRUE(tmux.WaitForText("Press ESC to quit program"));
    EXPECT_FALSE(tmux.WaitForText("Press any key", 200));
    tmux.SendKeys({"Escape", "Enter"});
    EXPECT_EQ(tmux.WaitForExit(), 0);
  }
  struct stat backup;
  ASSERT_EQ(stat("MESSAGES.ZRV", &backup), 0);
  EXPECT_EQ(backup.st_uid, 4323u);
  EXPECT_EQ(backup.st_mode & 07777, 0660u);
  ASSERT_EQ(stat("MESSAGES.ZLK", &backup), 0);
  EXPECT_EQ(backup.st_mode & 07777, 0660u);
}

// The test above, run by this test program itself on programs in a directory only
// root may enter, as a checkout in a private home or a mktemp -d directory is.
TEST(SharingTerminal, TheOtherUserTestPassesFromAPrivateCheckout) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  if (std::getenv("ZORVAN_TEST_PROGRAMS")) GTEST_SKIP() << "runs only from the build directory";
  ScratchDirectory directory;
  ASSERT_EQ(chmod(directory.path().c_str(), 0700), 0);
  const std::string build = directory.path() + "/checkout/build";
  std::filesystem::create_directories(build);
  for (const char* name : {"zorvan", "zorma", "zorda"}) {
    std::filesystem::copy_file(BuiltProgram(name), build + "/" + name);
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string output = RunCommand("ZORVAN_TEST_PROGRAMS=" + build + " " + self +
                                        " --gtest_filter=SharingTerminal.AStrictUmaskLocksNoOtherUserOut"
                                        " 2>&1; echo \"exit $?\"");
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
  EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
  EXPECT_NE(output.find("exit 0"), std::string::npos) << output;
}

TEST(SharingTerminal, ZormaAndZordaDeleteAndSortSideBySide) {
  ScratchDirectory directory;
  TmuxSession messages(Zorma(), Prepared(directory));
  TmuxSession files(Zorda(), directory.path());
  ASSERT_TRUE(messages.WaitForText(ShuffledName(0)));
  ASSERT_TRUE(files.WaitForText(ShuffledName(0)));
  AreaBytes messageModel = ReadFileBytes(directory.path() + "/MESSAGES.PB");
  AreaBytes fileModel = ReadFileBytes(directory.path() + "/FILECFG.PRO");

  const std::vector<std::string> round = {"IC", "Down", "DC", "Enter", "F5", "Enter"};
  for (int rounds = 0; rounds < 8; ++rounds) {
    for (const std::string& key : round) {
      messages.Tmux("send-keys -t main " + key);
      files.Tmux("send-keys -t main " + key);
      messages.WaitForIdle();
      files.WaitForIdle();
    }
    OneRoundOnTheModel(Messages(), messageModel);
    OneRoundOnTheModel(Files(), fileModel);
  }
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB"), messageModel);
  EXPECT_EQ(ReadFileBytes(directory.path() + "/FILECFG.PRO"), fileModel);
  EXPECT_FALSE(AnyScratchFileLeft(directory.path()));
  messages.SendKey("Escape");
  files.SendKey("Escape");
  EXPECT_EQ(messages.WaitForExit(), 0);
  EXPECT_EQ(files.WaitForExit(), 0);
}

// A file-size limit makes the backup's write fail part-way: the run-time error, the
// terminal restored, no scratch file left, the area file as it was.
TEST(SharingTerminal, AFileSizeLimitEndsInTheRunTimeErrorWithTheTerminalRestored) {
  ScratchDirectory directory;
  Prepared(directory);
  const AreaBytes before = ReadFileBytes(directory.path() + "/MESSAGES.PB");
  ProgramOnTerminal zorma("prlimit --fsize=8000 " + Zorma(), directory.path());
  EXPECT_EQ(zorma.ExitCode(), 101);
  EXPECT_EQ(zorma.StandardError().rfind("zorma: Runtime error 101 at write ", 0), 0u)
      << zorma.StandardError();
  zorma.ExpectTerminalRestored();
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB"), before);
  EXPECT_FALSE(PathExists(directory.path() + "/MESSAGES.ZRV"));
  EXPECT_FALSE(AnyScratchFileLeft(directory.path()));
}

// Keys typed at the notice would act on areas nobody sees.
TEST(SharingTerminal, KeysTypedWhileTheTerminalIsTooSmallAreIgnored) {
  ScratchDirectory directory;
  TmuxSession tmux(Zorma(), Prepared(directory));
  ASSERT_TRUE(tmux.WaitForText(ShuffledName(0)));
  const AreaBytes before = ReadFileBytes(directory.path() + "/MESSAGES.PB");
  tmux.Tmux("resize-window -t main -x 70 -y 25");
  ASSERT_TRUE(tmux.WaitForText("Terminal too small: 80 x 24 needed"));
  tmux.SendKeys({"DC", "Enter", "C-x", "Enter"});
  tmux.Tmux("resize-window -t main -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitForText(ShuffledName(0)));
  EXPECT_FALSE(tmux.WaitForText("Are you sure", 300));
  EXPECT_EQ(ReadFileBytes(directory.path() + "/MESSAGES.PB"), before);
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
}  // namespace zorvan::testing
