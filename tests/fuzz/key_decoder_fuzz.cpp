// The terminal's byte stream, cut in two where its first byte says, with a timeout
// between: every key and mouse report decoded, and nothing left waiting that grows.

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = data[0] % (bytes.size() + 1);
  zorvan::platform::KeyDecoder decoder;
  decoder.Feed(bytes.substr(0, cut), std::chrono::milliseconds(data[0]));
  if (data[0] & 1) decoder.Timeout();
  decoder.Feed(bytes.substr(cut), std::chrono::milliseconds(1000));
  decoder.Timeout();
  while (decoder.NextInput()) {
  }
  if (decoder.PendingSize() > 64) std::abort();
  return 0;
}
