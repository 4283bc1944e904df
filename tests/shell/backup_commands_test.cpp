#include "shell/backup_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/area_lock.h"
#include "platform/file_lock.h"
#include "platform/replacement_file.h"
#include "shell/command_line.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shared_directory.h"
#include "tools/fixture_builder.h"

namespace zorvan::shell {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::MessageAreaFields;

// What one run left: code is empty when the command line asks for the menu instead of a command.
struct Finished {
  std::optional<int> code;
  std::string out;
  std::string err;
};

Finished Zorvan(std::vector<std::string> args) {
  args.insert(args.begin(), "zorvan");
  // The pointers lead into the strings of args, so args must be complete before the first one is
  // taken and stay unchanged until the run is over.
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  const auto code = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

// Every file of the directory with its bytes.
std::map<std::string, Bytes> Files(const std::string& directory = ".") {
  // Comparing two of these maps shows files added, removed or changed. Subdirectories are passed
  // over, while a link to a regular file counts as a file with the bytes of its target.
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file())
      files[entry.path().filename()] = testing::ReadFileBytes(entry.path());
  }
  return files;
}

// Areas "Area 1" ... numbered by their place, as every rebuild leaves them.
std::vector<MessageAreaFields> Areas(int count) {
  std::vector<MessageAreaFields> areas = fixtures::NumberedMessageAreas(count);
  for (MessageAreaFields& area : areas) area.number = 0;
  return areas;
}

// A BBS whose message areas went through three backups: generation 2 holds six
// areas; since then area 3 was renamed, Area 5 deleted and an area added (generation
// 1), a read level set (generation 0), and a sysop given (the area file).
class BackupCommands : public ::testing::Test {
 protected:
  // The member directory is built before this body runs, so the relative names below already fall
  // in the scratch directory.
  BackupCommands() {
    fixtures::BbsContents bbs;
    bbs.messageAreas = Areas(6);
    fixtures::WriteBbsDirectory(".", bbs);
    std::vector<MessageAreaFields> areas = Areas(6);
    generation[2] = fixtures::MessageAreas(areas);
    areas[2].name = "Renamed";
    // Index 4 is Area 5. Area 6 moves up to place 5 and the added area comes in sixth, so the
    // count stays at six.
    areas.erase(areas.begin() + 4);
    areas.push_back({.name = "Added"});
    generation[1] = fixtures::MessageAreas(areas);
    areas[0].readLevel = 10;
    generation[0] = fixtures::MessageAreas(areas);
    areas[1].sysop = "Sysop";
    present = fixtures::MessageAreas(areas);
    fixtures::WriteBytes("MESSAGES.ZR2", generation[2]);
    fixtures::WriteBytes("MESSAGES.ZR1", generation[1]);
    fixtures::WriteBytes("MESSAGES.ZRV", generation[0]);
    fixtures::WriteBytes("MESSAGES.PB", present);
  }

  testing::ScratchDirectory directory;
  // The bytes each backup starts with, by generation: 0 is MESSAGES.ZRV, 1 is MESSAGES.ZR1, 2 is
  // MESSAGES.ZR2. They stay as they are here when a restore moves the files.
  Bytes generation[3];
  Bytes present;
};

