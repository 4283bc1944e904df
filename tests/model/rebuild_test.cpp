#include "model/area_store.h"
#include "model/rebuild.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "model/area_file.h"
#include "model/area_file_buffer.h"
#include "model/area_file_watch.h"
#include "model/editor.h"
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

// The records written as an editor's command writes them, over the file it read.
void WriteThroughAnEditor(const fixtures::Bytes& records) {
  Editor editor(Messages());
  ReadAreaFileAnew(editor);
  NewAreaOrder order(Messages());
  order.Add(records);
  ASSERT_FALSE(ReplaceAreaFile(editor, order));
}

// Sysops keep the configuration elsewhere and link it into the BBS directory: a
// rebuild must replace the file the link serves, not the link.
TEST(ReplaceAreaFile, ReplacesTheFileASymbolicLinkLeadsTo) {
  testing::ScratchDirectory directory;
  fs::create_directory("config");
  fixtures::WriteBytes("config/MESSAGES.PB", Areas(3));
  fs::create_symlink("config/MESSAGES.PB", "MESSAGES.PB");

  WriteThroughAnEditor(Areas(2));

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
  // Every byte written, on a file system that shares blocks too.
  table.shareBlocks = nullptr;
  const fixtures::Bytes areas = Areas(6144);  // 3,072,000 bytes
  WriteThroughAnEditor(areas);
  table = original;
  constexpr std::size_t kPiece = std::size_t{512} << 10;
  EXPECT_EQ(calls.size(), (areas.size() + kPiece - 1) / kPiece);
  for (std::size_t size : calls) EXPECT_LE(size, kPiece);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), areas);
}

// After a write the buffer holds the written file without reading it: the pieces are
// laid in place whether they move towards the front (a delete), towards the back (an
// insert) or cross each other (a sort), taken from the buffer itself or from outside.
TEST(AreaFileBuffer, HoldsTheWrittenPiecesInTheirOrderWhereverTheyLie) {
  testing::ScratchDirectory directory;
  const std::size_t size = Messages().recordSize;
  const fixtures::Bytes outside = Areas(1);
  struct Case {
    const char* order;
    std::vector<std::pair<int, int>> pieces;  // first area and count; -1 is the outside area
  };
  const Case cases[] = {
      {"delete", {{0, 2}, {3, 3}}},
      {"insert", {{0, 3}, {-1, 1}, {3, 3}}},
      {"reversed", {{5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}},
      {"halves exchanged", {{3, 3}, {-1, 1}, {0, 3}}},
      {"unchanged", {{0, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    fixtures::WriteBytes(Messages().areaFile, Areas(6));
    AreaFileBuffer buffer(size);
    buffer.Read(Messages());
    std::vector<std::span<const std::uint8_t>> pieces;
    fixtures::Bytes expected;
    for (const auto& [first, count] : c.pieces) {
      const std::span<const std::uint8_t> piece =
          first < 0 ? std::span<const std::uint8_t>(outside)
                    : buffer.records().subspan(static_cast<std::size_t>(first) * size,
                                               static_cast<std::size_t>(count) * size);
      pieces.push_back(piece);
      expected.insert(expected.end(), piece.begin(), piece.end());
    }
    buffer.HoldWritten(pieces, *platform::IdentityAt(Messages().areaFile));
    const std::span<const std::uint8_t> held = buffer.records();
    EXPECT_EQ(fixtures::Bytes(held.begin(), held.end()), expected);
  }
}

// Content built in the spare room (undo's) is taken as it lies there, and a sort
// gathered there after it finds the records it scatters where the buffer holds them.
TEST(AreaFileBuffer, TakesContentBuiltInItsSpareRoom) {
  testing::ScratchDirectory directory;
  const std::size_t size = Messages().recordSize;
  fixtures::WriteBytes(Messages().areaFile, Areas(6));
  AreaFileBuffer buffer(size);
  buffer.Read(Messages());
  const fixtures::Bytes built = Areas(2);
  const std::span<std::uint8_t> spare = buffer.spareRoom();
  std::ranges::copy(built, spare.begin());
  const std::span<const std::uint8_t> piece = spare.first(built.size());
  const platform::FileIdentity identity = *platform::IdentityAt(Messages().areaFile);
  buffer.HoldWritten({&piece, 1}, identity);
  EXPECT_EQ(buffer.records().data(), spare.data());
  EXPECT_EQ(fixtures::Bytes(buffer.records().begin(), buffer.records().end()), built);

  const std::span<const std::uint8_t> swapped[] = {buffer.records().subspan(size, size),
                                                   buffer.records().first(size)};
  buffer.HoldWritten(swapped, identity);
  fixtures::Bytes expected(built.begin() + static_cast<long>(size), built.end());
  expected.insert(expected.end(), built.begin(), built.begin() + static_cast<long>(size));
  EXPECT_EQ(fixtures::Bytes(buffer.records().begin(), buffer.records().end()), expected);
}

}  // namespace
}  // namespace zorvan::engine
