#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "tests/support/program_stops.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shared_directory.h"

namespace zorvan::platform {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

TEST(RecordFile, CountsWholeRecordsOnly) {
  ScratchDirectory dir;
  WriteFileBytes("MESSAGES.PB", std::vector<std::uint8_t>(1250, 7));
  EXPECT_EQ(RecordFile::Open("MESSAGES.PB", 500).SizeInRecords(), 2);
}

TEST(RecordFile, WritesExactlyOneRecordsBytes) {
  ScratchDirectory dir;
  WriteFileBytes("A.DAT", std::vector<std::uint8_t>(30, 1));
  RecordFile file = RecordFile::Open("A.DAT", 10);
  std::vector<std::uint8_t> record(10, 9);
  file.Write(1, record);
  file.Close();
  std::vector<std::uint8_t> expected(30, 1);
  std::fill(expected.begin() + 10, expected.begin() + 20, 9);
  EXPECT_EQ(ReadFileBytes("A.DAT"), expected);
}

// More pieces than one gathered call takes, of every size, some empty: the file gets
// them one behind the other from the record given.
TEST(RecordFile, WritesPiecesInTheirOrder) {
  ScratchDirectory dir;
  WriteFileBytes("A.DAT", std::vector<std::uint8_t>(10, 0xAA));
  std::vector<std::uint8_t> source(3000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::span<const std::uint8_t>> pieces;
  std::vector<std::uint8_t> expected(10, 0xAA);
  for (std::size_t i = 0; i < 2500; ++i) {
    const std::size_t from = (i * 389) % 2990;
    const auto piece = std::span(source).subspan(from, i % 4);
    pieces.push_back(piece);
    expected.insert(expected.end(), piece.begin(), piece.end());
  }
  RecordFile file = RecordFile::Open("A.DAT", 5);
  file.WritePieces(2, pieces);
  file.Close();
  EXPECT_EQ(ReadFileBytes("A.DAT"), expected);
}

// Writes of several megabytes go out in calls of a bounded size: pieces larger than a
// call, pieces that end inside one, and one whole buffer, all land byte for byte.
TEST(RecordFile, LargeWritesLandWholeAcrossTheirCalls) {
  ScratchDirectory dir;
  std::vector<std::uint8_t> source(3 << 20);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i % 251);
  const std::span<const std::uint8_t> all(source);
  const std::vector<std::span<const std::uint8_t>> pieces = {
      all.subspan(5, 700 << 10), all.subspan(1, 1), all.subspan(100, (1 << 20) + 3),
      all.subspan(7, 300 << 10), all.subspan(0, 0), all.subspan(11, (1200 << 10) + 1)};
  std::vector<std::uint8_t> expected;
  for (const auto& piece : pieces) expected.insert(expected.end(), piece.begin(), piece.end());
  WriteFileBytes("A.DAT", {});
  RecordFile file = RecordFile::Open("A.DAT", 1);
  file.WritePieces(0, pieces);
  file.Write(static_cast<std::int64_t>(expected.size()), all);
  file.Close();
  expected.insert(expected.end(), source.begin(), source.end());
  EXPECT_EQ(ReadFileBytes("A.DAT"), expected);
}

TEST(RecordFile, FailuresStopWithErrnoOrShortReadCode) {
  ScratchDirectory dir;
  try {
    RecordFile::Open("MISSING.PB", 500);
    FAIL();
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, ENOENT);
    EXPECT_EQ(stop.message, "Runtime error 2 at open MISSING.PB (No such file or directory).");
  }
  WriteFileBytes("A.DAT", std::vector<std::uint8_t>(15, 1));
  RecordFile file = RecordFile::Open("A.DAT", 10);
  std::vector<std::uint8_t> record(10);
  try {
    file.Read(1, record);
    FAIL();
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, kShortRead);
  }
  // A write that fails before anything was written stops with the call's errno.
  RecordFile readOnly = RecordFile::OpenForReading("A.DAT", 10);
  try {
    readOnly.Write(0, record);
    FAIL();
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, EBADF);
    EXPECT_EQ(stop.message, "Runtime error 9 at write A.DAT record 0 (Bad file descriptor).");
  }
}

