#include "fileedit/file_area_record.h"

#include <algorithm>

namespace zorvan::fileedit {

namespace file_bytes {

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

std::string ReadText(std::span<const std::uint8_t> bytes, std::size_t offset) {
  auto field = bytes.subspan(offset, file_offsets::kTextWidth);
  auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

void WriteText(std::span<std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  text = text.substr(0, file_offsets::kTextWidth - 1);
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  bytes[offset + text.size()] = 0;
}

}  // namespace file_bytes

std::string_view DateFormatText(std::uint8_t dateFormat) {
  return dateFormat < kDateFormatTexts.size() ? kDateFormatTexts[dateFormat]
                                              : std::string_view{};
}

bool ReadsAsYes(YesNoField field, YesNoReader reader, std::uint8_t value) {
  switch (field) {
    case YesNoField::kCopyLocal:
      return reader == YesNoReader::kReport ? value == 1 : value != 0;
    case YesNoField::kNotInTopFiles:
      return value == 0;
    case YesNoField::kFreeArea:
      return reader == YesNoReader::kFormDisplay ? value != 0 : value == 1;
    case YesNoField::kAllGroups:
      return value == 1;
  }
  return false;
}

void BlankFileArea(std::span<std::uint8_t> record) {
  namespace at = file_offsets;
  for (std::size_t text : {at::kName, at::kListingFile, at::kFileLocation}) {
    record[text] = 0;
  }
  // accessLevel up to deniedFlags; dateFormat and the tail stay.
  std::fill(record.begin() + at::kAccessLevel, record.begin() + at::kDateFormat,
            std::uint8_t{0});
}

}  // namespace zorvan::fileedit
