#include "toolkit/dialogs.h"

#include <algorithm>

#include "toolkit/screen.h"

namespace zorvan::toolkit {

namespace {

constexpr int kHighlightBackground = 2;
constexpr int kHighlightForeground = 0;

using namespace platform::codes;

void WriteButton(int column, int row, std::string_view label, bool highlighted,
                 const TwoButtonInstance& buttons) {
  if (highlighted) {
    WriteAt(column, row, kHighlightBackground, kHighlightForeground, label);
  } else {
    WriteAt(column, row, buttons.otherBackground, buttons.otherForeground, label);
  }
}

void DrawButtons(const TwoButtonInstance& buttons, bool firstChosen) {
  WriteButton(buttons.firstColumn, buttons.row, buttons.first, firstChosen, buttons);
  WriteButton(buttons.secondColumn, buttons.row, buttons.second, !firstChosen, buttons);
}

// The red box the yes/no and the save question share: columns 15 to 66, rows 10 to 17,
// over the line of their keys.
void DrawQuestionBox(std::span<const KeyLineEntry> keys) {
  DrawKeyLine(keys);
  DrawBox(4, 15, 15, 10, 65, 17);
}

constexpr KeyLineEntry kYesNoKeyLine[] = {
    {"\x1B\x1A Tab", "Choose"},
    {"Enter", "Answer"},
    {"Esc", "No"},
};

}  // namespace

bool TwoButtonChoice(const TwoButtonInstance& buttons, bool firstChosen) {
  DrawButtons(buttons, firstChosen);
  for (;;) {
    ReadKeyStroke();
    const KeyStroke key = LastKey();
    if (key.ascii == kEnter) return firstChosen;
    if (key.ascii == kEsc && buttons.escTakesSecond) return false;
    if (key.ascii == kTab) {
      firstChosen = !firstChosen;
    } else if (key.scan == kLeftScan) {
      firstChosen = true;
    } else if (key.scan == kRightScan) {
      firstChosen = false;
    } else {
      continue;
    }
    DrawButtons(buttons, firstChosen);
  }
}

bool Confirm(std::string_view question, bool beep, Highlighted highlighted) {
  PushScreen();
  DrawQuestionBox(kYesNoKeyLine);
  int row = 12;
  for (std::size_t start = 0; start <= question.size(); ++row) {
    const std::size_t end = std::min(question.find('\n', start), question.size());
    const std::string_view line = question.substr(start, end - start);
    WriteAt(CentredColumn(line.size()), row, 4, 15, line);
    start = end + 1;
  }
  if (beep) Beep();
  const bool yes = TwoButtonChoice(kYesNoButtons, highlighted == Highlighted::kYes);
  PopScreen();
  return yes;
}

void DrawSaveQuestionFrame() {
  DrawQuestionBox(kChoiceKeyLine);
  WriteAt(29, 12, 4, 15, "Changes have been made !");
}

}  // namespace zorvan::toolkit
