#include "engine/area_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "platform/error_stop.h"
#include "tests/support/scratch_directory.h"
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
  ReadCurrentArea(editor);
  EXPECT_TRUE(std::equal(editor.current.begin(), editor.current.end(), bytes.begin() + 500));
  std::fill(editor.current.begin(), editor.current.end(), std::uint8_t{0xC3});
  WriteCurrentArea(editor);
  std::fill(bytes.begin() + 500, bytes.begin() + 1000, std::uint8_t{0xC3});
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), bytes);
}

TEST_F(AreaFileTest, ReadingBehindTheLastAreaStopsWithAShortRead) {
  testing::WriteFileBytes("MESSAGES.PB", fixtures::MessageAreas(fixtures::NumberedMessageAreas(2)));
  Editor editor(Messages());
  editor.cursorIndex = 2;
  try {
    ReadCurrentArea(editor);
    FAIL() << "no stop";
  } catch (const platform::ProgramExit& stop) {
    EXPECT_EQ(stop.code, platform::kShortRead);
    EXPECT_EQ(stop.message.rfind("Runtime error 100 at ", 0), 0u) << stop.message;
  }
}

TEST_F(AreaFileTest, ReadAreasReadsARunOfRecords) {
  const auto bytes = fixtures::MessageAreas(fixtures::NumberedMessageAreas(4));
  testing::WriteFileBytes("MESSAGES.PB", bytes);
  const AreaBytes middle = ReadAreas(Messages(), 1, 2);
  EXPECT_TRUE(std::equal(middle.begin(), middle.end(), bytes.begin() + 500, bytes.begin() + 1500));
  EXPECT_TRUE(ReadAreas(Messages(), 4, 0).empty());
  EXPECT_EQ(ReadAllAreas(Messages()), bytes);
}

}  // namespace
}  // namespace zorvan::engine
