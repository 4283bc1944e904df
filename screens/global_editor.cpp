#include "screens/global_editor.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/global_apply.h"
#include "screens/global_parameters.h"
#include "screens/field_editing.h"
#include "screens/groups.h"
#include "screens/outside_change.h"
#include "screens/progress.h"
#include "toolkit/commands.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace zorvan::engine {

namespace {

using platform::KeyStroke;
using toolkit::FieldResult;
using toolkit::Reaction;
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



// Which of a dialog's editors runs: From, To, the one value, or the cursor area's
// value shown in the From field.
enum class DialogStep { kFrom, kTo, kValue, kAreaValue };

// What a key that ends a value's editor does in the dialog: go on (to the next
// field or the START question), something of Up's own where the parameter gives it
// one, or cancel the dialog.
enum class DialogMove { kGoOn, kOwnUp, kCancel };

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

bool UpHasItsOwnMeaning(const GlobalParameter& parameter, DialogStep step) {
  return (step == DialogStep::kTo && parameter.upGoesBackToFrom) ||
         (step == DialogStep::kValue && parameter.upShowsCursorValue);
}

// The one place that says what each key ending an editor does at each step; the
// dialog acts on it and row 25 is drawn from it.
DialogMove MoveOf(const GlobalParameter& parameter, DialogStep step, KeyStroke key) {
  if (step == DialogStep::kAreaValue) return DialogMove::kGoOn;
  if (step == DialogStep::kFrom) {
    return toolkit::IsEsc(key) && !parameter.toFollowsEveryKey ? DialogMove::kCancel
                                                              : DialogMove::kGoOn;
  }
  if (toolkit::MovesUp(key) && UpHasItsOwnMeaning(parameter, step)) return DialogMove::kOwnUp;
  return GoesOn(parameter.goesOn, key) ? DialogMove::kGoOn : DialogMove::kCancel;
}

std::string_view GoOnWord(DialogStep step) {
  switch (step) {
    case DialogStep::kFrom: return "To";
    case DialogStep::kAreaValue: return "Back to the value";
    default: return "Go on";
  }
}

std::vector<toolkit::KeyLineEntry> DialogEndsLine(const GlobalParameter& parameter,
                                                  DialogStep step) {
  const toolkit::FieldEndWord<DialogMove> words[] = {
      {DialogMove::kGoOn, GoOnWord(step)},
      {DialogMove::kOwnUp, step == DialogStep::kTo ? "From" : "Area's value"},
      {DialogMove::kCancel, "Cancel"},
  };
  return toolkit::FieldEndsLine<DialogMove>(
      words, [&](KeyStroke key) { return MoveOf(parameter, step, key); });
}

// The parameter's editor on one value, over the keys that end it.
FieldResult<GlobalValue> EditValue(const ValueEditor& editor, ScreenPlace at,
                                   const GlobalValue& value,
                                   std::span<const toolkit::KeyLineEntry> ends) {
  const FieldEditing& editing = EditingOf(editor.kind);
  toolkit::DrawKeyLine(editing.keyLine(ends));
  return editing.editValue(editor, at, value);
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
  std::span<const FlagSetChoice> sets;
  int chosen = 0;
  int shown = 0;  // the set highlighted on the screen
  bool taken = false;

  int Count() const { return static_cast<int>(sets.size()); }
};

Reaction ChooseSet(FlagSetBox& b, int set) {
  b.chosen = set;
  return Reaction::kRedraw;
}

constexpr toolkit::Command<FlagSetBox> kFlagSetCommands[] = {
    {.key = toolkit::ByScan(keys::kDown),
     .run = [](FlagSetBox& b) { return ChooseSet(b, b.chosen + 1); },
     .keyLine = {"\x18\x19", "Choose"},
     .applies = [](const FlagSetBox& b) { return b.chosen + 1 < b.Count(); }},
    {.key = toolkit::ByScan(keys::kUp),
     .run = [](FlagSetBox& b) { return ChooseSet(b, b.chosen - 1); },
     .applies = [](const FlagSetBox& b) { return b.chosen > 0; }},
    {.key = toolkit::ByAscii(keys::kEnter),
     .run =
         [](FlagSetBox& b) {
           b.taken = true;
           return Reaction::kClose;
         },
     .keyLine = {"Enter", "Take"}},
    {.key = toolkit::ByAscii(keys::kEsc),
     .run = [](FlagSetBox&) { return Reaction::kClose; },
     .keyLine = {"Esc", "Cancel"}},
};

void DrawFlagSet(const FlagSetBox& box, int set, bool highlighted) {
  toolkit::WriteAt(28, 9 + set, highlighted ? 7 : 1, highlighted ? 0 : 14,
                   box.sets[static_cast<std::size_t>(set)].item);
}

void DrawChosenSet(FlagSetBox& box) {
  DrawFlagSet(box, box.shown, false);
  DrawFlagSet(box, box.chosen, true);
  box.shown = box.chosen;
}

// The index of the set taken; none on Esc.
std::optional<int> PickFlagSet(std::span<const FlagSetChoice> sets) {
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLineOf<FlagSetBox>(kFlagSetCommands);
  toolkit::DrawBox(1, 14, 27, 8, 40, 12);
  FlagSetBox box{sets};
  for (int set = 0; set < box.Count(); ++set) DrawFlagSet(box, set, set == 0);
  toolkit::RunScreen(box, toolkit::ScreenLoop<FlagSetBox>{.keys = kFlagSetCommands,
                                                          .draw = DrawChosenSet});
  if (!box.taken) return std::nullopt;
  return box.chosen;
}

std::optional<DialogTarget> ChooseFlagSet(const GlobalParameter& parameter) {
  const std::span<const FlagSetChoice> sets = parameter.flagSets;
  const std::optional<int> chosen = PickFlagSet(sets);
  if (!chosen) return std::nullopt;
  const FlagSetChoice& set = sets[static_cast<std::size_t>(*chosen)];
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
    if (MoveOf(parameter, DialogStep::kFrom, fromField.key) == DialogMove::kCancel) {
      return std::nullopt;
    }
    const FieldResult<GlobalValue> toField =
        EditValue(parameter.editor, parameter.toAt, to, DialogEndsLine(parameter, DialogStep::kTo));
    to = toField.value;
    last = toField.key;
  } while (MoveOf(parameter, DialogStep::kTo, last) == DialogMove::kOwnUp);
  if (MoveOf(parameter, DialogStep::kTo, last) != DialogMove::kGoOn) return std::nullopt;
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
    if (MoveOf(parameter, DialogStep::kValue, last) != DialogMove::kOwnUp) break;
    EditValue(parameter.editor, parameter.fromAt, {0, ReadTextField(editor.current, *target.field)},
              DialogEndsLine(parameter, DialogStep::kAreaValue));
  }
  if (MoveOf(parameter, DialogStep::kValue, last) != DialogMove::kGoOn) return std::nullopt;
  change.to = value;
  return change;
}