// A FIFO in place of a data file would make the open wait for a writer for ever, a
// device would be read as records: both stop at once, for reading and writing alike.
TEST(RecordFile, OnlyARegularFileOpens) {
  ScratchDirectory dir;
  ASSERT_EQ(mkfifo("MGROUPS.PB", 0600), 0);
  std::filesystem::create_directory("FGROUPS.PB");
  std::filesystem::create_symlink("/dev/zero", "AKA.PRO");
  const std::vector<std::pair<std::string, int>> cases = {
      {"MGROUPS.PB", EINVAL}, {"FGROUPS.PB", EISDIR}, {"AKA.PRO", EINVAL}};
  for (const auto& [name, code] : cases) {
    for (bool forWriting : {false, true}) {
      try {
        forWriting ? RecordFile::Open(name, 100) : RecordFile::OpenForReading(name, 100);
        ADD_FAILURE() << name << " opened";
      } catch (const ProgramExit& stop) {
        EXPECT_EQ(stop.code, code) << name;
        EXPECT_EQ(stop.message, "Runtime error " + std::to_string(code) + " at open " + name + " (" + std::strerror(code) + ").");
      }
    }
  }
}

// A link is followed when we ourselves made it or its owner owns what it leads to;
// any other stops every open, reading or writing, naming the link, also as the
// second link of a chain, and also when what it leads to is still to be made.
TEST(FileNames, ALinkIsFollowedOnlyWhenItsOwnerCouldWriteWhatItLeadsTo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links other owners";
  ScratchDirectory dir;
  std::filesystem::create_directory("private");
  WriteFileBytes("private/SECRET", {'s', 'e', 'c', 'r', 'e', 't'});
  WriteFileBytes("THEIRS", {'t', 'h', 'e', 'i', 'r', 's'});
  ASSERT_EQ(chown(".", testing::kOtherUser, testing::kOtherGroup), 0);
  ASSERT_EQ(chown("THEIRS", testing::kOtherUser, testing::kOtherGroup), 0);
  const uid_t other = testing::kOtherUser;
  struct Case {
    const char* link;
    const char* target;
    uid_t owner;
    const char* followedTo;  // nullptr: refused with the message
    const char* refusal = "";
  };
  const Case cases[] = {
      {"OURS.PB", "private/SECRET", 0, "private/SECRET"},
      {"OWNERS.PB", "THEIRS", other, "THEIRS"},
      {"PLANTED.PB", "private/SECRET", other, nullptr,
       "cannot follow link PLANTED.PB: owned by UID 4321, points to a file of UID 0"},
      {"CHAIN.PB", "PLANTED.PB", 0, nullptr,
       "cannot follow link PLANTED.PB: owned by UID 4321, points to a file of UID 0"},
      {"MISSING.PB", "private/NEW", other, nullptr,
       "cannot follow link MISSING.PB: owned by UID 4321, points to a directory of UID 0"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(symlink(c.target, c.link), 0);
    ASSERT_EQ(lchown(c.link, c.owner, testing::kOtherGroup), 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    if (c.followedTo) {
      EXPECT_EQ(RealFileName(c.link), c.followedTo);
      EXPECT_EQ(RecordFile::OpenForReading(c.link, 1).SizeInRecords(), 6);
      continue;
    }
    for (const auto& open : std::initializer_list<std::function<void()>>{
             [&] { RealFileName(c.link); }, [&] { RecordFile::OpenForReading(c.link, 1); },
             [&] { RecordFile::Open(c.link, 1); }}) {
      try {
        open();
        ADD_FAILURE() << "followed";
      } catch (const ProgramExit& stop) {
        EXPECT_EQ(stop.code, 1);
        EXPECT_EQ(stop.message, c.refusal);
      }
    }
  }
  EXPECT_EQ(ReadFileBytes("private/SECRET").size(), 6u);
  EXPECT_FALSE(testing::PathExists("private/NEW"));
}

// A relative target counts from the directory of the link that holds it, wherever we
// are: a chain through a link in another directory ends at that directory's file.
TEST(FileNames, ARelativeLinkTargetCountsFromTheLinksDirectory) {
  ScratchDirectory dir;
  std::filesystem::create_directories("bbs/data");
  WriteFileBytes("bbs/data/MESSAGES.PB", {'a', 'r', 'e', 'a'});
  WriteFileBytes("MESSAGES.PB", {});  // what the target would name from here
  ASSERT_EQ(symlink("MESSAGES.PB", "bbs/data/LINK.PB"), 0);
  ASSERT_EQ(symlink("bbs/data/LINK.PB", "AREAS.PB"), 0);
  EXPECT_EQ(RealFileName("AREAS.PB"), "bbs/data/MESSAGES.PB");
  EXPECT_EQ(RecordFile::OpenForReading("AREAS.PB", 1).SizeInRecords(), 4);
}

// A file-size limit is a short write wherever it falls, also where a call starts right
// at it and so fails before it moved a byte.
TEST(RecordFile, AWriteAtTheFileSizeLimitIsAShortWrite) {
  ScratchDirectory dir;
  WriteFileBytes("AREAS.DAT", {});
  RecordFile file = RecordFile::Open("AREAS.DAT", 100);
  const std::vector<std::uint8_t> record(100, 'x');
  const testing::FileSizeLimit limit(300);
  for (std::int64_t index : {0, 1, 2}) file.Write(index, record);
  EXPECT_EQ(testing::StopCodeOf([&] { file.Write(3, record); }), kShortWrite) << "at the limit";
  EXPECT_EQ(testing::StopCodeOf([&] { file.Write(2, std::vector<std::uint8_t>(200, 'y')); }),
            kShortWrite)
      << "across it";
}

TEST(FileNames, ResolveIgnoringCaseWithExactMatchFirst) {
  ScratchDirectory dir;
  WriteFileBytes("aka.pro", {});
  EXPECT_EQ(ResolveFileName("AKA.PRO"), "aka.pro");
  EXPECT_TRUE(FileExists("AKA.PRO"));
  WriteFileBytes("AKA.PRO", {});
  EXPECT_EQ(ResolveFileName("AKA.PRO"), "AKA.PRO");
  EXPECT_EQ(ResolveFileName("NEW.TMP"), "NEW.TMP");
  EXPECT_FALSE(FileExists("NEW.TMP"));
}

// A directory read that fails part-way (EOVERFLOW for an inode number too large for
// the caller, EIO on a network disk) is an error with its code, never the end of the
// directory: the name looked for, or a scratch file to sweep, may lie behind it.
// The names looked for are in no entry, so each read goes on to the failure.
TEST(FileNames, ADirectoryReadThatFailsIsAnErrorNotTheEndOfTheDirectory) {
  ScratchDirectory dir;
  WriteFileBytes("aka.pro", {});
  ::mkdir("sub", 0700);
  const DirectoryCalls saved = TheDirectoryCalls();
  static int entriesBeforeFailure;
  TheDirectoryCalls().read = [](DIR* directory) -> dirent* {
    if (entriesBeforeFailure-- > 0) return ::readdir(directory);
    errno = EOVERFLOW;
    return nullptr;
  };
  const std::function<void()> reads[] = {
      [] { ResolveFileName("NEW.TMP"); },
      [] { FileExists("NEW.TMP"); },
      [] { ReplacementFile("REPORT.LST", LinkRule::kReplaceTheLink); },
      [] { ReplacementFile("sub/REPORT.LST", LinkRule::kReplaceTheLink); }};
  const std::string places[] = {"current directory", "current directory", "current directory",
                                "directory sub/"};
  for (int failsAfter : {0, 2}) {
    for (std::size_t i = 0; i < std::size(reads); ++i) {
      SCOPED_TRACE(std::to_string(failsAfter) + " entries, read " + std::to_string(i));
      entriesBeforeFailure = failsAfter;
      try {
        reads[i]();
        ADD_FAILURE() << "taken for the end of the directory";
      } catch (const ProgramExit& stop) {
        EXPECT_EQ(stop.code, EOVERFLOW);
        EXPECT_EQ(stop.message, "Runtime error 75 at read " + places[i] + " (" + std::strerror(EOVERFLOW) + ").");
      }
    }
  }
  TheDirectoryCalls() = saved;
  EXPECT_EQ(ResolveFileName("AKA.PRO"), "aka.pro");
}

}  // namespace
}  // namespace zorvan::platform
