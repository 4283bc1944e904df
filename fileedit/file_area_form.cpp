/*
 * Describes the file-area form as tables, one of labels and one of rows, and joins them in a
 * single form object. The listing-file row has an editor of its own, which may start from a path
 * built out of the file location. That editor and the opening hook share the location noted in the
 * session, which tells whether a new proposal is due.
 */
#include "fileedit/file_area_form.h"

#include "fileedit/file_area_record.h"

namespace zorvan::fileedit {

namespace {

using engine::FormLabel;
using engine::FormRow;
using engine::FormSession;
using toolkit::KeyStroke;

std::string FileLocationOf(const FormSession& session) {
  return engine::ReadTextField(session.editor.editCopy, FileField("fileLocation"));
}

// The location is noted when the form opens and at each proposal, so every change
// of it gets its proposal the next time the listing file is entered, however often
// the operator goes back to the location in between.
void NoteFileLocation(FormSession& session) { session.noted = FileLocationOf(session); }

// A proposal only replaces the text the editing starts from; the row's usual editor still runs on
// it.
KeyStroke EditListingFile(FormSession& session, const FormRow& row) {
  std::string start = engine::ReadTextField(session.editCopy(), session.FieldOf(row));
  const std::string location = FileLocationOf(session);
  if (location != session.noted) {
    // Without a proposal the noted location stays as it was and the field's own text is edited, so
    // a later entry tries again if the location still differs.
    if (const auto proposal = ListingFileProposal(location)) {
      session.noted = location;
      start = *proposal;
    }
  }
  return engine::EditTextRow(session, row, start);
}

// A label ends where its value begins: "Area Name    : " is 15 characters from column 4, so the
// value stands at 19. A label of another length needs its row in kRows moved too.
constexpr FormLabel kLabels[] = {
    {4, 5, "Area Name    : "},
    {4, 7, "File Location: "},
    {4, 8, "Listing File : "},
    {4, 10, "Access Flags : --------------------------------"},
    {4, 11, "Access Level : "},
    {4, 13, "Copy Local   : "},
    {4, 14, "In TOPFILES  : "},
    {4, 15, "Free Area    : "},
    {44, 13, "Max Files    : "},
    {44, 14, "Max KBytes   : "},
    {40, 16, "FILES.BBS Format : "},
    {4, 17, "Group #1     : "},
    {4, 18, "Group #2     : "},
    {4, 19, "Group #3     : "},
    {4, 20, "Group #4     : "},
    {4, 22, "All Groups   : "},
};

// Editing and display take separate meanings because they can differ: a freeArea byte of 2 is
// shown as Yes but edited as No.
constexpr platform::YesNoMeaning Edited(YesNoField field) {
  return MeaningOf(field, YesNoReader::kFormEditing);
}
constexpr platform::YesNoMeaning Shown(YesNoField field) {
  return MeaningOf(field, YesNoReader::kFormDisplay);
}

// In walking order.
constexpr FormRow kRows[] = {
    engine::LineRow("name", 19, 5, 58, 79).ShownCutTo(35),
    engine::LineRow("fileLocation", 19, 7, 58, 79).UpperCased().ShownCutTo(50),
    engine::LineRow("listingFile", 19, 8, 58, 79)
        .UpperCased()
        .ShownCutTo(50)
        .EditedBy(EditListingFile),
    engine::FlagsRow("accessFlags", 19, 10),
    engine::NumberRow("accessLevel", 19, 11, 5, 65000),
    engine::YesNoRow("copyLocal", 19, 13, Edited(YesNoField::kCopyLocal))
        .ShownAs(Shown(YesNoField::kCopyLocal)),
    engine::YesNoRow("notInTopFiles", 19, 14, Edited(YesNoField::kNotInTopFiles))
        .ShownAs(Shown(YesNoField::kNotInTopFiles)),
    engine::YesNoRow("freeArea", 19, 15, Edited(YesNoField::kFreeArea))
        .ShownAs(Shown(YesNoField::kFreeArea)),
    engine::NumberRow("groups", 19, 17, 3, 127, 0),
    engine::NumberRow("groups", 19, 18, 3, 127, 1),
    engine::NumberRow("groups", 19, 19, 3, 127, 2),
    engine::NumberRow("groups", 19, 20, 3, 127, 3),
    engine::YesNoRow("allGroups", 19, 22, Edited(YesNoField::kAllGroups))
        .ShownAs(Shown(YesNoField::kAllGroups)),
    engine::NumberRow("maxFiles", 59, 13, 5, 32767),
    engine::NumberRow("maxKBytes", 59, 14, 5, 32767),
    engine::StepperRow("dateFormat", 59, 16, kDateFormatChoices),
};

}  // namespace

// "C:\UP" gives "C:\UP\FILES.BBS". A location of 69 characters without a closing backslash grows
// by 10 to 79 and fits; one of 70 gives 80 and gets no proposal.
std::optional<std::string> ListingFileProposal(std::string_view fileLocation) {
  if (fileLocation.empty()) return std::nullopt;
  std::string proposal(fileLocation);
  proposal += fileLocation.back() == '\\' ? "FILES.BBS" : "\\FILES.BBS";
  // The listing file holds its text and a terminator.
  if (proposal.size() >= FileField("listingFile").width) return std::nullopt;
  return proposal;
}

// Built on the first call and the same object ever after, so FileAreaKind can keep its address.
const engine::AreaForm& FileAreaForm() {
  // Everything but the kept tail counts as a change.
  static const engine::AreaForm form{
      .labels = kLabels,
      .rows = kRows,
      .comparedFrom = "name",
      .comparedTo = "dateFormat",
      .onOpen = NoteFileLocation,
  };
  return form;
}

}  // namespace zorvan::fileedit