TEST_F(BackupCommands, ARestoredGenerationDiffersFromTheNewestBackupInExactlyItsAreas) {
  const Finished restore = Zorvan({"-v", "restore", "messages", "--generation", "2"});
  EXPECT_EQ(restore.code, kDone);
  EXPECT_EQ(restore.err,
            "zorvan: MESSAGES.PB restored from MESSAGES.ZR2 (now MESSAGES.ZR3): 5 areas differ; the areas as they were are "
            "MESSAGES.ZRV\n");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), generation[2]);
  // The file as it was is the newest backup, the others one step older.
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), present);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZR1"), generation[0]);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZR2"), generation[1]);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZR3"), generation[2]);
  EXPECT_FALSE(testing::AnyScratchFileLeft());

  const Finished diff = Zorvan({"diff", "messages", "--generation", "0"});
  EXPECT_EQ(diff.code, kDifferent);
  EXPECT_EQ(diff.out,
            "changed: area 1 \"Area 1\": readLevel 10 -> 0\n"
            "changed: area 2 \"Area 2\": sysop \"Sysop\" -> \"\"\n"
            "changed: area 3 \"Area 3\": name \"Renamed\" -> \"Area 3\"\n"
            "added: area 5 \"Area 5\"\n"
            "removed: area 6 \"Added\"\n");
  EXPECT_EQ(diff.err, "");
  const Finished same = Zorvan({"diff", "messages", "-g", "3", "--format", "json"});
  EXPECT_EQ(same.code, kDone);
  EXPECT_EQ(same.out, "{\n  \"areas\": [],\n  \"tailDiffers\": false\n}\n");
}

// Bytes behind the last area are a difference like any other: diff lists them and
// ends with the code of a difference.
TEST_F(BackupCommands, BytesBehindTheLastAreaAreADifference) {
  Bytes withTail = generation[0];
  withTail.push_back(0x01);
  fixtures::WriteBytes("MESSAGES.PB", withTail);
  const Finished diff = Zorvan({"diff", "messages"});
  EXPECT_EQ(diff.code, kDifferent);
  EXPECT_EQ(diff.out, "changed: the bytes behind the last area\n");
}

// An area file deleted by mistake is made again even from an empty backup.
TEST_F(BackupCommands, AnEmptyBackupMakesADeletedAreaFileAgain) {
  fs::remove("MESSAGES.PB");
  fixtures::WriteBytes("MESSAGES.ZRV", {});
  const Finished restore = Zorvan({"-v", "restore", "messages"});
  EXPECT_EQ(restore.code, kDone);
  EXPECT_EQ(restore.err, "zorvan: MESSAGES.PB restored from MESSAGES.ZRV: 0 areas differ\n");
  ASSERT_TRUE(fs::is_regular_file("MESSAGES.PB"));
  EXPECT_TRUE(testing::ReadFileBytes("MESSAGES.PB").empty());
}

TEST_F(BackupCommands, ADryRunListsWhatWouldChangeAndWritesNothing) {
  const auto before = Files();
  const Finished dry = Zorvan({"-v", "restore", "messages", "-g", "1", "--dry-run"});
  EXPECT_EQ(dry.code, kDone);
  // Between generation 1 and the area file lie just two edits, the read level and the sysop. The
  // list goes to the output, the summary that -v asks for to the messages.
  EXPECT_EQ(dry.out,
            "changed: area 1 \"Area 1\": readLevel 10 -> 0\n"
            "changed: area 2 \"Area 2\": sysop \"Sysop\" -> \"\"\n");
  EXPECT_EQ(dry.err,
            "zorvan: MESSAGES.ZR1 would replace MESSAGES.PB: 2 areas differ; nothing written (dry run)\n");
  EXPECT_EQ(Files(), before);
}

TEST_F(BackupCommands, ARestoreWhileAnEditorRunsIsRefusedAndWritesNothing) {
  const platform::ExclusiveLock editor("MESSAGES.ZLK");
  ASSERT_TRUE(editor.Held());
  const auto before = Files();
  const Finished refused = Zorvan({"restore", "messages", "-g", "2"});
  EXPECT_EQ(refused.code, engine::kFileBusy);
  EXPECT_EQ(refused.err.rfind("zorvan: MESSAGES.PB is being edited by process ", 0), 0u) << refused.err;
  EXPECT_EQ(Files(), before);
  // What only reads goes on.
  EXPECT_EQ(Zorvan({"restore", "messages", "-g", "2", "--dry-run"}).code, kDone);
  EXPECT_EQ(Zorvan({"diff", "messages"}).code, kDifferent);
}

