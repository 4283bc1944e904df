// Mouse reports as the terminal sends them: SGR (parameters and final byte) and the
// three bytes of the legacy form.

#include <string_view>

#include "platform/mouse.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  zorvan::platform::LegacyMouseReport(data[0], data[1], data[2]);
  const std::string_view parameters(reinterpret_cast<const char*>(data) + 1, size - 1);
  zorvan::platform::SgrMouseReport(parameters, static_cast<char>(data[0]));
  return 0;
}
