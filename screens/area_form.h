#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/editor.h"
#include "model/area_form_rows.h"
#include "model/field_table.h"
#include "toolkit/field_editors.h"

namespace zorvan::engine {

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

// The cells a row's value may take: up to the next label text or value on its screen
// row, or the box's side, so that a number longer than its digits shows whole where
// the gap beside the field holds it.
int RoomOf(const AreaForm& form, const FormRow& row);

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
