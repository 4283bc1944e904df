#include "model/area_file.h"
#include "model/area_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <algorithm>
#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "platform/error_stop.h"
#include "platform/memory_console.h"
#include "platform/replacement_file.h"
#include "tests/support/scratch_directory.h"
#include "toolkit/screen.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }

class AreaFileTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory directory;
};

TEST_F(AreaFileTest, CountsOnlyWholeRecords) {
  const std::vector<std::pair<std::size_t, int>> cases = {{0, -1}, {499, -1}, {500, 0},
                                                          {1250, 1}, {1500, 2}};
  for (auto [bytes, last] : cases) {
    testing::WriteFileBytes("MESSAGES.PB", std::vector<std::uint8_t>(bytes, 0x41));
    EXPECT_EQ(LastAreaIndex(Messages()), last) << bytes << " bytes";
  }
}

TEST_F(AreaFileTest, WritingTheCurrentAreaReplacesExactlyItsRecord) {
  auto bytes = fixtures::MessageAreas(fixtures::NumberedMessageAreas(3));
  bytes.resize(bytes.size() + 7, 0x5A);  // an incomplete last record stays as it is
  testing::WriteFileBytes("MESSAGES.PB", bytes);
  Editor editor(Messages());
  editor.cursorIndex = 1;
  ASSERT_FALSE(ReadCurrentArea(editor));
  EXPECT_TRUE(std::equal(editor.current.begin(), editor.current.end(), bytes.begin() + 500));
  std::fill(editor.current.begin(), editor.current.end(), std::uint8_t{0xC3});
  ASSERT_FALSE(WriteCurrentArea(editor));
  std::fill(bytes.begin() + 500, bytes.begin() + 1000, std::uint8_t{0xC3});
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), bytes);
}

TEST_F(AreaFileTest, ReadingBehindTheLastAreaStopsWithAShortRead) {
  testing::WriteFileBytes("MESSAGES.PB", fixtures::MessageAreas(fixtures::NumberedMessageAreas(2)));
  Editor editor(Messages());
  editor.cursorIndex = 2;
  try {
    (void)ReadCurrentArea(editor);
    FAIL() << "no stop";
  } catch (const platform::ProgramExit& stop) {
    EXPECT_EQ(stop.code, platform::kShortRead);
    EXPECT_EQ(stop.message.rfind("Runtime error 100 at ", 0), 0u) << stop.message;
  }
}

TEST_F(AreaFileTest, ReadAreasReadsARunOfRecords) {
  const auto bytes = fixtures::MessageAreas(fixtures::NumberedMessageAreas(4));
  testing::WriteFileBytes("MESSAGES.PB", bytes);
  const Editor editor(Messages());
  const std::optional<AreaBytes> middle = ReadKnownAreas(editor, 1, 2);
  ASSERT_TRUE(middle);
  EXPECT_TRUE(std::equal(middle->begin(), middle->end(), bytes.begin() + 500, bytes.begin() + 1500));
  EXPECT_EQ(ReadKnownAreas(editor, 4, 0), AreaBytes{});
  EXPECT_EQ(ReadAllAreas(Messages()), bytes);
}

class BackupTest : public AreaFileTest {
 protected:
  void SetUp() override { toolkit::AttachConsole(console); }

  // One start of the editor as far as the backup goes, on an area file of one area.
  void StartOn(const std::string& name) {
    testing::WriteFileBytes("MESSAGES.PB", Version(name));
    Editor editor(Messages());
    ASSERT_FALSE(BackUpAreaFile(editor));
    EXPECT_EQ(toolkit::ScreenStackDepth(), 0);
  }

  static AreaBytes Version(const std::string& name) {
    return fixtures::MessageAreas({{.name = name}});
  }

  // What every generation holds, newest first; "" for one that is missing.
  static std::vector<std::string> Generations() {
    std::vector<std::string> names;
    for (int generation = 0; generation <= kBackupGenerations; ++generation) {
      const std::string file = BackupFileName(Messages(), generation);
      names.push_back(testing::PathExists(file) ? NameIn(testing::ReadFileBytes(file)) : "");
    }
    return names;
  }

  static std::string NameIn(const AreaBytes& record) {
    return reinterpret_cast<const char*>(record.data() + Messages().name->offset);
  }

  platform::MemoryConsole console;
};

TEST_F(BackupTest, EachChangedStartMovesTheOlderBackupsOneGenerationDown) {
  StartOn("first");
  StartOn("second");
  StartOn("third");
  std::vector<std::string> expected(kBackupGenerations + 1, "");
  expected[0] = "third", expected[1] = "second", expected[2] = "first";
  EXPECT_EQ(Generations(), expected);
  EXPECT_EQ(BackupFileName(Messages(), 2), "MESSAGES.ZR2");

  StartOn("third");  // nothing changed since: nothing moves
  EXPECT_EQ(Generations(), expected);
}