// Another program writes an area in place while restore writes its files: the
// restore replaces nothing, and the other program's area stands.
TEST_F(BackupCommands, ARestoreMeetingAnOutsideChangeWritesNothingOverIt) {
  // Saves the calls before the test replaces one and puts them back when the scope ends, even by
  // an exception; the table is shared by the whole process, and later tests would otherwise run
  // with the replaced flush.
  struct PutBack {
    platform::ReplacementCalls saved = platform::TheReplacementCalls();
    ~PutBack() { platform::TheReplacementCalls() = saved; }
  } putBack;
  // The function below captures nothing, so it can reach the flag only as a static. A static keeps
  // its value when the test is repeated, hence the reset.
  static bool written;
  written = false;
  platform::TheReplacementCalls().flush = [](int fd) {
    struct stat info;
    // Strikes once, at the first flush of a regular file. A directory can be flushed too and is
    // let through.
    if (!written && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      written = true;
      const int area = ::open("MESSAGES.PB", O_WRONLY);
      const char outside[] = "Outside";
      // Writes eight bytes, the word and its closing zero, at offset 502: two bytes into the
      // second record of 500.
      EXPECT_EQ(::pwrite(area, outside, sizeof outside, 500 + 2), static_cast<ssize_t>(sizeof outside));
      ::close(area);
    }
    return ::fsync(fd);
  };
  // The file expected at the end: the one the test began with, and the same eight bytes at the
  // same offset.
  Bytes outside = present;
  const char name[] = "Outside";
  std::copy(name, name + sizeof name, outside.begin() + 500 + 2);
  const Finished run = Zorvan({"restore", "messages", "-g", "2"});
  // Shows that the change really happened during the run, so the refusal below is the answer to
  // it.
  EXPECT_TRUE(written);
  EXPECT_EQ(run.code, kRefused);
  EXPECT_EQ(run.err, "zorvan: MESSAGES.PB was changed by another program meanwhile; nothing was written.\n");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), outside);
}

// Each command that writes the area file first makes the file as it found it the
// newest backup: a restore of that takes the command back, byte for byte.
TEST_F(BackupCommands, ARestoreTakesBackEveryCommandThatWrites) {
  fixtures::WriteBytes("LIST", {'n', 'a', 'm', 'e', '\n', 'R', 'e', 'n', 'a', 'm', 'e', 'd', '\n'});
  fixtures::WriteBytes("ECHO.NA", {'N', 'E', 'W', '\n'});
  for (const std::vector<std::string>& writer :
       {std::vector<std::string>{"import", "messages", "LIST"},
        std::vector<std::string>{"add-echoes", "ECHO.NA", "--path", "{TAG}"},
        std::vector<std::string>{"restore", "messages", "-g", "2"}}) {
    SCOPED_TRACE(writer[0]);
    const Bytes before = testing::ReadFileBytes("MESSAGES.PB");
    const Finished run = Zorvan(writer);
    ASSERT_EQ(run.code, kDone) << run.err;
    ASSERT_NE(testing::ReadFileBytes("MESSAGES.PB"), before);
    EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), before);
    EXPECT_EQ(Zorvan({"restore", "messages"}).code, kDone);
    EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  }
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// The file as it was becomes the newest backup without a copy of its bytes: the
// backup is that very file, its rights and owner with it. An area file with a name
// besides its own, through which a program could write it in place, is copied
// instead, so that no such write reaches the backup.
TEST_F(BackupCommands, TheFileAsItWasIsKeptAsItIsUnlessAnotherNameCanWriteIt) {
  ASSERT_EQ(chmod("MESSAGES.PB", 0640), 0);
  struct stat asItWas, backup;
  ASSERT_EQ(stat("MESSAGES.PB", &asItWas), 0);
  ASSERT_EQ(Zorvan({"restore", "messages", "-g", "1"}).code, kDone);
  ASSERT_EQ(stat("MESSAGES.ZRV", &backup), 0);
  EXPECT_EQ(backup.st_ino, asItWas.st_ino);
  EXPECT_EQ(backup.st_nlink, 1u);
  EXPECT_EQ(backup.st_mode & 0777, 0640u);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), present);

  ASSERT_EQ(link("MESSAGES.PB", "OTHER.PB"), 0);
  const Bytes restored = testing::ReadFileBytes("MESSAGES.PB");
  ASSERT_EQ(Zorvan({"restore", "messages", "-g", "1"}).code, kDone);
  fixtures::WriteBytes("OTHER.PB", {'x'});
  ASSERT_EQ(stat("MESSAGES.ZRV", &backup), 0);
  EXPECT_EQ(backup.st_nlink, 1u);
  EXPECT_EQ(backup.st_mode & 0777, 0640u);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), restored);
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// An area file the newest backup holds already (as an editor's start leaves it) is
// kept once: no generation moves, and the restored one stays where it was.
TEST_F(BackupCommands, AFileTheNewestBackupHoldsMovesNoGeneration) {
  fixtures::WriteBytes("MESSAGES.PB", generation[0]);
  const auto before = Files();
  const Finished restore = Zorvan({"-v", "restore", "messages", "-g", "2"});
  EXPECT_EQ(restore.code, kDone);
  EXPECT_EQ(restore.err,
            "zorvan: MESSAGES.PB restored from MESSAGES.ZR2: 4 areas differ; the areas as they were "
            "are MESSAGES.ZRV\n");
  auto after = Files();
  after.erase("MESSAGES.ZLK");
  auto expected = before;
  expected["MESSAGES.PB"] = generation[2];
  EXPECT_EQ(after, expected);
}

