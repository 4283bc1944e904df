#include "screens/global_editor.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/global_apply.h"
#include "screens/global_parameters.h"
#include "screens/groups.h"
#include "screens/outside_change.h"
#include "screens/progress.h"
#include "toolkit/commands.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

using platform::KeyStroke;
using toolkit::FieldResult;
namespace keys = platform::keys;

constexpr int kWindowBackground = 1;
constexpr int kDialogBackground = 5;
constexpr int kBlinkingYellow = 142;
constexpr int kTargetColumn = 12;
constexpr int kTargetRow = 6;

constexpr int kBarRow = 15;
constexpr char kBarCell = '\xB1';

// Draws the bar on row 15 in the kind's colours, only when it has grown.
class GlobalProgressBar {
 public:
  explicit GlobalProgressBar(const AreaKind& kind) : kind_(kind) {}

  void Show(int done, int total) {
    const int length = GlobalBarLength(done, total);
    if (length == shown_) return;
    shown_ = length;
    toolkit::WriteAt(kProgressBarColumn, kBarRow, kind_.globalBarBackground, kind_.globalBarForeground,
                     std::string(static_cast<std::size_t>(length) + 1, kBarCell));
    toolkit::UpdateScreen();
  }

 private:
  const AreaKind& kind_;
  int shown_ = -1;
};

constexpr toolkit::KeyLineEntry kSameParametersKeyLine[] = {{"Any key", "Back to the menu"}};

void DrawMenuItem(const GlobalParameter& parameter, bool highlighted) {
  toolkit::WriteAt(parameter.menuAt.column, parameter.menuAt.row,
                   highlighted ? 2 : kWindowBackground, highlighted ? 0 : 15,
                   parameter.menuText);
}

void DrawMenu(GlobalParameterTable parameters) {
  toolkit::DrawBox(kWindowBackground, 15, 10, 4, 70, 23);
  toolkit::WriteAt(11, 4, kWindowBackground, 14, " GLOBAL EDITOR - EDIT GROUP : ");
  toolkit::WriteAt(kTargetColumn, kTargetRow, kWindowBackground, 15, kSelectedItemsText);
  toolkit::WriteAt(12, 8, kWindowBackground, 14, "SELECT PARAMETER :");
  for (const GlobalParameter& parameter : parameters) DrawMenuItem(parameter, false);
  DrawMenuItem(parameters.front(), true);
}

void WriteDialogText(const DialogText& text) {
  if (text.text.empty()) return;
  toolkit::WriteAt(text.at.column, text.at.row, kDialogBackground, text.foreground, text.text);
}

template <class Value>
FieldResult<GlobalValue> AsNumber(const FieldResult<Value>& result) {
  return {{static_cast<std::int64_t>(result.value), {}}, result.key};
}

// The parameter's editor on one value. A number above the field's limit is typed
// again: the dialog starts from 0, which would otherwise pass for a value given.
toolkit::FieldKeys KeysOf(ValueEditorKind kind) {
  switch (kind) {
    case ValueEditorKind::kNumber: return toolkit::FieldKeys::kNumber;
    case ValueEditorKind::kYesNo: return toolkit::FieldKeys::kYesNo;
    case ValueEditorKind::kFlags: return toolkit::FieldKeys::kFlags;
    case ValueEditorKind::kLine: return toolkit::FieldKeys::kText;
    case ValueEditorKind::kValuePicker:
    case ValueEditorKind::kPicker: return toolkit::FieldKeys::kList;
  }
  return toolkit::FieldKeys::kText;
}

// What the keys that end a value's editor do in the dialog: go on to the START
// question, cancel the dialog, or (Up, where the parameter says so) something else.
struct DialogEnds {
  std::string_view goOn;
  std::string_view cancel;
};

// By the rule that lets the dialog go on, and whether Up has a meaning of its own.
DialogEnds EndsOf(GoesOnWith rule, bool upOfItsOwn) {
  switch (rule) {
    case GoesOnWith::kAnyKeyButEsc:
      return upOfItsOwn ? DialogEnds{"Enter \x19", "Esc"} : DialogEnds{"Enter \x18\x19", "Esc"};
    case GoesOnWith::kEnter:
      return upOfItsOwn ? DialogEnds{"Enter", "\x19 Esc"} : DialogEnds{"Enter", "\x18\x19 Esc"};
    case GoesOnWith::kEnterOrDown:
      return upOfItsOwn ? DialogEnds{"Enter \x19", "Esc"} : DialogEnds{"Enter \x19", "\x18 Esc"};
    case GoesOnWith::kAnyKey:
      return upOfItsOwn ? DialogEnds{"Enter \x19 Esc", ""} : DialogEnds{"Enter \x18\x19 Esc", ""};
  }
  return {};
}

