// The editor in a BBS directory that other sessions and other users share.

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/error_stop.h"
#include "model/area_lock.h"
#include "platform/file_lock.h"
#include "platform/key_stroke.h"
#include "platform/replacement_file.h"
#include "tests/screens/browser_scenario.h"
#include "tests/support/shared_directory.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

using EditorSharingTest = testing::EditorScenario;

fixtures::Bytes ThreeAreas() { return fixtures::MessageAreas(fixtures::NumberedMessageAreas(3)); }

// The lock another running editor holds: any other open file of the lock, even in
// this process, is refused it.
TEST_F(EditorSharingTest, ASecondEditorOfTheFileIsRefusedBeforeItTouchesAnything) {
  fixtures::WriteBytes("MESSAGES.PB", ThreeAreas());
  platform::ExclusiveLock running("MESSAGES.ZLK");
  ASSERT_TRUE(running.Held());

  EXPECT_EQ(Run(Messages(), {keys::kDelete, keys::kEnter, keys::kEsc}), engine::kFileBusy);
  EXPECT_EQ(message, "MESSAGES.PB is being edited by process " + std::to_string(getpid()) + " (" +
                         platform::ProgramNameOf(getpid()) +
                         "); it can be edited here once that has ended.");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), ThreeAreas());
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZRV"));
  EXPECT_TRUE(console.frames.empty());

  // The file-area editor has a lock of its own and runs beside it.
  fixtures::WriteBytes("FILECFG.PRO", fixtures::FileAreas(fixtures::NumberedFileAreas(2)));
  testing::ScenarioConsole files;
  files.PushKey(keys::kEsc);
  EXPECT_EQ(toolkit::RunProgram(files, [] { return EditorMain(Files(), {Files().launchWord}); },
                                nullptr),
            0);
  EXPECT_TRUE(testing::PathExists("FILECFG.ZLK"));
}

bool FrameShows(const testing::RecordingConsole::Frame& frame, const std::string& text) {
  for (int row = 1; row <= frame.image.Rows(); ++row) {
    if (frame.TextAt(1, row, frame.image.Columns()).find(text) != std::string::npos) return true;
  }
  return false;
}

// A user who may read the BBS directory but not write it (root acts as another user
// for that) gets an editor that shows: the title says so, every key that would write
// refuses with why, and nothing is made or changed, no lock, no backup, no report.
TEST_F(EditorSharingTest, AnEditorWhereNothingMayBeWrittenOnlyShows) {
  fixtures::WriteBytes("MESSAGES.PB", ThreeAreas());
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(".", 0555), 0);
  const auto run = [&] {
    const int code = Run(Messages(), {keys::kDelete, keys::kEnter, keys::kEsc, keys::kInsert,
                                      keys::kEsc, keys::kF6, keys::kEsc, keys::kEsc});
    const bool titled = Before(0).TextAt(2, 1, 9) == "Read only";
    const bool refused = std::ranges::count_if(console.frames, [](const auto& frame) {
                           return FrameShows(frame, " here (Permission denied).");
                         }) >= 3;
    return code | (titled ? 0 : 16) | (refused ? 0 : 32);
  };
  EXPECT_EQ(root ? testing::RunAsOtherUser(run) : run(), 0);
  chmod(".", 0755);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  for (const char* made : {"MESSAGES.ZLK", "MESSAGES.ZRV", "MESSAGES.LST"}) {
    EXPECT_FALSE(testing::PathExists(made)) << made;
  }
}

