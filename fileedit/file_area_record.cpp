#include "fileedit/file_area_record.h"


namespace zorvan::fileedit {

std::string DateFormatText(std::uint8_t dateFormat) {
  return toolkit::ChoiceText(kDateFormatTexts, dateFormat);
}

bool ReadsAsYes(YesNoField field, YesNoReader reader, std::uint8_t value) {
  return toolkit::ReadsAsYes(MeaningOf(field, reader), value);
}

toolkit::FieldResult<int> pickDateFormat(int column, int row, int value) {
  return toolkit::StepThroughChoices(column, row, kDateFormatChoices, value);
}

void BlankFileArea(std::span<std::uint8_t> record) {
  for (std::string_view text : {"name", "listingFile", "fileLocation"}) {
    record[engine::FieldNamed(kFileAreaFields, text).offset] = 0;
  }
  // dateFormat and the tail stay.
  engine::ClearFields(record, FileField("accessLevel"), FileField("deniedFlags"));
}

}  // namespace zorvan::fileedit
