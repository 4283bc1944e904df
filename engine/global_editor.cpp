/*
 * Runs a menu of a kind's parameters and, for the one chosen, a dialog that gathers a change and
 * hands it to applyParameter. The menu loop owns the target group and passes it down: 0 stands for
 * the selected items, a higher number for that group. The target also decides the questions, since
 * only a group with a From/To parameter is asked for two values. Each collecting step returns an
 * empty optional when the user backs out, and RunParameterDialog then returns to the menu before
 * anything is applied.
 */
#include "engine/global_editor.h"

#include <optional>
#include <span>

#include "engine/global_apply.h"
#include "engine/global_parameters.h"
#include "engine/groups.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

using platform::KeyStroke;
using toolkit::FieldResult;
using namespace platform::codes;

constexpr int kWindowBackground = 1;
constexpr int kDialogBackground = 5;
// 142 is 128, the blink bit of a text attribute, plus 14, the yellow used for the headings.
constexpr int kBlinkingYellow = 142;
// Shared by DrawMenu and the picker, so a picked group's name overwrites the old target. The
// picker's field is 58 wide and fills columns 12 to 69, just inside the frame at column 70.
constexpr int kTargetColumn = 12;
constexpr int kTargetRow = 6;

constexpr toolkit::KeyLineEntry kMenuKeyLine[] = {
    {"\x18\x19", "Parameter"},
    {"Enter", "Edit it"},
    {"Tab", "Group"},
    {"Esc", "Back"},
};
// The value editors of a dialog; their lists and boxes name their own keys.
constexpr toolkit::KeyLineEntry kDialogKeyLine[] = {
    {"Enter", "Take the value"},
    {"Esc", "Cancel"},
};
constexpr toolkit::KeyLineEntry kSameParametersKeyLine[] = {{"Any key", "Back to the menu"}};

void DrawMenuItem(const GlobalParameter& parameter, bool highlighted) {
  toolkit::WriteAt(parameter.menuAt.column, parameter.menuAt.row,
                   highlighted ? 2 : kWindowBackground, highlighted ? 0 : 15,
                   parameter.menuText);
}

// The table must not be empty, because front() is highlighted. That first item is the one
// runGlobalEditor starts on with index 0, and the target text matches its starting group 0.
void DrawMenu(GlobalParameterTable parameters) {
  toolkit::DrawBox(kWindowBackground, 15, 10, 4, 70, 23);
  toolkit::WriteAt(11, 4, kWindowBackground, 14, " GLOBAL EDITOR - EDIT GROUP : ");
  toolkit::WriteAt(kTargetColumn, kTargetRow, kWindowBackground, 15, kSelectedItemsText);
  toolkit::WriteAt(12, 8, kWindowBackground, 14, "SELECT PARAMETER :");
  for (const GlobalParameter& parameter : parameters) DrawMenuItem(parameter, false);
  DrawMenuItem(parameters.front(), true);
}

void WriteDialogText(const DialogText& text) {
  // A parameter without a label leaves its text empty, and its place and colour are then ignored.
  if (text.text.empty()) return;
  toolkit::WriteAt(text.at.column, text.at.row, kDialogBackground, text.foreground, text.text);
}

template <class Value>
FieldResult<GlobalValue> AsNumber(const FieldResult<Value>& result) {
  // Widening to 64 bits keeps an unsigned flag set positive: with only bit 31 set it stays
  // 2147483648. The text half stays empty.
  return {{static_cast<std::int64_t>(result.value), {}}, result.key};
}

// The parameter's editor on one value. A number above the field's limit is typed
// again: the dialog starts from 0, which would otherwise pass for a value given.
FieldResult<GlobalValue> EditValue(const ValueEditor& editor, ScreenPlace at,
                                   const GlobalValue& value) {
  const int column = at.column;
  const int row = at.row;
  const auto number = static_cast<int>(value.number);
  switch (editor.kind) {
    case ValueEditorKind::kNumber:
      return AsNumber(
          toolkit::EditNumberUntilAccepted(column, row, number, editor.digits, editor.largest));
    case ValueEditorKind::kValuePicker:
      return AsNumber(toolkit::pickValue(column, row, *editor.choices, number));
    case ValueEditorKind::kYesNo:
      return AsNumber(toolkit::EditYesNo(column, row, static_cast<std::uint8_t>(number),
                                         editor.meaning));
    case ValueEditorKind::kFlags:
      return AsNumber(toolkit::EditFlags(column, row, static_cast<std::uint32_t>(value.number)));
    case ValueEditorKind::kPicker:
      return AsNumber(editor.pick(column, row, number));
    case ValueEditorKind::kLine: {
      const FieldResult<std::string> line = toolkit::EditLine(
          column, row, editor.width, editor.maxLength, value.text, editor.upperCase);
      // A line travels in the text half with number 0, so two typed lines can differ only by their
      // text.
      return {{0, line.value}, line.key};
    }
  }
  // Reached only by a kind outside the cases above; the value comes back unchanged with an empty
  // key.
  return {value, {}};
}

