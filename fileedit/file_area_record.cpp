/*
 * Binds the shared helpers for choice texts, yes/no bytes and blanking to the file area's own
 * tables, so callers need not pass them.
 */
#include "fileedit/file_area_record.h"


namespace zorvan::fileedit {

std::string DateFormatText(std::uint8_t dateFormat) {
  return platform::ChoiceText(kDateFormatTexts, dateFormat);
}

bool ReadsAsYes(YesNoField field, YesNoReader reader, std::uint8_t value) {
  return platform::ReadsAsYes(MeaningOf(field, reader), value);
}

void BlankFileArea(std::span<std::uint8_t> record) {
  engine::BlankFields(record, kFileAreaFields, "dateFormat");
}

}  // namespace zorvan::fileedit
