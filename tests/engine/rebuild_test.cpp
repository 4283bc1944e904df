#include "engine/rebuild.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/area_file.h"
#include "msgedit/message_area_kind.h"
#include "platform/memory_console.h"
#include "tests/support/scratch_directory.h"
#include "toolkit/screen.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace fs = std::filesystem;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }

fixtures::Bytes Areas(int count) {
  return fixtures::MessageAreas(fixtures::NumberedMessageAreas(count));
}

// Sysops keep the configuration elsewhere and link it into the BBS directory: a
// rebuild must replace the file the link serves, not the link.
TEST(ReplaceFileContent, ReplacesTheFileASymbolicLinkLeadsTo) {
  testing::ScratchDirectory directory;
  fs::create_directory("config");
  fixtures::WriteBytes("config/MESSAGES.PB", Areas(3));
  fs::create_symlink("config/MESSAGES.PB", "MESSAGES.PB");

  ReplaceAreaFile(Messages(), Areas(2));

  EXPECT_TRUE(fs::is_symlink("MESSAGES.PB"));
  EXPECT_EQ(testing::ReadFileBytes("config/MESSAGES.PB"), Areas(2));
  EXPECT_FALSE(fs::exists("config/ZORKAL.TMP"));
  EXPECT_FALSE(fs::exists("ZORKAL.TMP"));
}

TEST(ReplaceFileContent, TheBackupGoesThroughItsOwnScratchFileAndNeverThroughALink) {
  testing::ScratchDirectory directory;
  platform::MemoryConsole console;
  toolkit::AttachConsole(console);
  fixtures::WriteBytes("MESSAGES.PB", Areas(2));
  fixtures::WriteBytes("victim", {1, 2, 3});
  fs::create_symlink("victim", "MESSAGES.ZRV.TMP");  // left behind, or planted

  Editor editor(Messages());
  BackUpAreaFile(editor);

  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), Areas(2));
  EXPECT_EQ(testing::ReadFileBytes("victim"), (fixtures::Bytes{1, 2, 3}));
  EXPECT_FALSE(fs::exists(fs::symlink_status("MESSAGES.ZRV.TMP")));
  EXPECT_EQ(toolkit::ScreenStackDepth(), 0);
}

}  // namespace
}  // namespace zorvan::engine
