#include "model/area_store.h"
#include "model/rebuild.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "model/area_file.h"
#include "msgedit/message_area_kind.h"
#include "platform/record_file.h"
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

// A large rebuild goes out in calls of at most 512 KiB, as few as that allows: one
// call of many megabytes is many times slower on some virtual machines.
TEST(ReplaceAreaFile, WritesALargeFileInPiecesOf512KiB) {
  testing::ScratchDirectory directory;
  fixtures::WriteBytes("MESSAGES.PB", Areas(1));
  static std::vector<std::size_t> calls;
  calls.clear();
  platform::ReplacementCalls& table = platform::TheReplacementCalls();
  const platform::ReplacementCalls original = table;
  table.write = [](int fd, const void* bytes, std::size_t size, off_t at) {
    calls.push_back(size);
    return ::pwrite(fd, bytes, size, at);
  };
  const fixtures::Bytes areas = Areas(6144);  // 3,072,000 bytes
  ReplaceAreaFile(Messages(), areas);
  table = original;
  constexpr std::size_t kPiece = std::size_t{512} << 10;
  EXPECT_EQ(calls.size(), (areas.size() + kPiece - 1) / kPiece);
  for (std::size_t size : calls) EXPECT_LE(size, kPiece);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), areas);
}

}  // namespace
}  // namespace zorvan::engine
