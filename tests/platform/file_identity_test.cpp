#include "platform/file_identity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace zorvan::platform {
namespace {

std::uint64_t HashInPieces(const std::vector<std::uint8_t>& bytes, std::mt19937& random) {
  ContentHash hash;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t piece = std::min<std::size_t>(random() % 23, bytes.size() - done);
    hash.Add(std::span(bytes).subspan(done, piece));
    done += piece;
  }
  return hash.Value();
}

// The file's hash is compared with the hash of the pieces the editor wrote, so it
// must not depend on where the stream is cut; and any byte, the length included,
// tells two contents apart.
TEST(ContentHash, IsTheSameHoweverTheBytesArriveAndTellsEveryByteApart) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(1001);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  ContentHash whole;
  whole.Add(bytes);
  for (int cut = 0; cut < 20; ++cut) EXPECT_EQ(HashInPieces(bytes, random), whole.Value());

  for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{1000}}) {
    std::vector<std::uint8_t> other = bytes;
    other[at] ^= 1;
    ContentHash changed;
    changed.Add(other);
    EXPECT_NE(changed.Value(), whole.Value()) << at;
  }
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  ContentHash withZero;
  withZero.Add(longer);
  EXPECT_NE(withZero.Value(), whole.Value());
}

}  // namespace
}  // namespace zorvan::platform
