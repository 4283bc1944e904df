#include "platform/page_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace zorvan::platform {
namespace {

// A region is in memory only where it was written or faulted in, and faulting in
// keeps what the pages hold.
TEST(PageRegion, FaultInBringsThePagesInAndKeepsTheirBytes) {
  constexpr std::size_t kSize = std::size_t{4} << 20;
  PageRegion region(kSize);
  EXPECT_EQ(region.ResidentBytes(), 0u);
  region.bytes()[100] = 42;
  region.FaultIn(0, kSize / 2);
  EXPECT_GE(region.ResidentBytes(), kSize / 2);
  EXPECT_LT(region.ResidentBytes(), kSize);
  EXPECT_EQ(region.bytes()[100], 42);
  EXPECT_TRUE(std::all_of(region.bytes().begin() + 101, region.bytes().end(),
                          [](std::uint8_t byte) { return byte == 0; }));
}

}  // namespace
}  // namespace zorvan::platform