// A lock file another user left, which this one may not write, takes no lock: the
// editor only shows, and says that lock file is why.
TEST_F(EditorSharingTest, ALockFileThatCannotBeWrittenOpensTheEditorReadOnly) {
  fixtures::WriteBytes("MESSAGES.PB", ThreeAreas());
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  fixtures::WriteBytes("MESSAGES.ZLK", {});
  ASSERT_EQ(chmod("MESSAGES.ZLK", 0444), 0);
  const bool root = geteuid() == 0;
  // As root the directory and the area file are the other user's to write.
  if (root) {
    ASSERT_EQ(chmod(".", 0777) | chmod("MESSAGES.PB", 0666), 0);
  }
  const auto run = [&] {
    const int code = Run(Messages(), {keys::kDelete, keys::kEnter, keys::kEsc, keys::kEsc});
    const bool titled = Before(0).TextAt(2, 1, 9) == "Read only";
    const bool refused = std::ranges::any_of(console.frames, [](const auto& frame) {
      return FrameShows(frame, "MESSAGES.PB is read only here (MESSAGES.ZLK: Permission denied).");
    });
    return code | (titled ? 0 : 16) | (refused ? 0 : 32);
  };
  EXPECT_EQ(root ? testing::RunAsOtherUser(run) : run(), 0);
  chmod(".", 0755);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZRV"));
}

// A holder whose id the lock file does not tell (it wrote none yet, or one of a process
// gone or elsewhere) is named as no process.
TEST_F(EditorSharingTest, AHolderWithoutAKnownIdIsAnotherProcess) {
  fixtures::WriteBytes("MESSAGES.PB", ThreeAreas());
  platform::ExclusiveLock running("MESSAGES.ZLK");
  ASSERT_TRUE(running.Held());
  for (const char* named : {"", "0\n", "garbage\n"}) {
    SCOPED_TRACE(named);
    fixtures::WriteBytes("MESSAGES.ZLK", fixtures::Bytes(named, named + std::strlen(named)));
    console.frames.clear();
    EXPECT_EQ(Run(Messages(), {keys::kEsc}), engine::kFileBusy);
    EXPECT_EQ(message,
              "MESSAGES.PB is being edited by another process; it can be edited here once that has ended.");
  }
}

// A scratch file a killed editor or command left, beside the area file a link leads
// to or beside the programs' own files, goes at the next start, once the lock is had.
TEST_F(EditorSharingTest, AScratchFileAKilledProgramLeftGoesAtTheNextStart) {
  fs::create_directory("real");
  fixtures::WriteBytes("real/MESSAGES.PB", ThreeAreas());
  fs::create_symlink("real/MESSAGES.PB", "MESSAGES.PB");
  ASSERT_EQ(Run(Messages(), {keys::kEsc}), 0);  // the backup is made now, not at the next start
  const std::vector<std::string> left = {testing::LeftScratchFileName(),
                                         testing::LeftScratchFileName("real/")};
  for (const std::string& name : left) fixtures::WriteBytes(name, {1});

  {
    platform::ExclusiveLock running("real/MESSAGES.ZLK");
    EXPECT_EQ(Run(Messages(), {keys::kEsc}), engine::kFileBusy);
    for (const std::string& name : left) EXPECT_TRUE(fs::exists(name)) << name;
  }
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(name)) << name;
}

// In a directory several users share, what one user's start makes (the lock file,
// the backup) is as open as the area file, whatever that user's umask: the others
// can still start, and a private area file gets private backups.
TEST_F(EditorSharingTest, TheLockFileAndTheBackupsTakeTheAreaFilesPermissions) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  chmod(".", 0777);
  fixtures::WriteBytes("MESSAGES.PB", ThreeAreas());
  // Owned by a sysop, shared with a group the other user belongs to.
  ASSERT_EQ(chown("MESSAGES.PB", testing::kOtherUser + 1, testing::kOtherGroup), 0);
  ASSERT_EQ(chmod("MESSAGES.PB", 0660), 0);
  const mode_t old = umask(077);
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  umask(old);
  for (const char* made : {"MESSAGES.ZLK", "MESSAGES.ZRV"}) {
    SCOPED_TRACE(made);
    struct stat info;
    ASSERT_EQ(stat(made, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(info.st_uid, testing::kOtherUser + 1);
    EXPECT_EQ(info.st_gid, testing::kOtherGroup);
  }

  fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(fixtures::NumberedMessageAreas(4)));
  const int code = testing::RunAsOtherUser([] {
    umask(022);
    testing::ScenarioConsole other;
    other.PushKey(keys::kEsc);
    return toolkit::RunProgram(
        other, [] { return EditorMain(Messages(), {Messages().launchWord}); }, nullptr);
  });
  EXPECT_EQ(code, 0);
  struct stat backup;
  ASSERT_EQ(stat("MESSAGES.ZRV", &backup), 0);
  EXPECT_EQ(backup.st_uid, testing::kOtherUser);
  EXPECT_EQ(backup.st_mode & 07777, 0660u);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), testing::ReadFileBytes("MESSAGES.PB"));
}

