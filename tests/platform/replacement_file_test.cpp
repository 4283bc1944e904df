#include "platform/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_stop.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shared_directory.h"

namespace zorvan::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

void Replace(const std::string& target, LinkRule rule, const Bytes& content) {
  ReplacementFile file(target, rule);
  file.Append(content);
  file.Commit();
}

// Records the calls Commit makes, in order, and passes them on.
class WatchedCalls {
 public:
  explicit WatchedCalls(std::vector<std::string>& seen) {
    original = TheReplacementCalls();
    seenCalls = &seen;
    TheReplacementCalls().flush = [](int fd) {
      struct stat info;
      fstat(fd, &info);
      seenCalls->push_back(S_ISDIR(info.st_mode) ? "flush directory" : "flush file");
      return original.flush(fd);
    };
    TheReplacementCalls().rename = [](const char* from, const char* to) {
      seenCalls->push_back("rename");
      return original.rename(from, to);
    };
  }
  ~WatchedCalls() { TheReplacementCalls() = original; }

 private:
  static inline ReplacementCalls original{};
  static inline std::vector<std::string>* seenCalls = nullptr;
};

TEST(ReplacementFile, FlushesTheFileBeforeTheRenameAndTheDirectoryAfter) {
  testing::ScratchDirectory directory;
  WriteFileBytes("MESSAGES.PB", {1, 2, 3});
  std::vector<std::string> seen;
  {
    WatchedCalls watch(seen);
    Replace("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo, {4, 5});
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"flush file", "rename", "flush directory"}));
  EXPECT_EQ(ReadFileBytes("MESSAGES.PB"), (Bytes{4, 5}));
}

// The hash taken as the bytes go out is the hash of the file they make, whether they
// come as one large append (written in several calls), as gathered small pieces or
// as pieces large enough to be written where they lie.
TEST(ReplacementFile, HashesWhatItAppendsAsTheFileHoldsIt) {
  testing::ScratchDirectory directory;
  Bytes large(3 << 19);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const std::span<const std::uint8_t> all(large);
  const std::span<const std::uint8_t> pieces[] = {all.subspan(5, 3), all.subspan(100, 200 << 10),
                                                   all.subspan(9, 17), all.subspan(1 << 20)};
  ContentHash hash;
  {
    ReplacementFile file("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo);
    file.HashWhatIsAppended(hash);
    file.Append(large);
    file.AppendPieces(pieces);
    file.Append(std::string_view("tail"));
    file.Commit();
  }
  ContentHash ofFile;
  ofFile.Add(ReadFileBytes("MESSAGES.PB"));
  EXPECT_EQ(hash.Value(), ofFile.Value());
}

// Bytes the old file holds are shared with it where the file system can (their
// blocks cloned) and written where it cannot; either way the new file holds them,
// wherever they fall against the blocks, up to the old file's end.
TEST(ReplacementFile, AppendsSharedBytesAsTheOldFileHoldsThemOnAnyFileSystem) {
  testing::ScratchDirectory directory;
  Bytes old(5 * 4096 + 100);
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 13 + i / 4096);
  WriteFileBytes("OLD.PB", old);
  const int source = ::open("OLD.PB", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(source, 0);
  const std::span<const std::uint8_t> all(old);
  struct Case {
    std::size_t lead, from, length;  // written first; then the shared bytes of old
  } cases[] = {{0, 0, 3 * 4096}, {0, 4096, old.size() - 4096}, {10, 4096 + 10, 2 * 4096},
               {7, 0, old.size()}, {0, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lead) + " " + std::to_string(c.from) + " " + std::to_string(c.length));
    ContentHash hash;
    {
      ReplacementFile file("NEW.PB", LinkRule::kReplaceTheLink);
      file.HashWhatIsAppended(hash);
      file.Append(all.first(c.lead));
      file.AppendShared(all.subspan(c.from, c.length), source, static_cast<std::int64_t>(c.from));
      file.Append(std::string_view("end"));
      file.Commit();
      if (file.hashHoldsAll()) {
        ContentHash ofFile;
        ofFile.Add(ReadFileBytes("NEW.PB"));
        EXPECT_EQ(hash.Value(), ofFile.Value());
      }
    }
    Bytes expected(old.begin(), old.begin() + static_cast<long>(c.lead));
    expected.insert(expected.end(), old.begin() + static_cast<long>(c.from),
                    old.begin() + static_cast<long>(c.from + c.length));
    expected.insert(expected.end(), {'e', 'n', 'd'});
    EXPECT_EQ(ReadFileBytes("NEW.PB"), expected);
  }
  ::close(source);
}

