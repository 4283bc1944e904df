#include "toolkit/dialogs.h"

#include "toolkit/commands.h"
#include "toolkit/screen.h"

namespace zorvan::toolkit {

namespace {

constexpr int kHighlightBackground = 2;
constexpr int kHighlightForeground = 0;

namespace keys = platform::keys;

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
  DrawKeyLine(ChoiceKeyLine());
  DrawBox(4, 15, 15, 10, 65, 17);
}

}  // namespace

namespace {

struct Choice {
  bool firstChosen = true;
  bool answered = false;
};

// Tab switches, Left takes the first, Right the second; Enter (main or keypad) answers.
constexpr Command<Choice> kChoiceCommands[] = {
    {ByScan(keys::kLeft), [](Choice& c) { c.firstChosen = true; }, {"\x1B\x1A Tab", "Choose"}},
    {ByScan(keys::kRight), [](Choice& c) { c.firstChosen = false; }},
    {ByAscii(keys::kTab), [](Choice& c) { c.firstChosen = !c.firstChosen; }},
    {ByAscii(keys::kEnter), [](Choice& c) { c.answered = true; }, {"Enter", "Answer"}},
};

}  // namespace

std::vector<KeyLineEntry> ChoiceKeyLine() { return KeyLineOf<Choice>(kChoiceCommands); }

bool TwoButtonChoice(const TwoButtonInstance& buttons) {
  Choice choice;
  DrawButtons(buttons, choice.firstChosen);
  while (!choice.answered) {
    if (RunCommand<Choice>(kChoiceCommands, choice, ReadKey())) {
      DrawButtons(buttons, choice.firstChosen);
    }
  }
  return choice.firstChosen;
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