// Two BBS directories linking one configuration share its lock.
TEST_F(EditorSharingTest, TheLockLiesBesideTheFileALinkLeadsTo) {
  fs::create_directory("config");
  fixtures::WriteBytes("config/MESSAGES.PB", ThreeAreas());
  fs::create_symlink("config/MESSAGES.PB", "MESSAGES.PB");
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), 0);
  EXPECT_TRUE(testing::PathExists("config/MESSAGES.ZLK"));
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZLK"));

  platform::ExclusiveLock running("config/MESSAGES.ZLK");
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), engine::kFileBusy);
}

TEST_F(EditorSharingTest, ALinkPlantedUnderTheLockNameStopsTheStartAndCreatesNothing) {
  fixtures::WriteBytes("MESSAGES.PB", ThreeAreas());
  fs::create_symlink("elsewhere", "MESSAGES.ZLK");
  EXPECT_EQ(Run(Messages(), {keys::kEsc}), ELOOP);
  EXPECT_EQ(message, "Runtime error " + std::to_string(ELOOP) + " at lock MESSAGES.ZLK (" + std::strerror(ELOOP) + ").");
  EXPECT_FALSE(testing::PathExists("elsewhere"));
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZRV"));
}

// A directory name holding escape codes reaches the error line as visible codes,
// not as commands to the terminal (set the title, clear the screen).
TEST_F(EditorSharingTest, ARunTimeErrorShowsControlBytesOfAPathAsCodes) {
  const std::string hostile = "bbs\x1b]0;owned\x07\x1b[2J";
  fs::create_directory(hostile);
  fixtures::WriteBytes(hostile + "/MESSAGES.PB", ThreeAreas());
  fs::create_symlink(hostile + "/MESSAGES.PB", "MESSAGES.PB");
  // Every scratch name taken there: the delete cannot rebuild the file.
  const std::string there = fs::canonical(hostile).string() + "/";
  for (int attempt = 0; attempt < platform::kScratchFileAttempts; ++attempt) {
    fs::create_directory(platform::ScratchFileName(there, attempt));
  }
  EXPECT_EQ(Run(Messages(), {keys::kDelete, keys::kEnter}), EEXIST);
  EXPECT_NE(message.find("bbs\\x1B]0;owned\\x07\\x1B[2J/MESSAGES.PB"), std::string::npos) << message;
  EXPECT_TRUE(std::none_of(message.begin(), message.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), ThreeAreas());
}

// A FIFO would make the open wait for a writer for ever.
TEST_F(EditorSharingTest, AGroupFileThatIsAFifoStopsTheCommandInsteadOfHanging) {
  fixtures::WriteBytes("MESSAGES.PB", ThreeAreas());
  ASSERT_EQ(mkfifo("MGROUPS.PB", 0600), 0);
  EXPECT_EQ(Run(Messages(), {keys::kKeypadSlash}), platform::kNotARegularFile);
  EXPECT_EQ(message, "Runtime error 22 at open MGROUPS.PB (Invalid argument).");
}

}  // namespace
}  // namespace zorvan::engine