// Which of a dialog's editors runs: From, To, the one value, or the cursor area's
// value shown in the From field.
enum class DialogStep { kFrom, kTo, kValue, kAreaValue };

std::vector<toolkit::KeyLineEntry> DialogEndsLine(const GlobalParameter& parameter,
                                                  DialogStep step) {
  if (step == DialogStep::kAreaValue) return {{"Enter \x18\x19 Esc", "Back to the value"}};
  if (step == DialogStep::kFrom) {
    if (parameter.toFollowsEveryKey) return {{"Enter \x18\x19 Esc", "To"}};
    return {{"Enter \x18\x19", "To"}, {"Esc", "Cancel"}};
  }
  const bool upToFrom = step == DialogStep::kTo && parameter.upGoesBackToFrom;
  const bool upShowsArea = step == DialogStep::kValue && parameter.upShowsCursorValue;
  const DialogEnds ends = EndsOf(parameter.goesOn, upToFrom || upShowsArea);
  std::vector<toolkit::KeyLineEntry> line{{ends.goOn, "Go on"}};
  if (upToFrom) line.push_back({"\x18", "From"});
  if (upShowsArea) line.push_back({"\x18", "Area's value"});
  if (!ends.cancel.empty()) line.push_back({ends.cancel, "Cancel"});
  return line;
}

// A list left with Esc gives back the value it opened on and no key, so that a form
// stays on the field; in a dialog that Esc cancels, as the list's key line says.
FieldResult<GlobalValue> CancelledInTheList(FieldResult<GlobalValue> picked) {
  if (picked.key == KeyStroke{}) picked.key = platform::keys::kEsc;
  return picked;
}

FieldResult<GlobalValue> EditValue(const ValueEditor& editor, ScreenPlace at,
                                   const GlobalValue& value,
                                   std::span<const toolkit::KeyLineEntry> ends) {
  toolkit::DrawKeyLine(toolkit::FieldKeyLine(KeysOf(editor.kind), ends));
  const int column = at.column;
  const int row = at.row;
  const auto number = static_cast<int>(value.number);
  switch (editor.kind) {
    case ValueEditorKind::kNumber:
      return AsNumber(
          toolkit::EditNumberUntilAccepted(column, row, number, editor.digits, editor.largest));
    case ValueEditorKind::kValuePicker:
      return CancelledInTheList(AsNumber(toolkit::pickValue(column, row, *editor.choices, number)));
    case ValueEditorKind::kYesNo:
      return AsNumber(toolkit::EditYesNo(column, row, static_cast<std::uint8_t>(number),
                                         editor.meaning));
    case ValueEditorKind::kFlags:
      return AsNumber(toolkit::EditFlags(column, row, static_cast<std::uint32_t>(value.number)));
    case ValueEditorKind::kPicker:
      return CancelledInTheList(AsNumber(editor.pick(column, row, number)));
    case ValueEditorKind::kLine: {
      const FieldResult<std::string> line = toolkit::EditLine(
          column, row, editor.width, editor.maxLength, value.text, editor.upperCase);
      return {{0, line.value}, line.key};
    }
  }
  return {value, {}};
}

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
  DialogText singleText;
};

// The box of the flag sets: Down and Up move without wrapping; Enter takes the
// highlighted set, Esc none.
struct FlagSetBox {
  int count;
  int chosen = 0;
  bool taken = false;
  bool cancelled = false;
};

constexpr toolkit::Command<FlagSetBox> kFlagSetCommands[] = {
    {toolkit::ByScan(keys::kDown), [](FlagSetBox& b) { ++b.chosen; }, {"\x18\x19", "Choose"}, {},
     [](const FlagSetBox& b) { return b.chosen + 1 < b.count; }},
    {toolkit::ByScan(keys::kUp), [](FlagSetBox& b) { --b.chosen; }, {}, {},
     [](const FlagSetBox& b) { return b.chosen > 0; }},
    {toolkit::ByAscii(keys::kEnter), [](FlagSetBox& b) { b.taken = true; }, {"Enter", "Take"}},
    {toolkit::ByAscii(keys::kEsc), [](FlagSetBox& b) { b.cancelled = true; }, {"Esc", "Cancel"}},
};

