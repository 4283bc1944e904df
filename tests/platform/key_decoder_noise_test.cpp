/*
 * Feeds seeded random bytes to a KeyDecoder and checks that its waiting bytes stay bounded and
 * that it still decodes a real key afterwards.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/key_decoder.h"

namespace zorvan::platform {
namespace {

// Bytes that make up sequences come often, so that the noise walks deep into them.
std::string NoiseChunk(std::mt19937& random, std::size_t length) {
  constexpr std::string_view kSequenceBytes = "\x1b\x1b\x1b[[[OOO;;;:::??~~u0123456789ABHPZcjmpy";
  std::uniform_int_distribution<int> kind(0, 3), any(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, kSequenceBytes.size() - 1);
  std::string chunk;
  for (std::size_t i = 0; i < length; ++i) {
    // One byte in four may have any value; the others come from the list, where repeated
    // characters are picked more often.
    chunk += kind(random) == 0 ? static_cast<char>(any(random)) : kSequenceBytes[pick(random)];
  }
  return chunk;
}

TEST(KeyDecoderNoise, RandomBytesNeverPileUpAndAKnownKeyStillDecodes) {
  for (std::uint32_t seed : {1u, 2u, 3u, 42u, 2024u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> chunkLength(1, 24);
    std::uniform_int_distribution<int> pause(0, 4);
    KeyDecoder decoder;
    std::size_t fed = 0, keys = 0;
    while (fed < 50000) {
      std::string chunk = NoiseChunk(random, chunkLength(random));
      fed += chunk.size();
      decoder.Feed(chunk);
      if (pause(random) == 0) decoder.Timeout();
      // Checked after each feed, whether or not a timeout came first.
      ASSERT_LE(decoder.PendingSize(), 80u);
      while (decoder.Next()) ++keys;
    }
    EXPECT_GT(keys, 0u);
    // Ends a sequence the noise left half open, then empties the queue, so that the next key read
    // can only be Ctrl+Up.
    decoder.Timeout();
    decoder.DropKeys();
    EXPECT_FALSE(decoder.AwaitingMore());
    decoder.Feed("\x1b[1;5A");
    EXPECT_EQ(decoder.Next(), (KeyStroke{0xE0, 0x8D}));
    EXPECT_FALSE(decoder.HasKey());
  }
}

}  // namespace
}  // namespace zorvan::platform
