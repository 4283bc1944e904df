/*
 * Holds one table row per kind of field, and each row says how that kind is edited in two
 * settings. On the form, an editor starts from the value in the session's edit copy and its result
 * goes back there; in a dialog, a GlobalValue goes in and a new one comes out, with nothing
 * stored. Both ways hand back the key that ended the editing, so the caller decides where to go
 * next. EditingOf picks the row, and its place in the table must equal the number of its
 * FormEditor.
 */
#include "screens/field_editing.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace zorvan::engine {

namespace {

using platform::KeyStroke;
using toolkit::FieldResult;

int OwnWidth(const FormRow& row) { return std::max(row.width, row.shownWidth); }
// A row without choices falls back to its own width instead of following a null pointer.
int ChoicesWidth(const FormRow& row) { return row.choices ? row.choices->width : row.width; }

// A value the row's editor made goes back into the edit copy.
template <class Value>
KeyStroke Stored(FormSession& session, const FormRow& row, const FieldResult<Value>& edited) {
  // Stored whatever the key was: Esc undoes nothing here, so the value the editor returns is the
  // one kept.
  session.Store(row, edited.value);
  return edited.key;
}

// Brings the toolkit's differing number types to the one a dialog works with. Widening to 64 bits
// keeps a large unsigned value positive: 4294967295 does not turn into -1. The text part stays
// empty.
template <class Value>
FieldResult<GlobalValue> AsNumber(const FieldResult<Value>& result) {
  return {{static_cast<std::int64_t>(result.value), {}}, result.key};
}

// A list left with Esc gives back the value it opened on and no key, so that a form
// stays on the field; in a dialog that Esc cancels, as the list's key line says.
FieldResult<GlobalValue> CancelledInTheList(FieldResult<GlobalValue> picked) {
  // Without a real key here, a dialog that goes on with any key but Esc could take the cancelled
  // list as a value given.
  if (picked.key == KeyStroke{}) picked.key = platform::keys::kEsc;
  return picked;
}

KeyStroke EditLineRow(FormSession& session, const FormRow& row) {
  // The text starts from the edit copy, so changes already made on the form are what is edited
  // further.
  return EditTextRow(session, row, ReadTextField(session.editCopy(), session.FieldOf(row)));
}

FieldResult<GlobalValue> EditLineValue(const ValueEditor& editor, ScreenPlace at,
                                       const GlobalValue& value) {
  const FieldResult<std::string> line = toolkit::EditLine(at.column, at.row, editor.width,
                                                          editor.maxLength, value.text, editor.upperCase);
  // The reverse of AsNumber: the text carries the value and the number stays 0.
  return {{0, line.value}, line.key};
}

KeyStroke EditNumberRow(FormSession& session, const FormRow& row) {
  return Stored(session, row,
                toolkit::EditNumber(row.column, row.row, static_cast<std::int32_t>(session.ValueOf(row)),
                                    row.width, static_cast<std::uint32_t>(row.limit),
                                    RoomOf(session.form, row)));
}

// A number above the field's limit is typed again: the dialog starts from 0, which
// would otherwise pass for a value given.
FieldResult<GlobalValue> EditNumberValue(const ValueEditor& editor, ScreenPlace at,
                                         const GlobalValue& value) {
  return AsNumber(toolkit::EditNumberUntilAccepted(
      at.column, at.row, static_cast<int>(value.number), editor.digits, editor.largest));
}

// The value is handed over as one byte, so it has to lie within 0 to 255.
KeyStroke EditYesNoRow(FormSession& session, const FormRow& row) {
  return Stored(session, row,
                toolkit::EditYesNo(row.column, row.row,
                                   static_cast<std::uint8_t>(session.ValueOf(row)), row.meaning));
}

FieldResult<GlobalValue> EditYesNoValue(const ValueEditor& editor, ScreenPlace at,
                                        const GlobalValue& value) {
  return AsNumber(toolkit::EditYesNo(at.column, at.row, static_cast<std::uint8_t>(value.number),
                                     editor.meaning));
}

KeyStroke EditFlagsRow(FormSession& session, const FormRow& row) {
  // The cast keeps the low 32 bits as they are: a value of -1 arrives with all 32 flags set.
  return Stored(session, row,
                toolkit::EditFlags(row.column, row.row, static_cast<std::uint32_t>(session.ValueOf(row))));
}

FieldResult<GlobalValue> EditFlagsValue(const ValueEditor&, ScreenPlace at, const GlobalValue& value) {
  return AsNumber(toolkit::EditFlags(at.column, at.row, static_cast<std::uint32_t>(value.number)));
}

// The row must have choices, since they are dereferenced unchecked. The empty key of a cancelled
// list is passed on unchanged, unlike in PickValueValue.
KeyStroke PickValueRow(FormSession& session, const FormRow& row) {
  return Stored(session, row,
                toolkit::pickValue(row.column, row.row, *row.choices,
                                   static_cast<int>(session.ValueOf(row))));
}

FieldResult<GlobalValue> PickValueValue(const ValueEditor& editor, ScreenPlace at,
                                        const GlobalValue& value) {
  return CancelledInTheList(
      AsNumber(toolkit::pickValue(at.column, at.row, *editor.choices, static_cast<int>(value.number))));
}

// Has no counterpart for dialogs: its table row leaves editValue null, so a dialog's ValueEditor
// must not be of kind kStepper.
KeyStroke StepThroughChoicesRow(FormSession& session, const FormRow& row) {
  return Stored(session, row,
                toolkit::StepThroughChoices(row.column, row.row, *row.choices,
                                            static_cast<int>(session.ValueOf(row))));
}

// Reached only if a kOwn row is edited through the table instead of by its own editor. The throw
// names the field, where a null entry would give no hint.
[[noreturn]] KeyStroke OwnEditorMissing(FormSession&, const FormRow& row) {
  throw std::logic_error("the row of " + std::string(row.field) + " has an editor of its own");
}

FieldResult<GlobalValue> PickOwnValue(const ValueEditor& editor, ScreenPlace at,
                                      const GlobalValue& value) {
  // A ValueEditor of kind kOwn must have its pick set, as it is called unchecked.
  return CancelledInTheList(AsNumber(editor.pick(at.column, at.row, static_cast<int>(value.number))));
}

// In the order of FormEditor.
constexpr FieldEditing kFieldEditing[] = {
    {.editor = FormEditor::kLine,
     .keyLine = toolkit::TextFieldKeys,
     .width = OwnWidth,
     .editRow = EditLineRow,
     .editValue = EditLineValue},
    {.editor = FormEditor::kNumber,
     .keyLine = toolkit::NumberFieldKeys,
     .width = OwnWidth,
     .editRow = EditNumberRow,
     .editValue = EditNumberValue},
    {.editor = FormEditor::kYesNo,
     .keyLine = toolkit::YesNoFieldKeys,
     .width = [](const FormRow&) { return 3; },
     .editRow = EditYesNoRow,
     .editValue = EditYesNoValue},
    {.editor = FormEditor::kFlags,
     .keyLine = toolkit::FlagsFieldKeys,
     .width = [](const FormRow&) { return 32; },
     .editRow = EditFlagsRow,
     .editValue = EditFlagsValue},
    {.editor = FormEditor::kValuePicker,
     .keyLine = toolkit::PickerFieldKeys,
     .width = ChoicesWidth,
     .editRow = PickValueRow,
     .editValue = PickValueValue},
    {.editor = FormEditor::kStepper,
     .keyLine = toolkit::ChoicesFieldKeys,
     .width = ChoicesWidth,
     .editRow = StepThroughChoicesRow},
    {.editor = FormEditor::kOwn,
     .keyLine = toolkit::PickerFieldKeys,
     .width = OwnWidth,
     .editRow = OwnEditorMissing,
     .editValue = PickOwnValue},
};

// Checks at compile time what EditingOf relies on. With the kYesNo and kFlags rows swapped, index
// 2 would hold editor 3 and the build would stop.
constexpr bool InEditorOrder() {
  for (std::size_t i = 0; i < std::size(kFieldEditing); ++i) {
    if (static_cast<std::size_t>(kFieldEditing[i].editor) != i) return false;
  }
  // Catches rows missing at the end, which the loop cannot see: kOwn is 6, so there must be 7
  // rows. This holds only while kOwn is the last FormEditor.
  return std::size(kFieldEditing) == static_cast<std::size_t>(FormEditor::kOwn) + 1;
}
static_assert(InEditorOrder(), "one row for each editor, in the order of FormEditor");

}  // namespace

// Indexes without a bounds check, so the argument must be a named FormEditor. The reference is to
// a constant table and stays valid for the whole run.
const FieldEditing& EditingOf(FormEditor editor) {
  return kFieldEditing[static_cast<std::size_t>(editor)];
}

}  // namespace zorvan::engine