void ShowSameParametersError() {
  toolkit::DrawKeyLine(kSameParametersKeyLine);
  toolkit::WriteAt(18, 15, kDialogBackground, kBlinkingYellow, kSameParametersText);
  toolkit::Beep();
  toolkit::WaitForAnyKey();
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
  const toolkit::Overlay overlay;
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
  int shown = 0;  // the parameter highlighted on the screen
  int group = 0;

  int Last() const { return static_cast<int>(parameters.size()) - 1; }
};

void OpenDialog(ParameterMenu& menu) {
  const std::optional<std::string> done = RunParameterDialog(
      menu.editor, menu.parameters[static_cast<std::size_t>(menu.index)], menu.group);
  if (done) toolkit::ShowMessageUntilKey(*done);
}

Reaction SelectParameter(ParameterMenu& menu, int index) {
  menu.index = index;
  return Reaction::kRedraw;
}

void DrawSelectedParameter(ParameterMenu& menu) {
  DrawMenuItem(menu.parameters[static_cast<std::size_t>(menu.shown)], false);
  DrawMenuItem(menu.parameters[static_cast<std::size_t>(menu.index)], true);
  menu.shown = menu.index;
}

constexpr toolkit::Command<ParameterMenu> kMenuCommands[] = {
    {.key = toolkit::ByScan(keys::kDown),
     .run =
         [](ParameterMenu& m) { return SelectParameter(m, m.index == m.Last() ? 0 : m.index + 1); },
     .keyLine = {"\x18\x19", "Parameter"},
     .help = {45, 7, "CursorUp/Down", "SELECT PARAMETER"}},
    {.key = toolkit::ByScan(keys::kUp),
     .run =
         [](ParameterMenu& m) {
           return SelectParameter(m, m.index == 0 ? m.Last() : m.index - 1);
         }},
    {.key = toolkit::ByAscii(keys::kEnter),
     .run = OpenDialog,
     .keyLine = {"Enter", "Edit it"},
     .help = {45, 8, "Enter        ", "EDIT VALUES"}},
    {.key = toolkit::ByAscii(keys::kTab),
     .run =
         [](ParameterMenu& m) {
           m.group = pickGroup(*m.editor.kind, kTargetColumn, kTargetRow, m.group, true).value;
         },
     .keyLine = {"Tab", "Group"},
     .help = {45, 6, "Tab          ", "SELECT GROUP"}},
    {.key = toolkit::ByAscii(keys::kEsc),
     .run = [](ParameterMenu&) { return Reaction::kClose; },
     .keyLine = {"Esc", "Back"}},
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
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLineOf<ParameterMenu>(kMenuCommands);
  // A group file that cannot be read stops the editor here, before the menu.
  countGroups(kind);
  DrawMenu(parameters);
  ParameterMenu menu{editor, parameters};
  toolkit::RunScreen(menu, toolkit::ScreenLoop<ParameterMenu>{.keys = kMenuCommands,
                                                              .draw = DrawSelectedParameter});
}

}  // namespace zorvan::engine
