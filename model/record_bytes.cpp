#include "model/record_bytes.h"

#include <algorithm>

namespace zorvan::engine::record_bytes {

std::int16_t ReadInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int16_t>(ReadWord(bytes, offset));
}

std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t ReadLong(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return ReadWord(bytes, offset) | static_cast<std::uint32_t>(ReadWord(bytes, offset + 2)) << 16;
}

void WriteWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteLong(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  WriteWord(bytes, offset, static_cast<std::uint16_t>(value));
  WriteWord(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string_view TextIn(std::span<const std::uint8_t> bytes, std::size_t offset,
                        std::size_t width) {
  auto field = bytes.subspan(offset, width);
  auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string_view(reinterpret_cast<const char*>(field.data()),
                          static_cast<std::size_t>(end - field.begin()));
}

std::string ReadText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  return std::string(TextIn(bytes, offset, width));
}

void WriteText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
               std::string_view text) {
  text = text.substr(0, width - 1);
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  bytes[offset + text.size()] = 0;
}

}  // namespace zorvan::engine::record_bytes
