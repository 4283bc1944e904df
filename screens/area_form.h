#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/editor.h"
#include "model/field_table.h"
#include "toolkit/field_editors.h"

namespace zorvan::engine {

// The full-screen form of one area, described as data: its labels and one row per
// field it edits, walked in the order of the rows. Both kinds run the one edit cycle
// and field loop below; they hand in their rows, their change test and the few
// editors of their own.

struct FormSession;
struct FormRow;

// A kind's own editor for a row (the AKA picker, the Hudson check, the listing-file
// proposal); returns the key that ended it, as every editor of a row does.
using RowEditor = toolkit::KeyStroke (*)(FormSession& session, const FormRow& row);
// The text a row shows when the form opens, when the standard one will not do.
using RowText = std::string (*)(std::int64_t value);

enum class FormEditor { kLine, kNumber, kYesNo, kFlags, kValuePicker, kStepper, kOwn };

struct FormRow {
  std::string_view field;  // a name of the kind's field table
  int index = 0;           // the member of a group field: Group #2 is 1
  int column = 0;
  int row = 0;
  FormEditor editor = FormEditor::kLine;
  int width = 0;   // visible characters of a text, digits of a number
  int limit = 0;   // most characters of a text, largest value of a number
  bool upperCase = false;
  int shownWidth = 0;  // characters of a text drawn when the form opens; 0: width
  const toolkit::ValueChoices* choices = nullptr;
  toolkit::YesNoMeaning meaning = toolkit::YesNoMeaning::kOneIsYes;       // while edited
  toolkit::YesNoMeaning shownMeaning = toolkit::YesNoMeaning::kOneIsYes;  // when opened
  // The row is skipped while this field of the edit copy does not hold zero (the
  // Hudson number of an area whose base is no Hudson base).
  std::string_view onlyWhileZero{};
  RowEditor ownEditor = nullptr;
  RowText shownText = nullptr;

  constexpr FormRow UpperCased() const {
    FormRow copy = *this;
    copy.upperCase = true;
    return copy;
  }
  constexpr FormRow ShownCutTo(int characters) const {
    FormRow copy = *this;
    copy.shownWidth = characters;
    return copy;
  }
  constexpr FormRow OnlyWhileZero(std::string_view guard) const {
    FormRow copy = *this;
    copy.onlyWhileZero = guard;
    return copy;
  }
  constexpr FormRow EditedBy(RowEditor editor, RowText text = nullptr) const {
    FormRow copy = *this;
    copy.ownEditor = editor;
    copy.shownText = text;
    return copy;
  }
  constexpr FormRow ShownAs(toolkit::YesNoMeaning shown) const {
    FormRow copy = *this;
    copy.shownMeaning = shown;
    return copy;
  }
};

// Builders of the rows, one per editor.
constexpr FormRow LineRow(std::string_view field, int column, int row, int width, int maxLength) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kLine,
          .width = width, .limit = maxLength};
}
constexpr FormRow NumberRow(std::string_view field, int column, int row, int maxDigits,
                            int maxValue, int index = 0) {
  return {.field = field, .index = index, .column = column, .row = row,
          .editor = FormEditor::kNumber, .width = maxDigits, .limit = maxValue};
}
constexpr FormRow YesNoRow(std::string_view field, int column, int row,
                           toolkit::YesNoMeaning meaning = toolkit::YesNoMeaning::kOneIsYes) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kYesNo,
          .width = 3, .meaning = meaning, .shownMeaning = meaning};
}
constexpr FormRow FlagsRow(std::string_view field, int column, int row) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kFlags,
          .width = 32};
}
constexpr FormRow ValuePickerRow(std::string_view field, int column, int row,
                                 const toolkit::ValueChoices& choices) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kValuePicker,
          .width = choices.width, .choices = &choices};
}
constexpr FormRow StepperRow(std::string_view field, int column, int row,
                             const toolkit::ValueChoices& choices) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kStepper,
          .width = choices.width, .choices = &choices};
}
constexpr FormRow OwnRow(std::string_view field, int column, int row, int width, RowEditor editor,
                         RowText text) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kOwn,
          .width = width, .ownEditor = editor, .shownText = text};
}

struct FormLabel {
  int column;
  int row;
  std::string_view text;
};

struct AreaForm {
  std::span<const FormLabel> labels;
  std::span<const FormRow> rows;
  // The change test: the edit copy differs from the record as read when any byte
  // from the first of these fields to the end of the last differs.
  std::string_view comparedFrom;
  std::string_view comparedTo;
  // Called once the edit copy is made, before the form is drawn.
  void (*onOpen)(FormSession& session) = nullptr;
  // Called when a row ended with Esc: the row to go on with instead of ending the
  // form, or -1 to end it.
  int (*beforeEnd)(FormSession& session, int endedRow) = nullptr;
  // Called when the save question was answered SAVE: the row the form goes back to
  // instead of saving, or -1 to save.
  int (*beforeSave)(FormSession& session) = nullptr;
};

// What the form's editors share while it is open.
struct FormSession {
  Editor& editor;
  const AreaForm& form;
  // What the kind's editors keep while the form is open (the file form's remembered
  // location).
  std::string noted;

  std::span<std::uint8_t> editCopy() { return editor.editCopy; }
  std::span<const std::uint8_t> asRead() const { return editor.current; }
  const FieldSpec& FieldOf(const FormRow& row) const;
  std::int64_t ValueOf(const FormRow& row) const;
  void Store(const FormRow& row, std::int64_t value);
};

// The row the form goes to after a row's editor ended with the key: Down the next,
// Up the previous, both round the ends and past the rows skipped for the edit copy;
// any other key stays. A pure function of the rows, the edit copy and the key.
int NextRow(const AreaForm& form, FieldTable fields, std::span<const std::uint8_t> editCopy,
            int current, toolkit::KeyStroke key);

// True when the edit copy differs from the record as read in the compared bytes.
bool AreaChanged(const AreaForm& form, FieldTable fields, std::span<const std::uint8_t> asRead,
                 std::span<const std::uint8_t> editCopy);

// Runs the standard editor of a row on the edit copy and returns its ending key.
toolkit::KeyStroke RunRowEditor(FormSession& session, const FormRow& row);
// The line editor of a text row starting from the given text; the field is stored
// back only when the result differs from what it holds.
toolkit::KeyStroke EditTextRow(FormSession& session, const FormRow& row, std::string_view start);

// Draws the form of the kind over the edit copy and walks its rows, from the first
// given, until Esc ends it.
void RunAreaForm(FormSession& session, int firstRow = 0);

// Enter on an area: the form on a copy of the current record, then the save
// question when anything changed; SAVE writes the whole copy over the area, unless
// the kind sends the form back to a row first.
void EditArea(Editor& editor);

}  // namespace zorvan::engine
