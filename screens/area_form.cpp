#include "screens/area_form.h"

#include <algorithm>

#include "model/area_commands.h"
#include "model/area_file.h"
#include "screens/browser.h"
#include "screens/field_editing.h"
#include "screens/outside_change.h"
#include "toolkit/dialogs.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kFormBackground = 5;
constexpr int kLabelForeground = 14;
constexpr int kValueForeground = 15;
constexpr int kTitleNameLength = 67;

bool Skipped(const FormRow& row, FieldTable fields, std::span<const std::uint8_t> editCopy) {
  if (row.onlyWhileZero.empty()) return false;
  return ReadNumber(editCopy, FieldNamed(fields, row.onlyWhileZero)) != 0;
}

std::string CutTo(std::string text, int width) {
  if (width >= 0 && text.size() > static_cast<std::size_t>(width)) {
    text.resize(static_cast<std::size_t>(width));
  }
  return text;
}

constexpr int kFormInsideEnd = 79;  // the column of the box's right side

}  // namespace

int RoomOf(const AreaForm& form, const FormRow& row) {
  int end = kFormInsideEnd;
  for (const FormLabel& label : form.labels) {
    if (label.row != row.row) continue;
    for (std::size_t i = 0; i < label.text.size(); ++i) {
      const int cell = label.column + static_cast<int>(i);
      if (label.text[i] != ' ' && cell >= row.column) end = std::min(end, cell);
    }
  }
  for (const FormRow& other : form.rows) {
    if (other.row == row.row && other.column > row.column) end = std::min(end, other.column);
  }
  return end - row.column;
}

namespace {

// The value of a row as the form shows it when it opens.
std::string ShownText(const FormSession& session, const FormRow& row) {
  const FieldSpec& field = session.FieldOf(row);
  if (field.storage == FieldStorage::kText) {
    return CutTo(ReadTextField(session.editor.editCopy, field),
                 row.shownWidth > 0 ? row.shownWidth : row.width);
  }
  const std::int64_t value = session.ValueOf(row);
  if (row.shownText) return row.shownText(value);
  switch (row.editor) {
    case FormEditor::kYesNo:
      return std::string(platform::YesNoText(row.shownMeaning, static_cast<std::uint8_t>(value)));
    case FormEditor::kFlags:
      return platform::FlagRow(static_cast<std::uint32_t>(value));
    case FormEditor::kValuePicker:
    case FormEditor::kStepper:
      return platform::ChoiceText(*row.choices, static_cast<int>(value));
    default:
      // Nothing is drawn past the room beside the field, not even for a value it
      // cannot hold.
      return CutTo(std::to_string(value), std::max(row.width, RoomOf(session.form, row)));
  }
}

void DrawForm(FormSession& session) {
  const AreaKind& kind = *session.editor.kind;
  toolkit::DrawBox(kFormBackground, kLabelForeground, 2, 3, 78, 24);
  const std::string name = CutTo(AreaName(kind, session.asRead()), kTitleNameLength);
  toolkit::WriteGlyphsAt(3, 3, kFormBackground, kLabelForeground, " AREA : " + name);
  for (const FormLabel& label : session.form.labels) {
    toolkit::WriteAt(label.column, label.row, kFormBackground, kLabelForeground, label.text);
  }
  for (const FormRow& row : session.form.rows) {
    toolkit::WriteGlyphsAt(row.column, row.row, kFormBackground, kValueForeground,
                           ShownText(session, row));
  }
}

// What the form does with a key that ends a field: Up and Down go to the next field
// that can be edited, Esc ends the form, Enter edits the same field again.
enum class FormMove { kNextField, kEndForm, kSameField };

FormMove MoveOf(toolkit::KeyStroke key) {
  if (toolkit::IsEsc(key)) return FormMove::kEndForm;
  if (toolkit::MovesDown(key) || toolkit::MovesUp(key)) return FormMove::kNextField;
  return FormMove::kSameField;
}

// Row 25 shows them behind the keys of the field the cursor is in, and each list and
// box of a field names its own while it is open.
constexpr toolkit::FieldEndWord<FormMove> kFormEndWords[] = {
    {FormMove::kNextField, "Next field"},
    {FormMove::kEndForm, "End form"},
};

// The row whose field was clicked; the current one where the click hit none that
// can be edited now.
int ClickedRow(const AreaForm& form, FieldTable fields, std::span<const std::uint8_t> editCopy,
               int current, const platform::MouseEvent& click) {
  for (std::size_t at = 0; at < form.rows.size(); ++at) {
    const FormRow& row = form.rows[at];
    if (click.row == row.row && click.column >= row.column &&
        click.column < row.column + EditingOf(row.editor).width(row) && !Skipped(row, fields, editCopy)) {
      return static_cast<int>(at);
    }
  }
  return current;
}

// Esc ends the form from any row, after that row's editor has stored its value; a
// click on another field moves into it.
void RunFieldLoop(FormSession& session, int current) {
  const FieldTable fields = session.editor.kind->fields;
  const AreaForm& form = session.form;
  const toolkit::FieldClicks clicks;
  for (;;) {
    const FormRow& row = form.rows[static_cast<std::size_t>(current)];
    toolkit::DrawKeyLine(
        EditingOf(row.editor).keyLine(toolkit::FieldEndsLine<FormMove>(kFormEndWords, MoveOf)));
    const toolkit::KeyStroke key =
        row.ownEditor ? row.ownEditor(session, row) : RunRowEditor(session, row);
    if (MoveOf(key) == FormMove::kEndForm) {
      const int goOn = form.beforeEnd ? form.beforeEnd(session, current) : -1;
      if (goOn < 0) return;
      current = goOn;
      continue;
    }
    current = key == toolkit::kFieldClick
                  ? ClickedRow(form, fields, session.editor.editCopy, current, toolkit::TakeFieldClick())
                  : NextRow(form, fields, session.editor.editCopy, current, key);
  }
}

}  // namespace