// Decides whether the key that left the last field accepts the dialog or drops it. Under kAnyKey
// even Esc goes on, which leaves CANCEL on the buttons as the way out.
bool GoesOn(GoesOnWith rule, KeyStroke key) {
  switch (rule) {
    case GoesOnWith::kAnyKeyButEsc:
      return !toolkit::IsEsc(key);
    case GoesOnWith::kEnter:
      return toolkit::IsEnter(key);
    case GoesOnWith::kEnterOrDown:
      return toolkit::IsEnter(key) || toolkit::MovesDown(key);
    case GoesOnWith::kAnyKey:
      return true;
  }
  return false;
}

// What the dialog asks for: the flag set when the parameter has a choice of them,
// then its field and the label over the editor.
struct DialogTarget {
  const FieldSpec* field;
  // With a flag set chosen, this keeps the parameter's place and colour but takes the set's own
  // label.
  DialogText singleText;
};

// The box of the flag sets: Down and Up move without wrapping; Enter takes the
// highlighted set, Esc none.
std::optional<DialogTarget> ChooseFlagSet(const GlobalParameter& parameter) {
  const std::span<const FlagSetChoice> sets = parameter.flagSets;
  toolkit::PushScreen();
  toolkit::DrawKeyLine(toolkit::kPickListKeyLine);
  // The frame takes rows 8 and 12, so rows 9 to 11 hold at most three sets; a fourth would be
  // drawn over the bottom edge.
  toolkit::DrawBox(1, 14, 27, 8, 40, 12);
  auto drawSet = [&](int set, bool highlighted) {
    toolkit::WriteAt(28, 9 + set, highlighted ? 7 : 1, highlighted ? 0 : 14,
                     sets[static_cast<std::size_t>(set)].item);
  };
  for (int set = 0; set < static_cast<int>(sets.size()); ++set) drawSet(set, set == 0);
  int chosen = 0;
  KeyStroke key;
  for (;;) {
    toolkit::ReadKeyStroke();
    key = toolkit::LastKey();
    if (toolkit::IsEnter(key) || toolkit::IsEsc(key)) break;
    const int previous = chosen;
    if (toolkit::MovesDown(key) && chosen + 1 < static_cast<int>(sets.size())) ++chosen;
    if (toolkit::MovesUp(key) && chosen > 0) --chosen;
    // The old row is drawn plain before the new one is highlighted. When the move was refused at
    // either end both are the same row, and this order leaves it highlighted.
    drawSet(previous, false);
    drawSet(chosen, true);
  }
  toolkit::PopScreen();
  if (toolkit::IsEsc(key)) return std::nullopt;
  const FlagSetChoice& set = sets[static_cast<std::size_t>(chosen)];
  DialogText label = parameter.singleText;
  label.text = set.label;
  return DialogTarget{set.field, label};
}

// Group mode of a From/To parameter: From, then To. Esc in From ends the dialog
// unless To follows every key; Up in To goes back to From where the parameter says
// so, with what was typed there before.
std::optional<GlobalChange> CollectFromAndTo(const GlobalParameter& parameter,
                                             GlobalChange change) {
  for (const DialogText& text : parameter.groupTexts) WriteDialogText(text);
  GlobalValue from{parameter.fromStart, {}};
  GlobalValue to{parameter.toStart, {}};
  KeyStroke last;
  do {
    const FieldResult<GlobalValue> fromField = EditValue(parameter.editor, parameter.fromAt, from);
    from = fromField.value;
    // When To follows every key, Esc here only moves on, and the From value still counts.
    if (toolkit::IsEsc(fromField.key) && !parameter.toFollowsEveryKey) return std::nullopt;
    const FieldResult<GlobalValue> toField = EditValue(parameter.editor, parameter.toAt, to);
    to = toField.value;
    last = toField.key;
  } while (parameter.upGoesBackToFrom && toolkit::MovesUp(last));
  // Up in To arrives here when it does not lead back to From. It is then judged like other keys:
  // accepted under kAnyKeyButEsc, a cancel under kEnter.
  if (!GoesOn(parameter.goesOn, last)) return std::nullopt;
  change.from = from;
  change.to = to;
  return change;
}

// The one new value; Up may show the cursor area's value in the From field, which
// is not used, before the value is edited again.
std::optional<GlobalChange> CollectValue(const Editor& editor, const GlobalParameter& parameter,
                                         const DialogTarget& target, GlobalChange change) {
  WriteDialogText(target.singleText);
  GlobalValue value{parameter.valueStart, {}};
  KeyStroke last;
  for (;;) {
    const FieldResult<GlobalValue> field = EditValue(parameter.editor, parameter.valueAt, value);
    value = field.value;
    last = field.key;
    if (!parameter.upShowsCursorValue || !toolkit::MovesUp(last)) break;
    // The result is dropped, key included, so Esc in this field does not cancel; the loop returns
    // to the new value as it was last typed.
    EditValue(parameter.editor, parameter.fromAt, {0, ReadTextField(editor.current, *target.field)});
  }
  if (!GoesOn(parameter.goesOn, last)) return std::nullopt;
  // From stays unset, so the same-parameters check cannot stop a single value.
  change.to = value;
  return change;
}

