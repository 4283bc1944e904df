#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_stroke.h"
#include "platform/value_texts.h"

namespace zorvan::engine {

// The full-screen form of one area, described as data: its labels and one row per
// field it edits, walked in the order of the rows. Both kinds run the one edit cycle
// and field loop of the screens; they hand in their rows, their change test and the
// few editors of their own. The rows are also what each field takes, which the
// command line's import checks its values against.

struct FormSession;
struct FormRow;

// A kind's own editor for a row (the AKA picker, the Hudson check, the listing-file
// proposal); returns the key that ended it, as every editor of a row does.
using RowEditor = platform::KeyStroke (*)(FormSession& session, const FormRow& row);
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
  const platform::ValueChoices* choices = nullptr;
  platform::YesNoMeaning meaning = platform::YesNoMeaning::kOneIsYes;       // while edited
  platform::YesNoMeaning shownMeaning = platform::YesNoMeaning::kOneIsYes;  // when opened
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
  constexpr FormRow ShownAs(platform::YesNoMeaning shown) const {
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
                           platform::YesNoMeaning meaning = platform::YesNoMeaning::kOneIsYes) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kYesNo,
          .width = 3, .meaning = meaning, .shownMeaning = meaning};
}
constexpr FormRow FlagsRow(std::string_view field, int column, int row) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kFlags,
          .width = 32};
}
constexpr FormRow ValuePickerRow(std::string_view field, int column, int row,
                                 const platform::ValueChoices& choices) {
  return {.field = field, .column = column, .row = row, .editor = FormEditor::kValuePicker,
          .width = choices.width, .choices = &choices};
}
constexpr FormRow StepperRow(std::string_view field, int column, int row,
                             const platform::ValueChoices& choices) {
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

}  // namespace zorvan::engine