std::optional<DialogTarget> ChooseFlagSet(const GlobalParameter& parameter) {
  const std::span<const FlagSetChoice> sets = parameter.flagSets;
  toolkit::PushScreen();
  toolkit::DrawKeyLineOf<FlagSetBox>(kFlagSetCommands);
  toolkit::DrawBox(1, 14, 27, 8, 40, 12);
  auto drawSet = [&](int set, bool highlighted) {
    toolkit::WriteAt(28, 9 + set, highlighted ? 7 : 1, highlighted ? 0 : 14,
                     sets[static_cast<std::size_t>(set)].item);
  };
  for (int set = 0; set < static_cast<int>(sets.size()); ++set) drawSet(set, set == 0);
  FlagSetBox box{static_cast<int>(sets.size())};
  while (!box.taken && !box.cancelled) {
    const int previous = box.chosen;
    if (!toolkit::RunCommand<FlagSetBox>(kFlagSetCommands, box, toolkit::ReadKey())) continue;
    drawSet(previous, false);
    drawSet(box.chosen, true);
  }
  toolkit::PopScreen();
  if (box.cancelled) return std::nullopt;
  const FlagSetChoice& set = sets[static_cast<std::size_t>(box.chosen)];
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
    const FieldResult<GlobalValue> fromField = EditValue(
        parameter.editor, parameter.fromAt, from, DialogEndsLine(parameter, DialogStep::kFrom));
    from = fromField.value;
    if (toolkit::IsEsc(fromField.key) && !parameter.toFollowsEveryKey) return std::nullopt;
    const FieldResult<GlobalValue> toField =
        EditValue(parameter.editor, parameter.toAt, to, DialogEndsLine(parameter, DialogStep::kTo));
    to = toField.value;
    last = toField.key;
  } while (parameter.upGoesBackToFrom && toolkit::MovesUp(last));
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
    const FieldResult<GlobalValue> field = EditValue(
        parameter.editor, parameter.valueAt, value, DialogEndsLine(parameter, DialogStep::kValue));
    value = field.value;
    last = field.key;
    if (!parameter.upShowsCursorValue || !toolkit::MovesUp(last)) break;
    EditValue(parameter.editor, parameter.fromAt, {0, ReadTextField(editor.current, *target.field)},
              DialogEndsLine(parameter, DialogStep::kAreaValue));
  }
  if (!GoesOn(parameter.goesOn, last)) return std::nullopt;
  change.to = value;
  return change;
}

void ShowSameParametersError() {
  toolkit::DrawKeyLine(kSameParametersKeyLine);
  toolkit::WriteAt(18, 15, kDialogBackground, kBlinkingYellow, kSameParametersText);
  toolkit::Beep();
  toolkit::ReadKey();
}

void DrawDialog(const GlobalParameter& parameter, bool groupMode) {
  toolkit::DrawBox(kDialogBackground, 14, 10, 6, 70, 20);
  toolkit::WriteAt(12, 6, kDialogBackground, 15, parameter.title);
  const std::string_view prompt =
      groupMode || parameter.markedPrompt.empty() ? parameter.groupPrompt : parameter.markedPrompt;
  toolkit::WriteAt(12, 8, kDialogBackground, parameter.promptForeground, prompt);
}

bool AnyAreaMarked(const Editor& editor) {
  const auto end = editor.marks.begin() + std::clamp(editor.lastIndex + 1, 0, kMaxAreas);
  return std::any_of(editor.marks.begin(), end, [](std::uint8_t mark) { return mark != 0; });
}

std::string AreasChangedText(int changed) {
  if (changed == 0) return "No area changed";
  return std::to_string(changed) + (changed == 1 ? " area changed" : " areas changed");
}