const FieldSpec& FormSession::FieldOf(const FormRow& row) const {
  return FieldNamed(editor.kind->fields, row.field);
}

std::int64_t FormSession::ValueOf(const FormRow& row) const {
  return ReadNumber(editor.editCopy, FieldOf(row), row.index);
}

void FormSession::Store(const FormRow& row, std::int64_t value) {
  WriteNumber(editor.editCopy, FieldOf(row), value, row.index);
}

int NextRow(const AreaForm& form, FieldTable fields, std::span<const std::uint8_t> editCopy,
            int current, toolkit::KeyStroke key) {
  const int step = toolkit::MovesDown(key) ? 1 : toolkit::MovesUp(key) ? -1 : 0;
  if (step == 0) return current;
  const int count = static_cast<int>(form.rows.size());
  int next = current;
  do {
    next = (next + step + count) % count;
  } while (next != current && Skipped(form.rows[static_cast<std::size_t>(next)], fields, editCopy));
  return next;
}

bool AreaChanged(const AreaForm& form, FieldTable fields, std::span<const std::uint8_t> asRead,
                 std::span<const std::uint8_t> editCopy) {
  return FieldsDiffer(asRead, editCopy, FieldNamed(fields, form.comparedFrom),
                      FieldNamed(fields, form.comparedTo));
}

toolkit::KeyStroke EditTextRow(FormSession& session, const FormRow& row, std::string_view start) {
  const FieldSpec& field = session.FieldOf(row);
  const auto edited =
      toolkit::EditLine(row.column, row.row, row.width, row.limit, start, row.upperCase);
  // A walk through a full-width name without a terminator leaves it whole.
  if (edited.value != ReadTextField(session.editCopy(), field)) {
    WriteTextField(session.editCopy(), field, edited.value);
  }
  return edited.key;
}

toolkit::KeyStroke RunRowEditor(FormSession& session, const FormRow& row) {
  return EditingOf(row.editor).editRow(session, row);
}

void RunAreaForm(FormSession& session, int firstRow) {
  DrawForm(session);
  RunFieldLoop(session, firstRow);
}

namespace {

bool AskToSave() {
  const toolkit::Overlay overlay;
  toolkit::DrawSaveQuestionFrame();
  return toolkit::TwoButtonChoice(toolkit::kSaveCancelButtons);
}

// After the form: the save question when the area changed, and SAVE writes it. -1
// when the edit is over, else the row the kind sends the form back to.
int SaveIfChosen(FormSession& session) {
  Editor& editor = session.editor;
  const AreaKind& kind = *editor.kind;
  if (!AreaChanged(session.form, kind.fields, editor.current, editor.editCopy)) return -1;
  if (!AskToSave()) return -1;
  if (session.form.beforeSave) {
    const int back = session.form.beforeSave(session);
    if (back >= 0) return back;
  }
  EndKeyIfStopped(SaveEditedArea(editor).stop);
  return -1;
}

}  // namespace

void EditArea(Editor& editor) {
  editor.editCopy = editor.current;
  FormSession session{editor, *editor.kind->form, {}};
  if (session.form.onOpen) session.form.onOpen(session);
  for (int row = 0; row >= 0; row = SaveIfChosen(session)) {
    const toolkit::Overlay overlay;
    RunAreaForm(session, row);
  }
  ShowCursorLine(editor);
}

}  // namespace zorvan::engine
