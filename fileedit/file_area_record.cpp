#include "fileedit/file_area_record.h"

#include <algorithm>

namespace zorvan::fileedit {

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
