#pragma once

#include <span>
#include <vector>

#include "model/area_form_rows.h"
#include "model/global_apply.h"
#include "screens/area_form.h"
#include "screens/global_parameters.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"

namespace zorvan::engine {

// How each kind of field is edited, for the form and the global editor's dialogs
// alike: its keys on row 25, the cells its field takes on the form, how it edits a
// row of the form's edit copy, and how it edits a dialog's value. A kind's own
// editors (kOwn) are pickers: the form runs the row's own editor, a dialog its pick.
struct FieldEditing {
  FormEditor editor;
  toolkit::FieldKeyLine keyLine;
  int (*width)(const FormRow& row);
  platform::KeyStroke (*editRow)(FormSession& session, const FormRow& row);
  // None where no dialog edits such a value.
  toolkit::FieldResult<GlobalValue> (*editValue)(const ValueEditor& editor, ScreenPlace at,
                                                 const GlobalValue& value) = nullptr;
};

const FieldEditing& EditingOf(FormEditor editor);

}  // namespace zorvan::engine
