#include "platform/error_stop.h"

#include <cstdint>
#include <cstdio>

#include "platform/utf8.h"

namespace zorvan::platform {

std::string VisibleText(std::string_view outside) {
  std::string shown;
  shown.reserve(outside.size());
  while (!outside.empty()) {
    // A well-formed printable character shows as itself (C1 controls U+0080..U+009F
    // are no printable ones); anything else shows its first byte as \xNN.
    const Utf8Unit unit = ReadUtf8Unit(outside);
    const char32_t c = unit.character;
    std::size_t length = unit.length;
    if (length > 0 && !unit.malformed && ((c >= 0x20 && c < 0x7F) || c >= 0xA0)) {
      shown.append(outside.substr(0, length));
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<std::uint8_t>(outside.front()));
      shown += escaped;
      length = 1;
    }
    outside.remove_prefix(length);
  }
  return shown;
}

void RuntimeErrorStop(int code, const std::string& place) {
  throw ProgramExit{code, "Runtime error " + std::to_string(code) + " at " + VisibleText(place) + "."};
}

void SilentExit() { throw ProgramExit{0, ""}; }

}  // namespace zorvan::platform
