/*
 * Lays out the printed list of file areas as data: a heading, a name line and the labelled lines
 * below it, each tied to a field and a way of showing it. The engine gets the layout through
 * FileAreaKind and takes the values from the records. The yes/no lines ask MeaningOf for the
 * report's reading of their byte.
 */
#include "fileedit/file_report.h"

#include "fileedit/file_area_record.h"

namespace zorvan::fileedit {

// The labels in lines are padded to one length, which keeps the values in one column, so a new
// label needs the same padding. The area number has no field because it comes from the record's
// place. The group lines share one field, and their last number picks the byte, 0 for Group #1.
// For TOPFILES a stored 0 prints as Yes.
const engine::ReportLayout& FileReportLayout() {
  using V = engine::ReportValue;
  // The yes/no lines read their bytes as the report reads them, which is not always
  // as the form does (a copyLocal of 2 is "No" here).
  static const engine::ReportLine lines[] = {
      {" Number of file area                              : ", nullptr, V::kRecordNumber},
      {" Path for filelist                                : ", &FileField("listingFile"), V::kText},
      {" Path for files                                   : ",
       &FileField("fileLocation"), V::kText},
      {" Level needed for access                          : ",
       &FileField("accessLevel"), V::kNumber},
      {" Flags needed for access                          : ",
       &FileField("accessFlags"), V::kFlagLetters},
      {" Flags not allowed for access                     : ",
       &FileField("deniedFlags"), V::kFlagLetters},
      {" CD-ROM File listing type                         : ",
       &FileField("copyLocal"), V::kYesNo,
       0, {}, MeaningOf(YesNoField::kCopyLocal, YesNoReader::kReport)},
      {" Max files per day in this area downloadable      : ", &FileField("maxFiles"), V::kNumber},
      {" Max KBytes per day in this area                  : ", &FileField("maxKBytes"), V::kNumber},
      {" Should be listed in TOPFILES.A??                 : ",
       &FileField("notInTopFiles"), V::kYesNo,
       0, {}, MeaningOf(YesNoField::kNotInTopFiles, YesNoReader::kReport)},
      {" Free area                                        : ",
       &FileField("freeArea"), V::kYesNo,
       0, {}, MeaningOf(YesNoField::kFreeArea, YesNoReader::kReport)},
      {" Group #1                                         : ", &FileField("groups"), V::kNumber, 0},
      {" Group #2                                         : ", &FileField("groups"), V::kNumber, 1},
      {" Group #3                                         : ", &FileField("groups"), V::kNumber, 2},
      {" Group #4                                         : ", &FileField("groups"), V::kNumber, 3},
      {" Belongs to all groups                            : ",
       &FileField("allGroups"), V::kYesNo,
       0, {}, MeaningOf(YesNoField::kAllGroups, YesNoReader::kReport)},
  };
  // Both lines and layout are static, so the lines outlive the call along with the layout that
  // refers to them.
  static const engine::ReportLayout layout{
      .heading = "       P R O B O A R D      F I L E A R E A  -  L I S T      ",
      .blankLineBeforeHeader = true,
      .nameLine = {" Name of file area  : ", &FileField("name"), V::kText},
      .lines = lines,
  };
  return layout;
}

}  // namespace zorvan::fileedit
