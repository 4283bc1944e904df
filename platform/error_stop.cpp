#include "platform/error_stop.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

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
      // Only one byte is consumed, so reading resumes right behind it: U+0085, the bytes C2 85,
      // comes out as "\xC2\x85".
      length = 1;
    }
    outside.remove_prefix(length);
  }
  return shown;
}

std::string ErrorReason(int code) {
  if (code == kShortRead) return "the file ended early";
  if (code == kShortWrite) return "short write, the disk may be full";
  return std::strerror(code);
}

void RuntimeErrorStop(int code, const std::string& place) {
  const std::string shown = VisibleText(place);
  throw ProgramExit{code,
                    "Runtime error " + std::to_string(code) + " at " + shown + " (" +
                        ErrorReason(code) + ").",
                    shown};
}

std::string SignedMessage(std::string_view program, std::string_view message) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  const std::string name(program.substr(program.rfind('/') + 1));
  std::string signedText;
  for (std::size_t start = 0; start < message.size();) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    // An empty line gets no name: "a", a blank line and "b" stay three lines, the middle one
    // empty.
    if (end > start) signedText += name + ": " + std::string(message.substr(start, end - start));
    if (end < message.size()) signedText += '\n';
    start = end + 1;
  }
  return signedText;
}

void SilentExit() { throw ProgramExit{0, ""}; }

}  // namespace zorvan::platform