// A user who may read the BBS directory but not change it (a co-sysop, a web page
// listing the areas) compares, checks and exports, as root does; nothing there is
// made or locked.
TEST_F(BackupCommands, ReadingNeedsOnlyTheRightToRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(chmod(".", 0755), 0);
  for (const auto& [name, bytes] : Files()) ASSERT_EQ(chmod(name.c_str(), 0644), 0) << name;
  const auto before = Files();
  const struct {
    std::vector<std::string> args;
    int code;
  } readers[] = {
      {{"export", "messages"}, kDone},
      {{"export", "messages", "--format", "json"}, kDone},
      {{"diff", "messages", "-g", "1"}, kDifferent},
      {{"restore", "messages", "--dry-run"}, kDone},
      {{"check", "messages"}, Zorvan({"check", "messages"}).code.value_or(-1)},
      {{"export-echoes"}, kDone},
  };
  for (const auto& reader : readers) {
    EXPECT_EQ(testing::RunAsOtherUser([&] { return Zorvan(reader.args).code.value_or(-1); }),
              reader.code)
        << reader.args[0];
  }
  EXPECT_EQ(Files(), before);
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZLK"));
}

// A user who may write the area file of another owner keeps it as a backup of
// their own, with its rights, as the editors' start does: the file itself would keep
// its owner.
TEST_F(BackupCommands, AnotherOwnersFileIsKeptAsABackupOfOurOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(chmod(".", 0777), 0);
  ASSERT_EQ(chown("MESSAGES.PB", testing::kOtherUser + 1, testing::kOtherGroup), 0);
  ASSERT_EQ(chmod("MESSAGES.PB", 0660), 0);
  const auto restore = [] { return Zorvan({"restore", "messages", "-g", "1"}).code.value_or(-1); };
  EXPECT_EQ(testing::RunAsOtherUser(restore), kDone);
  struct stat backup;
  ASSERT_EQ(stat("MESSAGES.ZRV", &backup), 0);
  EXPECT_EQ(backup.st_uid, testing::kOtherUser);
  EXPECT_EQ(backup.st_mode & 07777, 0660u);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), present);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), generation[1]);
}

