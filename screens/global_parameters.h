#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/area_form_rows.h"
#include "model/field_table.h"
#include "toolkit/field_editors.h"
#include "platform/value_texts.h"

namespace zorvan::engine {

// The parameters of the global editor as data: each row of a kind's table is one
// menu item with its dialog, and the global editor walks the rows.

struct ScreenPlace {
  int column = 0;
  int row = 0;
};

// A text of a dialog at its place in the dialog's magenta.
struct DialogText {
  std::string_view text{};
  ScreenPlace at{};
  int foreground = 15;
};

// Which field editor or picker collects a value, with its limits: a number (digits,
// largest), a value picker (choices), yes/no (meaning), flags, a picker of the kind's
// own (pick: addresses, date formats) or a line (width, maxLength, upperCase).
struct ValueEditor {
  FormEditor kind = FormEditor::kNumber;
  int digits = 0;
  std::uint32_t largest = 0;
  const platform::ValueChoices* choices = nullptr;
  platform::YesNoMeaning meaning = platform::YesNoMeaning::kOneIsYes;
  toolkit::FieldResult<int> (*pick)(int column, int row, int value) = nullptr;
  int width = 0;
  int maxLength = 0;
  bool upperCase = false;

  bool EditsText() const { return kind == FormEditor::kLine; }
};

// A From/To parameter collects, in group mode, the value the areas of the group must
// hold (From) and the new one (To); in marked-areas mode, and for a set parameter in
// both modes, only the new value.
enum class DialogPattern { kFromTo, kSet };

// The key that ended the last editor and lets the dialog go on to START/CANCEL.
enum class GoesOnWith { kAnyKeyButEsc, kEnter, kEnterOrDown, kAnyKey };

// A flag set to choose before the flags are entered: its line in the choice box,
// the label written over the flag editor's row, and the field it changes.
struct FlagSetChoice {
  std::string_view item;
  std::string_view label;
  const FieldSpec* field;
};

struct GlobalParameter {
  std::string_view menuText{};  // a two-row item: first line, LF, backspaces, second line
  ScreenPlace menuAt{};
  DialogPattern pattern = DialogPattern::kSet;
  const FieldSpec* field = nullptr;  // a row of the kind's field table
  int fieldIndex = 0;      // of a field with several members (Group #1 is 0)
  ValueEditor editor{};
  std::string_view title{};
  std::string_view groupPrompt{};
  std::string_view markedPrompt{};  // empty: the group-mode prompt in both modes
  int promptForeground = 14;
  // Group mode of a From/To parameter: the template or labels, the editors' places
  // and starting values.
  std::array<DialogText, 2> groupTexts{};
  ScreenPlace fromAt{};
  ScreenPlace toAt{};
  int fromStart = 0;
  int toStart = 0;
  // The one value: its template or label, place and starting value.
  DialogText singleText{};
  ScreenPlace valueAt{};
  int valueStart = 0;
  GoesOnWith goesOn = GoesOnWith::kAnyKeyButEsc;
  // Text dialogs: To follows From whatever key ended it, and Up in To goes back to
  // From; for the single value Up opens the From field on the cursor area's value,
  // which is shown and not used.
  bool toFollowsEveryKey = false;
  bool upGoesBackToFrom = false;
  bool upShowsCursorValue = false;
  std::span<const FlagSetChoice> flagSets{};  // chosen in a box before the value
  DialogText progress{};
};

using GlobalParameterTable = std::span<const GlobalParameter>;

// The number dialogs of both kinds share their layout: in group mode the template at
// 28, 10 with From over its left dots and To over its right ones, in marked-areas
// mode the dots alone centred under the prompt; every editor starts from 0.
struct NumberLimits {
  int digits;  // 4 or 5
  std::uint32_t largest;
};

constexpr GlobalParameter NumberParameter(std::string_view menuText, ScreenPlace menuAt,
                                          const FieldSpec& field, int fieldIndex,
                                          NumberLimits limits, std::string_view title,
                                          std::string_view groupPrompt,
                                          std::string_view markedPrompt, DialogText progress) {
  const bool five = limits.digits == 5;
  const ScreenPlace single{five ? 37 : 38, 10};
  return {
      .menuText = menuText,
      .menuAt = menuAt,
      .pattern = DialogPattern::kFromTo,
      .field = &field,
      .fieldIndex = fieldIndex,
      .editor = {.kind = FormEditor::kNumber, .digits = limits.digits,
                 .largest = limits.largest},
      .title = title,
      .groupPrompt = groupPrompt,
      .markedPrompt = markedPrompt,
      .groupTexts = {{{five ? ".....        TO        ....." : "....        TO        ....",
                       {28, 10}}}},
      .fromAt = {28, 10},
      .toAt = {five ? 51 : 50, 10},
      .singleText = {five ? "....." : "....", single},
      .valueAt = single,
      .progress = progress,
  };
}

}  // namespace zorvan::engine