void ShowSameParametersError() {
  toolkit::DrawKeyLine(kSameParametersKeyLine);
  toolkit::WriteAt(18, 15, kDialogBackground, kBlinkingYellow, kSameParametersText);
  toolkit::Beep();
  toolkit::ReadKeyLeavingLastKey();
}

void DrawDialog(const GlobalParameter& parameter, bool groupMode) {
  toolkit::DrawKeyLine(kDialogKeyLine);
  toolkit::DrawBox(kDialogBackground, 14, 10, 6, 70, 20);
  toolkit::WriteAt(12, 6, kDialogBackground, 15, parameter.title);
  // The marked areas get their own prompt only where the parameter has one; otherwise they share
  // the group's.
  const std::string_view prompt =
      groupMode || parameter.markedPrompt.empty() ? parameter.groupPrompt : parameter.markedPrompt;
  toolkit::WriteAt(12, 8, kDialogBackground, parameter.promptForeground, prompt);
}

// One parameter's dialog: its values, the same-parameters rule, START or CANCEL,
// and on START the pass over the file.
void RunParameterDialog(Editor& editor, const GlobalParameter& parameter, int group) {
  const bool groupMode = group > 0;
  DrawDialog(parameter, groupMode);
  std::optional<DialogTarget> target = DialogTarget{parameter.field, parameter.singleText};
  if (!parameter.flagSets.empty()) target = ChooseFlagSet(parameter);
  if (!target) return;
  const GlobalChange change{target->field, parameter.fieldIndex, std::nullopt, {}};
  const std::optional<GlobalChange> entered =
      groupMode && parameter.pattern == DialogPattern::kFromTo
          ? CollectFromAndTo(parameter, change)
          : CollectValue(editor, parameter, *target, change);
  if (!entered) return;
  // From 5 with To 5 would change nothing, so the dialog ends after the error and the values must
  // be entered afresh from the menu.
  if (entered->from && *entered->from == entered->to) {
    ShowSameParametersError();
    return;
  }
  toolkit::DrawKeyLine(toolkit::kChoiceKeyLine);
  if (!toolkit::TwoButtonChoice(toolkit::kStartCancelButtons)) return;
  const DialogText& progress = parameter.progress;
  toolkit::WriteAt(progress.at.column, progress.at.row, kDialogBackground, kBlinkingYellow,
                   progress.text);
  // The group goes along as chosen on the menu, 0 included, because the change itself does not say
  // which areas it is for.
  applyParameter(editor, *entered, group);
}

}  // namespace

void runGlobalEditor(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  const GlobalParameterTable parameters = kind.globalParameters;
  // Leaving before PushScreen keeps pushes and pops paired, and the code below relies on at least
  // one parameter.
  if (parameters.empty()) return;
  const int last = static_cast<int>(parameters.size()) - 1;
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kMenuKeyLine);
  int group = 0;
  // A group file that cannot be read stops the editor here, before the menu.
  countGroups(kind);
  DrawMenu(parameters);
  int index = 0;
  for (;;) {
    toolkit::ReadKeyStroke();
    const KeyStroke key = toolkit::LastKey();
    // Only Esc read by the menu itself ends the editor. This key is a copy taken before a dialog
    // opens, so Esc inside a dialog just returns here.
    if (key.ascii == kEsc) break;
    const int previous = index;
    if (key.ascii == kTab) {
      group = pickGroup(kind, kTargetColumn, kTargetRow, group, true).value;
    } else if (toolkit::MovesDown(key)) {
      // The menu wraps, unlike the flag set box: with six parameters last is 5, Down on 5 goes to
      // 0 and Up on 0 goes to 5.
      index = index == last ? 0 : index + 1;
    } else if (toolkit::MovesUp(key)) {
      index = index == 0 ? last : index - 1;
    }
    DrawMenuItem(parameters[static_cast<std::size_t>(previous)], false);
    DrawMenuItem(parameters[static_cast<std::size_t>(index)], true);
    if (toolkit::IsEnter(key)) {
      // Each dialog draws over the menu and its key line, so it gets a saved screen of its own,
      // popped however the dialog ends.
      toolkit::PushScreen();
      RunParameterDialog(editor, parameters[static_cast<std::size_t>(index)], group);
      toolkit::LastKey() = {};
      toolkit::PopScreen();
    }
  }
  toolkit::PopScreen();
}

}  // namespace zorvan::engine