// A file of several megabytes is compared in pieces: a change in the first, a
// middle or the last piece, or in an area across two pieces, makes a new generation;
// the same content makes none.
TEST_F(BackupTest, AChangeAnywhereInALargeFileMakesANewGeneration) {
  AreaBytes areas = fixtures::MessageAreas(fixtures::NumberedMessageAreas(5000));
  testing::WriteFileBytes("MESSAGES.PB", areas);
  // Each start is an editor of its own, which knows the file only from its backup on.
  const auto start = [] {
    Editor editor(Messages());
    ASSERT_FALSE(BackUpAreaFile(editor));
  };
  start();
  int generations = 1;
  for (const std::size_t changed : {std::size_t{0}, std::size_t{1} << 20, std::size_t{2} << 20,
                                    areas.size() - 1}) {
    SCOPED_TRACE(changed);
    areas[changed] ^= 0x55;
    testing::WriteFileBytes("MESSAGES.PB", areas);
    start();
    EXPECT_EQ(testing::ReadFileBytes(BackupFileName(Messages(), 0)), areas);
    EXPECT_TRUE(testing::PathExists(BackupFileName(Messages(), generations++)));
    EXPECT_FALSE(testing::PathExists(BackupFileName(Messages(), generations)));
  }
  start();
  EXPECT_FALSE(testing::PathExists(BackupFileName(Messages(), generations)));
}

TEST_F(BackupTest, TenGenerationsAreKeptAndTheOldestFallsAway) {
  for (int start = 1; start <= 12; ++start) StartOn("v" + std::to_string(start));
  const std::vector<std::string> expected = {"v12", "v11", "v10", "v9", "v8", "v7",
                                             "v6",  "v5",  "v4",  "v3", ""};
  EXPECT_EQ(Generations(), expected);
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZR10"));
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// A start stopped between two moves leaves a gap; the next start moves only the
// generations before it, so the gap fills and the older ones stay as they are.
TEST_F(BackupTest, AGapLeftByAStoppedStartIsFilledAndNothingBehindItMoves) {
  for (int start = 1; start <= 10; ++start) StartOn("v" + std::to_string(start));
  std::filesystem::remove("MESSAGES.ZR4");
  StartOn("v11");
  std::vector<std::string> expected = {"v11", "v10", "v9", "v8", "v7", "v5",
                                       "v4",  "v3",  "v2", "v1", ""};
  EXPECT_EQ(Generations(), expected);

  std::filesystem::remove("MESSAGES.ZRV");  // no newest: the new one alone takes its place
  StartOn("v12");
  expected[0] = "v12";
  EXPECT_EQ(Generations(), expected);
}

// Watches the flushes of the new backup: what the generations hold at the first.
class FlushWatch {
 public:
  explicit FlushWatch(std::function<std::vector<std::string>()> look) {
    original = platform::TheReplacementCalls();
    lookAtFirstFlush = std::move(look);
    seen.clear();
    platform::TheReplacementCalls().flush = [](int fd) {
      if (seen.empty()) seen = lookAtFirstFlush();
      return original.flush(fd);
    };
  }
  ~FlushWatch() { platform::TheReplacementCalls() = original; }

  static inline std::vector<std::string> seen;

 private:
  static inline platform::ReplacementCalls original{};
  static inline std::function<std::vector<std::string>()> lookAtFirstFlush;
};

TEST_F(BackupTest, TheNewBackupIsOnDiskBeforeAnyGenerationMoves) {
  StartOn("first");
  StartOn("second");
  const std::vector<std::string> before = Generations();
  {
    const FlushWatch watch(Generations);
    StartOn("third");
  }
  EXPECT_EQ(FlushWatch::seen, before);
  EXPECT_EQ(Generations()[2], "first");
}

// Links planted under the backup names are moved or replaced, never written through.
TEST_F(BackupTest, ALinkUnderABackupNameLeadsNowhere) {
  testing::WriteFileBytes("victim", {1, 2, 3});
  std::filesystem::create_symlink("victim", "MESSAGES.ZRV");
  std::filesystem::create_symlink("victim", "MESSAGES.ZR9");
  StartOn("new");
  EXPECT_EQ(testing::ReadFileBytes("victim"), (AreaBytes{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::is_symlink("MESSAGES.ZRV"));
  EXPECT_EQ(NameIn(testing::ReadFileBytes("MESSAGES.ZRV")), "new");
  EXPECT_TRUE(std::filesystem::is_symlink("MESSAGES.ZR1"));
}

// A backup is the file as it was found, byte for byte, with the bytes behind its last
// whole area: copied back, nothing is lost. A change in those bytes alone is a
// change of the file, and makes a new generation.
TEST_F(BackupTest, TheBackupHoldsEveryByteAndAChangeInAnyByteIsANewGeneration) {
  AreaBytes file = fixtures::MessageAreas(fixtures::NumberedMessageAreas(60));
  const AreaBytes tail = {'t', 'a', 'i', 'l', 0, 0xFF};
  file.insert(file.end(), tail.begin(), tail.end());
  const auto startOn = [](const AreaBytes& bytes) {
    testing::WriteFileBytes("MESSAGES.PB", bytes);
    Editor editor(Messages());
    ASSERT_FALSE(BackUpAreaFile(editor));
  };
  startOn(file);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), file);

  AreaBytes changed = file;
  changed.back() = 0xFE;
  startOn(changed);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), changed);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZR1"), file);

  startOn(changed);
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZR2")) << "nothing changed: nothing moves";
}

TEST_F(BackupTest, ABackupThatCannotBeWrittenLosesNoGeneration) {
  StartOn("first");
  StartOn("second");
  const auto before = Generations();
  testing::WriteFileBytes("MESSAGES.PB", Version("third"));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;  // the new backup's 500 bytes cannot be written
  setrlimit(RLIMIT_FSIZE, &small);
  Editor editor(Messages());
  int code = 0;
  try {
    ASSERT_FALSE(BackUpAreaFile(editor));
  } catch (const platform::ProgramExit& stop) {
    code = stop.code;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(code, platform::kShortWrite);
  EXPECT_EQ(Generations(), before);
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

}  // namespace
}  // namespace zorvan::engine