// One parameter's dialog: its values, the same-parameters rule, START or CANCEL,
// and on START the pass over the file. What START did, for row 25; nothing when the
// dialog ended without START.
std::optional<std::string> RunParameterDialog(Editor& editor, const GlobalParameter& parameter,
                                              int group) {
  const bool groupMode = group > 0;
  DrawDialog(parameter, groupMode);
  std::optional<DialogTarget> target = DialogTarget{parameter.field, parameter.singleText};
  if (!parameter.flagSets.empty()) target = ChooseFlagSet(parameter);
  if (!target) return std::nullopt;
  const GlobalChange change{target->field, parameter.fieldIndex, std::nullopt, {}};
  const std::optional<GlobalChange> entered =
      groupMode && parameter.pattern == DialogPattern::kFromTo
          ? CollectFromAndTo(parameter, change)
          : CollectValue(editor, parameter, *target, change);
  if (!entered) return std::nullopt;
  if (entered->from && *entered->from == entered->to) {
    ShowSameParametersError();
    return std::nullopt;
  }
  toolkit::DrawKeyLine(toolkit::ChoiceKeyLine(toolkit::kStartCancelButtons));
  if (!toolkit::TwoButtonChoice(toolkit::kStartCancelButtons)) return std::nullopt;
  if (!groupMode && !AnyAreaMarked(editor)) return "No area marked";
  const DialogText& progress = parameter.progress;
  toolkit::WriteAt(progress.at.column, progress.at.row, kDialogBackground, kBlinkingYellow,
                   progress.text);
  return AreasChangedText(ApplyShowingProgress(editor, *entered, group));
}

}  // namespace

int GlobalBarLength(int done, int total) {
  return RoundedShare(kProgressBarCells, done, total);
}

int ApplyShowingProgress(Editor& editor, const GlobalChange& change, int group) {
  GlobalProgressBar bar(*editor.kind);
  const GlobalOutcome applied =
      applyParameter(editor, change, group, [&](int done, int total) { bar.Show(done, total); });
  EndKeyIfStopped(applied.stop);
  return applied.changed;
}

namespace {

// The parameter menu: Down and Up move round the ends, Tab chooses the group (0 for
// the marked areas), Enter opens the parameter's dialog, Esc ends the editor.
struct ParameterMenu {
  Editor& editor;
  GlobalParameterTable parameters;
  int index = 0;
  int group = 0;
  bool done = false;

  int Last() const { return static_cast<int>(parameters.size()) - 1; }
};

void OpenDialog(ParameterMenu& menu) {
  toolkit::PushScreen();
  const std::optional<std::string> done = RunParameterDialog(
      menu.editor, menu.parameters[static_cast<std::size_t>(menu.index)], menu.group);
  toolkit::PopScreen();
  if (done) toolkit::ShowMessageUntilKey(*done);
}

constexpr toolkit::Command<ParameterMenu> kMenuCommands[] = {
    {toolkit::ByScan(keys::kDown),
     [](ParameterMenu& m) { m.index = m.index == m.Last() ? 0 : m.index + 1; },
     {"\x18\x19", "Parameter"}, {}, nullptr, {45, 7, "CursorUp/Down", "SELECT PARAMETER"}},
    {toolkit::ByScan(keys::kUp),
     [](ParameterMenu& m) { m.index = m.index == 0 ? m.Last() : m.index - 1; }},
    {toolkit::ByAscii(keys::kEnter), OpenDialog, {"Enter", "Edit it"}, {}, nullptr,
     {45, 8, "Enter        ", "EDIT VALUES"}},
    {toolkit::ByAscii(keys::kTab),
     [](ParameterMenu& m) {
       m.group = pickGroup(*m.editor.kind, kTargetColumn, kTargetRow, m.group, true).value;
     },
     {"Tab", "Group"}, {}, nullptr, {45, 6, "Tab          ", "SELECT GROUP"}},
    {toolkit::ByAscii(keys::kEsc), [](ParameterMenu& m) { m.done = true; }, {"Esc", "Back"}},
};

}  // namespace

std::vector<toolkit::HelpLine> GlobalEditorHelp() {
  std::vector<toolkit::HelpLine> lines;
  for (const auto& row : kMenuCommands) {
    if (row.help.row != 0) lines.push_back(row.help);
  }
  return lines;
}

void runGlobalEditor(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  const GlobalParameterTable parameters = kind.globalParameters;
  if (parameters.empty()) return;
  toolkit::PushScreen();
  toolkit::DrawKeyLineOf<ParameterMenu>(kMenuCommands);
  // A group file that cannot be read stops the editor here, before the menu.
  countGroups(kind);
  DrawMenu(parameters);
  ParameterMenu menu{editor, parameters};
  while (!menu.done) {
    const int previous = menu.index;
    toolkit::RunCommand<ParameterMenu>(kMenuCommands, menu, toolkit::ReadKey());
    DrawMenuItem(parameters[static_cast<std::size_t>(previous)], false);
    DrawMenuItem(parameters[static_cast<std::size_t>(menu.index)], true);
  }
  toolkit::PopScreen();
}

}  // namespace zorvan::engine
