#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/record_bytes.h"

namespace zorvan::fileedit {

inline constexpr std::size_t kFileAreaSize = 266;

// Where the fields of a file area lie in its 266 bytes. Integers are little-endian
// and unaligned (maxFiles, maxKBytes and deniedFlags sit at odd offsets); the three
// texts are 80 bytes, zero-terminated.
namespace file_offsets {
inline constexpr std::size_t kTextWidth = 80;
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kListingFile = 80;
inline constexpr std::size_t kFileLocation = 160;
inline constexpr std::size_t kAccessLevel = 240;  // unsigned 16
inline constexpr std::size_t kAccessFlags = 242;  // flags: 32 bits
inline constexpr std::size_t kCopyLocal = 246;
inline constexpr std::size_t kMaxFiles = 247;   // unsigned 16
inline constexpr std::size_t kMaxKBytes = 249;  // unsigned 16
inline constexpr std::size_t kNotInTopFiles = 251;
inline constexpr std::size_t kFreeArea = 252;
inline constexpr std::size_t kGroups = 253;  // Group #1 .. #4, one byte each
inline constexpr std::size_t kAllGroups = 257;
inline constexpr std::size_t kKeptByte = 258;
inline constexpr std::size_t kDeniedFlags = 259;
inline constexpr std::size_t kDateFormat = 263;
inline constexpr std::size_t kKeptTail = 264;  // 2 bytes up to the end
}  // namespace file_offsets

namespace file_bytes = engine::record_bytes;

// The accessors of a file area over some storage of its 266 bytes: an owned array
// (FileAreaRecord) or a span into a buffer of the engine (the views). Whole-record
// copies carry every byte, the kept ones and those behind the terminators included.
template <class Storage>
class BasicFileArea {
 public:
  BasicFileArea() = default;
  explicit BasicFileArea(Storage bytes) : bytes_(bytes) {}

  auto bytes() const { return std::span(bytes_); }
  auto bytes() { return std::span(bytes_); }

  std::string name() const {
    return file_bytes::ReadText(bytes_, file_offsets::kName, file_offsets::kTextWidth);
  }
  std::string listingFile() const {
    return file_bytes::ReadText(bytes_, file_offsets::kListingFile, file_offsets::kTextWidth);
  }
  std::string fileLocation() const {
    return file_bytes::ReadText(bytes_, file_offsets::kFileLocation, file_offsets::kTextWidth);
  }
  std::uint16_t accessLevel() const {
    return file_bytes::ReadWord(bytes_, file_offsets::kAccessLevel);
  }
  std::uint32_t accessFlags() const {
    return file_bytes::ReadLong(bytes_, file_offsets::kAccessFlags);
  }
  std::uint8_t copyLocal() const { return bytes_[file_offsets::kCopyLocal]; }
  std::uint16_t maxFiles() const { return file_bytes::ReadWord(bytes_, file_offsets::kMaxFiles); }
  std::uint16_t maxKBytes() const {
    return file_bytes::ReadWord(bytes_, file_offsets::kMaxKBytes);
  }
  std::uint8_t notInTopFiles() const { return bytes_[file_offsets::kNotInTopFiles]; }
  std::uint8_t freeArea() const { return bytes_[file_offsets::kFreeArea]; }
  // Group #1 is index 0.
  std::uint8_t groups(int index) const {
    return bytes_[file_offsets::kGroups + static_cast<std::size_t>(index)];
  }
  std::uint8_t allGroups() const { return bytes_[file_offsets::kAllGroups]; }
  std::uint8_t keptByte() const { return bytes_[file_offsets::kKeptByte]; }
  std::uint32_t deniedFlags() const {
    return file_bytes::ReadLong(bytes_, file_offsets::kDeniedFlags);
  }
  std::uint8_t dateFormat() const { return bytes_[file_offsets::kDateFormat]; }

  void setName(std::string_view text) {
    file_bytes::WriteText(bytes_, file_offsets::kName, file_offsets::kTextWidth, text);
  }
  void setListingFile(std::string_view text) {
    file_bytes::WriteText(bytes_, file_offsets::kListingFile, file_offsets::kTextWidth, text);
  }
  void setFileLocation(std::string_view text) {
    file_bytes::WriteText(bytes_, file_offsets::kFileLocation, file_offsets::kTextWidth, text);
  }
  void setAccessLevel(std::uint16_t value) {
    file_bytes::WriteWord(bytes_, file_offsets::kAccessLevel, value);
  }
  void setAccessFlags(std::uint32_t value) {
    file_bytes::WriteLong(bytes_, file_offsets::kAccessFlags, value);
  }
  void setCopyLocal(std::uint8_t value) { bytes_[file_offsets::kCopyLocal] = value; }
  void setMaxFiles(std::uint16_t value) {
    file_bytes::WriteWord(bytes_, file_offsets::kMaxFiles, value);
  }
  void setMaxKBytes(std::uint16_t value) {
    file_bytes::WriteWord(bytes_, file_offsets::kMaxKBytes, value);
  }
  void setNotInTopFiles(std::uint8_t value) { bytes_[file_offsets::kNotInTopFiles] = value; }
  void setFreeArea(std::uint8_t value) { bytes_[file_offsets::kFreeArea] = value; }
  void setGroups(int index, std::uint8_t value) {
    bytes_[file_offsets::kGroups + static_cast<std::size_t>(index)] = value;
  }
  void setAllGroups(std::uint8_t value) { bytes_[file_offsets::kAllGroups] = value; }
  void setKeptByte(std::uint8_t value) { bytes_[file_offsets::kKeptByte] = value; }
  void setDeniedFlags(std::uint32_t value) {
    file_bytes::WriteLong(bytes_, file_offsets::kDeniedFlags, value);
  }
  void setDateFormat(std::uint8_t value) { bytes_[file_offsets::kDateFormat] = value; }

 private:
  Storage bytes_{};
};

// An owned record, 266 zero bytes to begin with.
using FileAreaRecord = BasicFileArea<std::array<std::uint8_t, kFileAreaSize>>;
// The 266 bytes of a record inside another buffer, read and written in place.
using FileAreaView = BasicFileArea<std::span<std::uint8_t>>;
using ConstFileAreaView = BasicFileArea<std::span<const std::uint8_t>>;

// The texts of dateFormat, indexed by the stored code.
inline constexpr std::array<std::string_view, 3> kDateFormatTexts = {"MM\\DD\\YY", "YY\\MM\\DD",
                                                                     "DD\\MM\\YY"};
// A code above 2 shows no text.
std::string_view DateFormatText(std::uint8_t dateFormat);

// The yes/no bytes are written as 0 or 1 only, but the readers test a stored byte
// differently by field and by place: these are those tests.
enum class YesNoField { kCopyLocal, kNotInTopFiles, kFreeArea, kAllGroups };
enum class YesNoReader { kFormDisplay, kFormEditing, kReport };
// Whether the byte of the field reads as Yes ("In TOPFILES" for kNotInTopFiles).
bool ReadsAsYes(YesNoField field, YesNoReader reader, std::uint8_t value);

// Empties a file area in place; dateFormat, the kept tail and the text bytes behind
// the new terminators keep what the buffer held.
void BlankFileArea(std::span<std::uint8_t> record);

}  // namespace zorvan::fileedit