TEST_F(BackupCommands, AnAreaFileThatIsGoneIsMadeAgainAndNoBackupMoves) {
  fs::remove("MESSAGES.PB");
  const Finished restore = Zorvan({"-v", "restore", "messages", "-g", "1"});
  EXPECT_EQ(restore.code, kDone);
  // With no area file to compare, all six restored areas count as different. There is also nothing
  // to save as the newest backup, so the message names none and the generations stay in place.
  EXPECT_EQ(restore.err, "zorvan: MESSAGES.PB restored from MESSAGES.ZR1: 6 areas differ\n");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), generation[1]);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), generation[0]);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZR1"), generation[1]);
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZR3"));
}

// A small file system of its own (tmpfs) at a directory, for the life of the object.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::string at) : at_(std::move(at)) {
    fs::create_directory(at_);
    mounted_ = mount("zorvan-test", at_.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount(at_.c_str());
  }
  bool mounted() const { return mounted_; }
  // Leaves room for that many more pages than the files there take now.
  bool LeaveRoomFor(int pages) {
    struct statvfs info;
    if (statvfs(at_.c_str(), &info) != 0) return false;
    const auto used = info.f_blocks - info.f_bfree;
    const std::string size = "size=" + std::to_string((used + pages) * info.f_bsize);
    return mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT, size.c_str()) == 0;
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

// Without room for what the restore writes, it fails: the area file and every
// generation stay as they were, so that once room is made the same command restores
// the generation it was asked for. The file as it was becomes the newest backup by a
// second name, which takes no room; where no such name can be made, by a copy, which
// then needs room as the new content does.
TEST(FullDisk, AFailedRestoreLeavesEveryBackupWhereItWas) {
  const struct {
    const char* what;
    bool secondNames;
    int roomInPages;
  } cases[] = {
      {"no room for the new content", true, 1},
      {"room for the new content, none for the backup's copy", false, 3},
  };
  for (const auto& disk : cases) {
    SCOPED_TRACE(disk.what);
    struct PutBack {
      platform::ReplacementCalls saved = platform::TheReplacementCalls();
      ~PutBack() { platform::TheReplacementCalls() = saved; }
    } putBack;
    if (!disk.secondNames) platform::TheReplacementCalls().link = nullptr;
    testing::ScratchDirectory directory;
    SmallFileSystem small(directory.path() + "/full");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    fixtures::BbsContents bbs;
    bbs.messageAreas = Areas(16);  // 8,000 bytes: two pages
    fixtures::WriteBbsDirectory("full", bbs);
    std::vector<Bytes> generations;
    for (const char* name : {"Newest", "Older"}) {
      std::vector<MessageAreaFields> areas = Areas(16);
      areas[0].name = name;
      generations.push_back(fixtures::MessageAreas(areas));
    }
    fixtures::WriteBytes("full/MESSAGES.ZRV", generations[0]);
    fixtures::WriteBytes("full/MESSAGES.ZR1", generations[1]);
    const auto before = Files("full");
    ASSERT_TRUE(small.LeaveRoomFor(disk.roomInPages));

    const Finished failed = Zorvan({"-d", "full", "restore", "messages", "-g", "1"});
    fs::current_path(directory.path());
    EXPECT_NE(failed.code, kDone);
    EXPECT_NE(failed.err.find("zorvan: cannot write "), std::string::npos) << failed.err;
    auto after = Files("full");
    after.erase("MESSAGES.ZLK");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(testing::AnyScratchFileLeft("full"));

    ASSERT_TRUE(small.LeaveRoomFor(8));
    const Finished restored = Zorvan({"-v", "-d", "full", "restore", "messages", "-g", "1"});
    fs::current_path(directory.path());
    EXPECT_EQ(restored.code, kDone);
    EXPECT_EQ(restored.err,
              "zorvan: MESSAGES.PB restored from MESSAGES.ZR1 (now MESSAGES.ZR2): 1 area differs; "
              "the areas as they were are MESSAGES.ZRV\n");
    EXPECT_EQ(testing::ReadFileBytes("full/MESSAGES.PB"), generations[1]);
    EXPECT_EQ(testing::ReadFileBytes("full/MESSAGES.ZRV"), before.at("MESSAGES.PB"));
    EXPECT_EQ(testing::ReadFileBytes("full/MESSAGES.ZR1"), generations[0]);
    EXPECT_EQ(testing::ReadFileBytes("full/MESSAGES.ZR2"), generations[1]);
  }
}

