#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvan::engine::record_bytes {

// Little-endian, unaligned fields and zero-terminated texts inside a record's bytes.
std::int16_t ReadInt16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t ReadLong(std::span<const std::uint8_t> bytes, std::size_t offset);
void WriteWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void WriteLong(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);
// Up to the first zero, at most width characters; the view lies in the bytes.
std::string_view TextIn(std::span<const std::uint8_t> bytes, std::size_t offset,
                        std::size_t width);
std::string ReadText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width);
// At most width - 1 characters and a zero; the bytes behind the zero stay.
void WriteText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
               std::string_view text);

}  // namespace zorvan::engine::record_bytes