// A file system that cannot flush a directory says EINVAL, and the new file stands;
// any other failure of the directory flush (EIO: the rename may not last) stops.
TEST(ReplacementFile, OnlyADirectoryFlushTheFileSystemCannotDoIsPassedOver) {
  testing::ScratchDirectory directory;
  struct Restore {
    ReplacementCalls saved = TheReplacementCalls();
    ~Restore() { TheReplacementCalls() = saved; }
  } restore;
  static int directoryError = 0;
  TheReplacementCalls().flush = [](int fd) {
    struct stat info;
    fstat(fd, &info);
    if (!S_ISDIR(info.st_mode)) return ::fsync(fd);
    errno = directoryError;
    return -1;
  };
  for (const int error : {EINVAL, EIO}) {
    SCOPED_TRACE(error);
    directoryError = error;
    WriteFileBytes("MESSAGES.PB", {1});
    std::optional<int> stopCode;
    try {
      Replace("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo, {2});
    } catch (const ProgramExit& stop) {
      stopCode = stop.code;
    }
    EXPECT_EQ(stopCode, error == EIO ? std::optional(EIO) : std::nullopt);
    EXPECT_EQ(ReadFileBytes("MESSAGES.PB"), Bytes{2}) << "renamed before the flush";
  }
}

// A Flush before Commit leaves Commit nothing to flush, unless more was written since;
// the permission bits are the target's either way.
TEST(ReplacementFile, CommitFlushesOnlyWhatAFlushBeforeItLeft) {
  testing::ScratchDirectory directory;
  for (const bool moreAfterFlush : {false, true}) {
    SCOPED_TRACE(moreAfterFlush);
    WriteFileBytes("MESSAGES.PB", {1, 2, 3});
    chmod("MESSAGES.PB", 0640);
    std::vector<std::string> seen;
    {
      WatchedCalls watch(seen);
      ReplacementFile file("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo);
      file.Append(Bytes{4});
      file.Flush();
      if (moreAfterFlush) file.Append(Bytes{5});
      file.Commit();
    }
    std::vector<std::string> expected = {"flush file", "rename", "flush directory"};
    if (moreAfterFlush) expected.insert(expected.begin(), "flush file");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ReadFileBytes("MESSAGES.PB"), (moreAfterFlush ? Bytes{4, 5} : Bytes{4}));
    struct stat info;
    stat("MESSAGES.PB", &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
  }
}

// A link in place of an area file is the sysop's configuration and leads the write;
// a link in place of one of our own files is replaced and leads nowhere.
TEST(ReplacementFile, FollowsALinkOnlyWhereTheRuleSaysSo) {
  testing::ScratchDirectory directory;
  fs::create_directory("config");
  WriteFileBytes("config/MESSAGES.PB", {1});
  fs::create_symlink("config/MESSAGES.PB", "MESSAGES.PB");
  WriteFileBytes("victim", {9, 9});
  fs::create_symlink("victim", "MESSAGES.ZRV");

  Replace("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo, {2});
  Replace("MESSAGES.ZRV", LinkRule::kReplaceTheLink, {3});

  EXPECT_TRUE(fs::is_symlink("MESSAGES.PB"));
  EXPECT_EQ(ReadFileBytes("config/MESSAGES.PB"), (Bytes{2}));
  EXPECT_FALSE(fs::is_symlink("MESSAGES.ZRV"));
  EXPECT_EQ(ReadFileBytes("MESSAGES.ZRV"), (Bytes{3}));
  EXPECT_EQ(ReadFileBytes("victim"), (Bytes{9, 9}));
  EXPECT_FALSE(testing::AnyScratchFileLeft());
  EXPECT_FALSE(testing::AnyScratchFileLeft("config"));
}

// Another process puts links to a victim under every scratch name it can guess, again
// and again, while the file is replaced: not one byte may reach the victim.
TEST(ReplacementFile, ALinkRaceOnTheScratchNamesNeverReachesTheVictim) {
  testing::ScratchDirectory directory;
  WriteFileBytes("victim", {7, 7, 7});
  WriteFileBytes("MESSAGES.PB", {0});
  std::vector<std::string> guesses = {"ZORKAL.TMP"};
  for (int attempt = 0; attempt < 3; ++attempt) guesses.push_back(ScratchFileName("", attempt));
  std::atomic<bool> done = false;
  std::thread attacker([&] {
    while (!done) {
      for (const std::string& name : guesses) symlink("victim", name.c_str());
    }
  });
  for (std::uint8_t round = 1; round <= 200; ++round) {
    Replace("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo, Bytes(600, round));
  }
  done = true;
  attacker.join();
  EXPECT_EQ(ReadFileBytes("victim"), (Bytes{7, 7, 7}));
  EXPECT_FALSE(fs::is_symlink("MESSAGES.PB"));
  EXPECT_EQ(ReadFileBytes("MESSAGES.PB"), Bytes(600, 200));
}

// Names that look like scratch files in part are another program's: they stay, and
// reading them stops nothing.
TEST(ReplacementFile, NamesThatOnlyLookLikeScratchFilesStay) {
  for (const std::string name : {"ZORKAL.TMP", "ZORKAL..TMP", "ZORKAL.1.TMP", "ZORKAL.-1.TMP"}) {
    SCOPED_TRACE(name);
    testing::ScratchDirectory directory;
    WriteFileBytes("MESSAGES.PB", {0});
    WriteFileBytes(name, {1});
    Replace("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo, Bytes(3, 2));
    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(ReadFileBytes("MESSAGES.PB"), Bytes(3, 2));
  }
}

// What a killed run left is cleared; what a live process is writing is not touched.
TEST(ReplacementFile, RemovesOnlyScratchFilesNoLiveProcessHolds) {
  testing::ScratchDirectory directory;
  WriteFileBytes("FILECFG.PRO", {1});
  const std::string leftover = testing::LeftScratchFileName();
  const std::string inUse = "ZORKAL." + std::to_string(getppid()) + "-0.TMP";
  const std::string ownLocked = ScratchFileName("", 0);
  // Names not of the pattern are no scratch files of ours, however close.
  const std::vector<std::string> others = {"ZORKAL.TMP", "ZORKAL.-0.TMP", "ZORKAL.12x-0.TMP",
                                           "ZORKAL.1-.TMP"};
  for (const std::string& name : {leftover, inUse, ownLocked}) WriteFileBytes(name, {5});
  for (const std::string& name : others) WriteFileBytes(name, {6});
  // The lock a nested scratch file of this very process would hold.
  const int held = open(ownLocked.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  testing::WriteOpenWatch watch;
  Replace("FILECFG.PRO", LinkRule::kReplaceWhatItLeadsTo, {2});
  close(held);
  // Its lock was asked for on a file open for writing, as a network file system needs.
  EXPECT_TRUE(watch.ClosedAfterWriting().contains(ownLocked));

  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(inUse));
  EXPECT_EQ(ReadFileBytes(ownLocked), (Bytes{5}));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_EQ(ReadFileBytes("FILECFG.PRO"), (Bytes{2}));
}

// The scratch file of another user, which we may not open for writing, is judged by
// its lock like any other: a network file system's process ids tell nothing here.
TEST(ReplacementFile, AnotherUsersScratchFileIsRemovedOnlyWhenNobodyHoldsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  testing::ScratchDirectory directory;
  chmod(".", 0777);
  const std::string locked = "ZORKAL." + std::to_string(testing::DeadProcessId()) + "-0.TMP";
  const std::string leftover = "ZORKAL." + std::to_string(testing::DeadProcessId()) + "-1.TMP";
  for (const std::string& name : {locked, leftover}) {
    WriteFileBytes(name, {5});
    chmod(name.c_str(), 0644);
  }
  const int held = open(locked.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  EXPECT_EQ(testing::RunAsOtherUser([] {
              Replace("FILECFG.LST", LinkRule::kReplaceTheLink, {2});
              return 0;
            }),
            0);
  close(held);
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(ReadFileBytes("FILECFG.LST"), (Bytes{2}));
}

// "ZORKAL.TMP" begins and ends like our scratch names, the two overlapping: it is
// none of them, and nothing of it is read as a process id.
TEST(ReplacementFile, LeavesAFileNamedZorkalTmpAlone) {
  testing::ScratchDirectory directory;
  WriteFileBytes("ZORKAL.TMP", {5});
  Replace("FILECFG.PRO", LinkRule::kReplaceTheLink, {2});
  EXPECT_EQ(ReadFileBytes("ZORKAL.TMP"), (Bytes{5}));
  EXPECT_EQ(ReadFileBytes("FILECFG.PRO"), (Bytes{2}));
}

TEST(ReplacementFile, KeepsPermissionsAndAsRootOwnerAndGroup) {
  testing::ScratchDirectory directory;
  WriteFileBytes("MESSAGES.PB", {1});
  chmod("MESSAGES.PB", 0640);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("MESSAGES.PB", 1234, 5678), 0);
  }
  Replace("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo, {2});
  struct stat info;
  ASSERT_EQ(stat("MESSAGES.PB", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
  }
  // A new file takes its mode from the umask.
  const mode_t old = umask(027);
  Replace("NEW.LST", LinkRule::kReplaceTheLink, {3});
  umask(old);
  ASSERT_EQ(stat("NEW.LST", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A user polling the directory finds the scratch file from the moment it is made:
// it never lets anyone read more than the target lets read, whatever the umask, and
// a file without a target to take after stays private until it is whole.
TEST(ReplacementFile, TheScratchFileIsNoMoreOpenThanItsTargetWhileItIsWritten) {
  testing::ScratchDirectory directory;
  WriteFileBytes("MESSAGES.PB", {1});
  chmod("MESSAGES.PB", 0640);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("MESSAGES.PB", 1234, 5678), 0);
  }
  const mode_t old = umask(0);
  struct stat info;
  {
    ReplacementFile file("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo);
    ASSERT_EQ(stat(file.scratchName().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
      EXPECT_EQ(info.st_uid, 1234u);
      EXPECT_EQ(info.st_gid, 5678u);
    }
  }
  {
    ReplacementFile file("NEW.LST", LinkRule::kReplaceTheLink);
    file.Append(Bytes(100, 7));
    ASSERT_EQ(stat(file.scratchName().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    file.Commit();
  }
  umask(old);
  ASSERT_EQ(stat("NEW.LST", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
}

// The old file under the target's name stays open until it is released, while the
// replacement is in place; only a regular file is held.
TEST(ReplacementFile, CommitHoldsTheOldFileUntilItIsReleased) {
  testing::ScratchDirectory directory;
  struct Case {
    std::string what;
    std::function<void()> plant;
    std::size_t held;
  };
  const std::vector<Case> cases = {
      {"a file", [] { WriteFileBytes("OLD.DAT", {1, 2, 3}); }, 1},
      {"no file", [] {}, 0},
      {"a link", [] { fs::create_symlink("ELSEWHERE", "OLD.DAT"); }, 0},
      {"a fifo", [] { mkfifo("OLD.DAT", 0600); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("OLD.DAT");
    c.plant();
    RetiredFiles retired;
    ReplacementFile file("OLD.DAT", LinkRule::kReplaceTheLink);
    file.Append(Bytes{9});
    file.Commit(&retired);
    EXPECT_EQ(retired.held(), c.held);
    EXPECT_EQ(testing::HeldRemovedFiles("OLD.DAT"), static_cast<int>(c.held));
    EXPECT_EQ(ReadFileBytes("OLD.DAT"), Bytes{9});
    retired.ReleaseAll();
    EXPECT_EQ(testing::HeldRemovedFiles("OLD.DAT"), 0);
  }
}

TEST(ReplacementFile, AFileNotCommittedLeavesTheTargetAndNoScratchFile) {
  testing::ScratchDirectory directory;
  WriteFileBytes("MESSAGES.PB", {1, 2});
  {
    ReplacementFile file("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo);
    file.Append(Bytes{3});
    EXPECT_TRUE(fs::exists(file.scratchName()));
  }
  EXPECT_EQ(ReadFileBytes("MESSAGES.PB"), (Bytes{1, 2}));
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// A sysop knows the file being replaced, not the scratch file: every failure on the
// way names the target, with the reason.
TEST(ReplacementFile, AFailureNamesTheFileBeingReplaced) {
  testing::ScratchDirectory directory;
  struct Restore {
    ReplacementCalls saved = TheReplacementCalls();
    ~Restore() { TheReplacementCalls() = saved; }
  } restore;
  struct FailureCase {
    const char* what;
    std::function<void()> prepare;
    std::string message;
  };
  const std::vector<FailureCase> cases = {
      {"a short write",
       [] {
         TheReplacementCalls().write = [](int, const void*, std::size_t, off_t) -> ssize_t {
           return 0;
         };
       },
       "Runtime error 101 at write MESSAGES.PB (short write, the disk may be full)."},
      {"a failed flush",
       [] {
         TheReplacementCalls().flush = [](int) {
           errno = EIO;
           return -1;
         };
       },
       "Runtime error 5 at write MESSAGES.PB (Input/output error)."},
      {"every scratch name taken",
       [] {
         for (int attempt = 0; attempt < kScratchFileAttempts; ++attempt) {
           fs::create_directory(ScratchFileName("", attempt));
         }
       },
       "Runtime error 17 at create a new file beside MESSAGES.PB (File exists)."},
  };
  WriteFileBytes("MESSAGES.PB", {1});
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    std::string message;
    try {
      Replace("MESSAGES.PB", LinkRule::kReplaceWhatItLeadsTo, {2});
    } catch (const ProgramExit& stop) {
      message = stop.message;
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(ReadFileBytes("MESSAGES.PB"), Bytes{1});
    TheReplacementCalls() = restore.saved;
  }
}

}  // namespace
}  // namespace zorvan::platform