TEST_F(BackupCommands, UsageTroubleAndNothingToDo) {
  fs::create_directory("elsewhere");
  fixtures::WriteBytes("elsewhere/OLD.PB", generation[0]);
  // The link leads to a good backup, so a refusal of generation 5 can only be due to its being a
  // link.
  fs::create_symlink("MESSAGES.ZR2", "MESSAGES.ZR5");
  const auto before = Files();
  const struct {
    std::vector<std::string> args;
    int code;
    // The beginning of the message; "zorvan: " is put before it where it is missing. If empty,
    // only the exit code is checked.
    std::string err;
  } cases[] = {
      {{"restore", "messages", "-g", "10"}, kWrongUsage, "--generation: Value 10 not in range"},
      {{"diff", "messages", "OLD.PB", "-g", "1"}, kWrongUsage, "--generation excludes file"},
      {{"diff", "messages", "--format", "csv"}, kWrongUsage, "--format: csv not in {text,json}"},
      {{"restore", "messages", "-g", "4"}, kRefused, "no backup MESSAGES.ZR4"},
      {{"restore", "messages", "-g", "5"}, kRefused, "no backup MESSAGES.ZR5"},  // a link
      {{"diff", "messages", "-g", "4"}, kTrouble, "no backup MESSAGES.ZR4"},
      {{"diff", "messages", "MISSING.PB"}, kTrouble, "cannot read MISSING.PB"},
      // The file is read where zorvan starts, the area file in the directory named.
      {{"-d", "..", "diff", "messages", "OLD.PB"}, kDifferent, ""},
      {{"-d", "nowhere", "diff", "messages"}, kTrouble, "zorvan: cannot enter nowhere"},
  };
  for (const auto& c : cases) {
    // OLD.PB lies in elsewhere and the area file one level up, so the run finds both only if it
    // takes each from its own directory.
    if (c.args[0] == "-d") fs::current_path("elsewhere");
    const Finished run = Zorvan(c.args);
    fs::current_path(directory.path());  // -d entered a directory
    EXPECT_EQ(run.code, c.code) << c.args[1] << " " << c.args.back();
    const std::string expected = c.err.empty() || c.err.starts_with("zorvan: ") ? c.err : "zorvan: " + c.err;
    EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
  }
  std::map<std::string, Bytes> after = Files();
  after.erase("MESSAGES.ZLK");  // the lock file, which stays as the editors leave it
  EXPECT_EQ(after, before);

  const Finished held = Zorvan({"restore", "messages", "-g", "0"});
  ASSERT_EQ(held.code, kDone);
  // With MESSAGES.ZR1 equal to the area file, restoring it has nothing to change: the command
  // succeeds, and the snapshot taken next must still hold, so no backup may move either.
  fixtures::WriteBytes("MESSAGES.ZR1", testing::ReadFileBytes("MESSAGES.PB"));
  const auto restored = Files();
  const Finished again = Zorvan({"-v", "restore", "messages", "-g", "1"});
  EXPECT_EQ(again.code, kDone);
  EXPECT_EQ(again.err, "zorvan: MESSAGES.PB already holds MESSAGES.ZR1; nothing written\n");
  EXPECT_EQ(Files(), restored);
}

}  // namespace
}  // namespace zorvan::shell
