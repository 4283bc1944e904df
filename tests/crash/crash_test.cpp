// The editor killed at any moment of its work: the area file is always the whole old
// content or the whole new one, and the next start works.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "screens/browser.h"
#include "model/area_store.h"
#include "model/rebuild.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "platform/memory_console.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "toolkit/program.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using Clock = std::chrono::steady_clock;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }

// A full list whose names are out of order, so the sort moves nearly every area.
fixtures::Bytes FullListOutOfOrder() {
  std::vector<fixtures::MessageAreaFields> areas;
  for (int i = 0; i < kMaxAreas; ++i) {
    areas.push_back({.name = "Area " + std::to_string(i * 7919 % kMaxAreas),
                     .path = "C:\\SQ\\" + std::to_string(i),
                     .filler = static_cast<std::uint8_t>(i)});
  }
  return fixtures::MessageAreas(areas);
}

// One whole run of the editor with these keys; its exit code.
int RunEditor(const std::vector<platform::KeyStroke>& keys) {
  platform::MemoryConsole console;
  for (platform::KeyStroke key : keys) console.PushKey(key);
  return toolkit::RunProgram(console, [] { return EditorMain(Messages(), {Messages().launchWord}); },
                             nullptr);
}

pid_t StartEditorInChild(const std::vector<platform::KeyStroke>& keys) {
  const pid_t child = fork();
  if (child == 0) _exit(RunEditor(keys));
  return child;
}

struct Command {
  const char* what;
  std::vector<platform::KeyStroke> keys;
};

TEST(Crash, AKilledEditorLeavesTheOldOrTheNewFileAndTheNextStartWorks) {
  testing::ScratchDirectory directory;
  fixtures::WriteBytes("AKA.PRO", fixtures::AkaRecords({{2, 280, 1, 0}}));  // for the form
  const fixtures::Bytes old = FullListOutOfOrder();
  const std::vector<Command> commands = {
      {"sort by name", {keys::kF5, keys::kEnter, keys::kEsc}},
      {"delete", {keys::kDelete, keys::kEnter, keys::kEsc}},
      // A single record changed, and two exchanged, are all or nothing as well.
      {"form save", {keys::kEnter, testing::Key('!'), keys::kEsc, keys::kEnter, keys::kEsc}},
      {"move-mode step", {keys::kTab, keys::kDown, keys::kEnter, keys::kEsc}},
  };
  // What each command makes of the file when nothing stops it, and how long it takes.
  std::vector<fixtures::Bytes> made;
  std::vector<Clock::duration> took;
  for (const Command& command : commands) {
    fixtures::WriteBytes(Messages().areaFile, old);
    const auto start = Clock::now();
    ASSERT_EQ(RunEditor(command.keys), 0) << command.what;
    took.push_back(Clock::now() - start);
    made.push_back(testing::ReadFileBytes(Messages().areaFile));
    ASSERT_NE(made.back(), old) << command.what;
  }

  // The same moments every run; the outcome must not depend on them anyway.
  std::mt19937 random(11);
  const auto deadline = Clock::now() + std::chrono::seconds(45);
  int kills = 0, oldSeen = 0, newSeen = 0;
  for (int round = 0; round < 200 && Clock::now() < deadline; ++round) {
    const std::size_t which = static_cast<std::size_t>(round) % commands.size();
    SCOPED_TRACE(std::string(commands[which].what) + ", round " + std::to_string(round));
    fixtures::WriteBytes(Messages().areaFile, old);
    std::uniform_int_distribution<long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(took[which]).count() * 5 / 4);
    const pid_t child = StartEditorInChild(commands[which].keys);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    kills += WIFSIGNALED(status);

    const fixtures::Bytes found = testing::ReadFileBytes(Messages().areaFile);
    ASSERT_TRUE(found == old || found == made[which]) << found.size() << " bytes";
    (found == old ? oldSeen : newSeen) += 1;
    // The lock went with the killed editor, and the next start clears its scratch file.
    ASSERT_EQ(RunEditor({keys::kEsc}), 0);
    ASSERT_EQ(testing::ReadFileBytes(Messages().areaFile), found);
    ASSERT_FALSE(testing::AnyScratchFileLeft());
  }
  EXPECT_GT(kills, 0);
  EXPECT_GT(oldSeen, 0);
  RecordProperty("kills", kills);
  RecordProperty("old", oldSeen);
  RecordProperty("new", newSeen);
  std::printf("%d kills: %d times the old file, %d times the new one\n", kills, oldSeen, newSeen);
}

}  // namespace
}  // namespace zorvan::engine
