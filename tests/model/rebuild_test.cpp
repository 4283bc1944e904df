#include "model/area_store.h"
#include "model/rebuild.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/area_file.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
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
TEST(ReplaceAreaFile, ReplacesTheFileASymbolicLinkLeadsTo) {
  testing::ScratchDirectory directory;
  fs::create_directory("config");
  fixtures::WriteBytes("config/MESSAGES.PB", Areas(3));
  fs::create_symlink("config/MESSAGES.PB", "MESSAGES.PB");

  ReplaceAreaFile(Messages(), Areas(2));

  EXPECT_TRUE(fs::is_symlink("MESSAGES.PB"));
  EXPECT_EQ(testing::ReadFileBytes("config/MESSAGES.PB"), Areas(2));
  EXPECT_FALSE(testing::AnyScratchFileLeft("config"));
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

}  // namespace
}  // namespace zorvan::engine
