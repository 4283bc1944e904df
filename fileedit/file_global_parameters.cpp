/*
 * Builds, at compile time, the table behind the global edit menu: each entry joins a menu place,
 * the field to change, the editor for its value and the texts of its dialog. The entries come in
 * three shapes: a From/To dialog for the two paths, a dialog that sets one value, and the engine's
 * own number dialog. ALL GROUPS is written out in full because its label stands on row 10 rather
 * than 11 and its goesOn keeps the default.
 */
#include "fileedit/file_global_parameters.h"

#include "fileedit/file_area_record.h"
#include "toolkit/field_editors.h"

namespace zorvan::fileedit {

namespace {

using engine::DialogPattern;
using engine::DialogText;
using engine::GlobalParameter;
using engine::GoesOnWith;
using engine::NumberLimits;
using engine::NumberParameter;
using engine::ScreenPlace;
using engine::ValueEditor;
using engine::FormEditor;
using platform::YesNoMeaning;

// The date format picker: Left and Right step through the formats (no further than
// the last); the field is 8 wide.
toolkit::FieldResult<int> pickDateFormat(int column, int row, int value) {
  // The form's dateFormat row uses the same kDateFormatChoices, so a format added there reaches
  // both places.
  return toolkit::StepThroughChoices(column, row, kDateFormatChoices, value);
}

// accessLevel is stored in 16 unsigned bits, so this limit may not pass 65535. The form keeps its
// own limits for these fields, and a change here does not reach it.
constexpr NumberLimits kLevel{5, 64000};
// Each group is stored in a single byte, so the limit has to stay within 255.
constexpr NumberLimits kGroupNumber{4, 127};
// Shared by MAX FILES and MAX KBYTES, with the same upper limit as their rows in the form.
constexpr NumberLimits kPerDay{5, 32767};

// The two paths: From and To typed in upper case, To follows From whatever key ended
// it and Up in To goes back to From, until To is left with another key.
constexpr GlobalParameter PathParameter(std::string_view menuText, ScreenPlace menuAt,
                                        const engine::FieldSpec& field, std::string_view title,
                                        bool upShowsCursorValue, std::string_view progress) {
  // One label serves both as the second line of the From/To pair and as the only line of the
  // single-value mode, and toAt equals valueAt, so To stands in the same place in both. The
  // maximum length of 79 leaves one byte of the 80-byte path fields for the terminator, while the
  // width of 50 is only the room on screen.
  constexpr DialogText kToLabel{"To   :", {12, 11}};
  return {
      .menuText = menuText,
      .menuAt = menuAt,
      .pattern = DialogPattern::kFromTo,
      .field = &field,
      .editor = {.kind = FormEditor::kLine, .width = 50, .maxLength = 79, .upperCase = true},
      .title = title,
      .groupPrompt = "Write new Path :",
      .groupTexts = {{{"From :", {12, 10}}, kToLabel}},
      .fromAt = {20, 10},
      .toAt = {20, 11},
      .singleText = kToLabel,
      .valueAt = {20, 11},
      .goesOn = GoesOnWith::kEnterOrDown,
      .toFollowsEveryKey = true,
      .upGoesBackToFrom = true,
      .upShowsCursorValue = upShowsCursorValue,
      .progress = {progress, {15, 13}},
  };
}

// One value in both modes, its label on row 11, going on with Enter alone.
constexpr GlobalParameter SetParameter(std::string_view menuText, ScreenPlace menuAt,
                                       const engine::FieldSpec& field, ValueEditor editor,
                                       std::string_view title, std::string_view prompt,
                                       DialogText label, ScreenPlace valueAt,
                                       std::string_view progress) {
  // Label and value are placed separately, so the caller must make them meet: "In TOPFILES :" is
  // 13 characters from column 32, which puts its value at 45. For the access flags the value
  // column is 30, where the dashes of the label begin (12 + 18), so the flags are drawn over them.
  // The switches for From and To are left at their defaults, as this dialog has no such pair.
  return {
      .menuText = menuText,
      .menuAt = menuAt,
      .pattern = DialogPattern::kSet,
      .field = &field,
      .editor = editor,
      .title = title,
      .groupPrompt = prompt,
      .singleText = label,
      .valueAt = valueAt,
      .goesOn = GoesOnWith::kEnter,
      .progress = {progress, {16, 13}},
  };
}

// The meaning decides which stored bytes read as Yes. The entries below name it directly instead
// of asking MeaningOf, and each matches the kFormEditing answer for its field; a change there has
// to be repeated here, or the form and the global edit would treat the same byte differently.
constexpr ValueEditor YesNoEditor(YesNoMeaning meaning) {
  return {.kind = FormEditor::kYesNo, .meaning = meaning};
}

// The places form three menu columns, at 12, 35 and 54, with 7, 5 and 3 entries two rows apart.
// The number after the field in a NumberParameter is the index within that field: GROUP #1 passes
// 0 for the byte at offset 253 of the record, GROUP #4 passes 3 for the one at 256. The other
// number fields hold a single value and pass 0.
constexpr GlobalParameter kParameters[] = {
    PathParameter("FILE LOCATION", {12, 10}, FileField("fileLocation"),
                  " GLOBAL EDIT - FILE LOCATION ", false,
                  "Update FILE LOCATION ! Please wait a second..."),
    // In marked-areas mode Up shows the cursor area's listing file in a From field of
    // its own; what is typed there is not used.
    PathParameter("LISTING FILE", {12, 12}, FileField("listingFile"),
                  " GLOBAL EDIT - LISTING FILE ", true,
                  "Update LISTING FILE ! Please wait a second..."),
    SetParameter("ACCESS FLAGS", {12, 14}, FileField("accessFlags"),
                 {.kind = FormEditor::kFlags}, " GLOBAL EDIT - ACCESS FLAGS ",
                 "Update ACCESS FLAGS :",
                 {"Access Flags   :  --------------------------------", {12, 11}, 14}, {30, 11},
                 "Update ACCESS FLAGS ! Please wait a second..."),
    NumberParameter("ACCESS LEVEL", {12, 16}, FileField("accessLevel"), 0, kLevel,
                    " GLOBAL EDIT - ACCESS LEVEL ", "Update ACCESS LEVEL : ",
                    "Update ACCESS LEVEL to : ",
                    {"Update ACCESS LEVEL ! Please wait a second...", {15, 12}}),
    SetParameter("COPY LOCAL", {12, 18}, FileField("copyLocal"),
                 YesNoEditor(YesNoMeaning::kNonzeroIsYes), " GLOBAL EDIT - COPY LOCAL ",
                 "Update COPY LOCAL :", {"Copy Local :", {32, 11}, 14}, {44, 11},
                 "Update COPY LOCAL ! Please wait a second..."),
    // Yes is stored as 0: the byte says the area is not in TOPFILES.
    SetParameter("IN TOPFILES", {12, 20}, FileField("notInTopFiles"),
                 YesNoEditor(YesNoMeaning::kZeroIsYes), " GLOBAL EDIT - IN TOPFILES ",
                 "Update IN TOPFILES :", {"In TOPFILES :", {32, 11}, 14}, {45, 11},
                 "Update IN TOPFILES ! Please wait a second..."),
    SetParameter("FREE AREAS", {12, 22}, FileField("freeArea"),
                 YesNoEditor(YesNoMeaning::kOneIsYes), " GLOBAL EDIT - FREE AREA ",
                 "Update FREE AREA :", {"Free Area :", {32, 11}, 14}, {45, 11},
                 "Update FREE AREA ! Please wait a second..."),
    NumberParameter("GROUP #1", {35, 10}, FileField("groups"), 0, kGroupNumber,
                    " GLOBAL EDIT - GROUP #1 ", "Update GROUP #1 : ", "Update GROUP #1 to : ",
                    {"Update GROUP #1 ! Please wait a second...", {15, 12}}),
    NumberParameter("GROUP #2", {35, 12}, FileField("groups"), 1, kGroupNumber,
                    " GLOBAL EDIT - GROUP #2 ", "Update GROUP #2 : ", "Update GROUP #2 to : ",
                    {"Update GROUP #2 ! Please wait a second...", {15, 12}}),
    NumberParameter("GROUP #3", {35, 14}, FileField("groups"), 2, kGroupNumber,
                    " GLOBAL EDIT - GROUP #3 ", "Update GROUP #3 : ", "Update GROUP #3 to : ",
                    {"Update GROUP #3 ! Please wait a second...", {15, 12}}),
    NumberParameter("GROUP #4", {35, 16}, FileField("groups"), 3, kGroupNumber,
                    " GLOBAL EDIT - GROUP #4 ", "Update GROUP #4 : ", "Update GROUP #4 to : ",
                    {"Update GROUP #4 ! Please wait a second...", {15, 12}}),
    {
        .menuText = "ALL GROUPS",
        .menuAt = {35, 18},
        .pattern = DialogPattern::kSet,
        .field = &FileField("allGroups"),
        .editor = YesNoEditor(YesNoMeaning::kOneIsYes),
        .title = " GLOBAL EDIT - ALL GROUPS ",
        .groupPrompt = "Update ALL GROUPS : ",
        .singleText = {"All Groups : ", {32, 10}},
        .valueAt = {46, 10},
        .progress = {"Update ALL GROUPS ! Please wait a second...", {15, 12}},
    },
    NumberParameter("MAX FILES", {54, 10}, FileField("maxFiles"), 0, kPerDay,
                    " GLOBAL EDIT - MAX FILES ", "Update MAX FILES : ", "Update MAX FILES to : ",
                    {"Update MAX FILES ! Please wait a second...", {15, 12}}),
    NumberParameter("MAX KBYTES", {54, 12}, FileField("maxKBytes"), 0, kPerDay,
                    " GLOBAL EDIT - MAX KBYTE ", "Update MAX KBYTE : ", "Update MAX KBYTE to : ",
                    {"Update MAX KBYTE ! Please wait a second...", {15, 12}}),
    SetParameter("FILES.BBS FORMAT", {54, 14}, FileField("dateFormat"),
                 {.kind = FormEditor::kOwn, .pick = pickDateFormat},
                 " GLOBAL EDIT - DATE FORMAT ", "Update DATE FORMAT :",
                 {"Date Format :", {32, 11}, 14}, {46, 11},
                 "Update DATE FORMAT ! Please wait a second..."),
};
// Stops the build when an entry is added or dropped without changing this count.
static_assert(std::size(kParameters) == 15);

}  // namespace

// The entries have static storage, so the table stays valid for the file-area kind, which keeps it
// while the program runs.
engine::GlobalParameterTable FileGlobalParameters() { return kParameters; }

}  // namespace zorvan::fileedit
