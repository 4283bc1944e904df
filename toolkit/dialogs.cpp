#include "toolkit/dialogs.h"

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
void DrawQuestionBox() {
  DrawKeyLine(kChoiceKeyLine);
  DrawBox(4, 15, 15, 10, 65, 17);
}

}  // namespace

bool TwoButtonChoice(const TwoButtonInstance& buttons) {
  bool firstChosen = true;
  DrawButtons(buttons, firstChosen);
  for (;;) {
    ReadKeyStroke();
    const KeyStroke key = LastKey();
    if (key.ascii == kEnter) return firstChosen;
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

bool Confirm(std::string_view question, bool beep) {
  PushScreen();
  DrawQuestionBox();
  WriteAt(CentredColumn(question.size()), 12, 4, 15, question);
  if (beep) Beep();
  const bool yes = TwoButtonChoice(kYesNoButtons);
  PopScreen();
  return yes;
}

void DrawSaveQuestionFrame() {
  DrawQuestionBox();
  WriteAt(29, 12, 4, 15, "Changes have been made !");
}

}  // namespace zorvan::toolkit
