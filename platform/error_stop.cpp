#include "platform/error_stop.h"

#include <cstdint>
#include <cstdio>

namespace zorvan::platform {

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at the start
// of text, 0 where there is none (C1 controls U+0080..U+009F included).
std::size_t PrintableSequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= least[length] && code <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace

std::string VisibleText(std::string_view outside) {
  std::string shown;
  shown.reserve(outside.size());
  while (!outside.empty()) {
    const auto lead = static_cast<std::uint8_t>(outside.front());
    std::size_t length = lead >= 0x20 && lead < 0x7F ? 1 : PrintableSequenceLength(outside);
    if (length > 0) {
      shown.append(outside.substr(0, length));
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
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
