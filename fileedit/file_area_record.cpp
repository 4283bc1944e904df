#include "fileedit/file_area_record.h"


namespace zorvan::fileedit {

std::string DateFormatText(std::uint8_t dateFormat) {
  return toolkit::ChoiceText(kDateFormatTexts, dateFormat);
}

toolkit::YesNoMeaning MeaningOf(YesNoField field, YesNoReader reader) {
  using toolkit::YesNoMeaning;
  switch (field) {
    case YesNoField::kCopyLocal:
      return reader == YesNoReader::kReport ? YesNoMeaning::kOneIsYes
                                            : YesNoMeaning::kNonzeroIsYes;
    case YesNoField::kNotInTopFiles:
      return YesNoMeaning::kZeroIsYes;
    case YesNoField::kFreeArea:
      return reader == YesNoReader::kFormDisplay ? YesNoMeaning::kNonzeroIsYes
                                                 : YesNoMeaning::kOneIsYes;
    case YesNoField::kAllGroups:
      return YesNoMeaning::kOneIsYes;
  }
  return YesNoMeaning::kOneIsYes;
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
