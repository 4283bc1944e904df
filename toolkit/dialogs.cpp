#include "toolkit/dialogs.h"

#include <algorithm>

#include "toolkit/commands.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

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

struct Choice {
  bool firstChosen = true;
  bool escTakesSecond = false;
  const TwoButtonInstance* buttons = nullptr;
};

bool EscTakesSecond(const Choice& choice) { return choice.escTakesSecond; }

// Tab switches, Left takes the first, Right the second; Enter (main or keypad) answers;
// Esc answers with the second where the instance lets it.
Reaction Choose(Choice& c, bool first) {
  c.firstChosen = first;
  return Reaction::kRedraw;
}

Reaction Answer(Choice& c, bool first) {
  c.firstChosen = first;
  return Reaction::kClose;
}

constexpr Command<Choice> kChoiceCommands[] = {
    {.key = ByScan(keys::kLeft),
     .run = [](Choice& c) { return Choose(c, true); },
     .keyLine = {"\x1B\x1A Tab", "Choose"}},
    {.key = ByScan(keys::kRight), .run = [](Choice& c) { return Choose(c, false); }},
    {.key = ByAscii(keys::kTab), .run = [](Choice& c) { return Choose(c, !c.firstChosen); }},
    {.key = ByAscii(keys::kEnter),
     .run = [](Choice&) { return Reaction::kClose; },
     .keyLine = {"Enter", "Answer"}},
    {.key = ByAscii(keys::kEsc),
     .run = [](Choice& c) { return Answer(c, false); },
     .keyLine = {"Esc", "No"},
     .applies = EscTakesSecond},
};

// The label's length is the clickable width: the nine characters of "- Y E S -" from column 25
// answer to columns 25 to 33 on row 15.
bool OnFirst(const Choice& c, const platform::MouseEvent& m) {
  return mouse_tests::LeftPress(m) &&
         mouse_tests::Within(m, c.buttons->firstColumn, c.buttons->row,
                             static_cast<int>(c.buttons->first.size()));
}

bool OnSecond(const Choice& c, const platform::MouseEvent& m) {
  return mouse_tests::LeftPress(m) &&
         mouse_tests::Within(m, c.buttons->secondColumn, c.buttons->row,
                             static_cast<int>(c.buttons->second.size()));
}

// A click on a button answers with it.
constexpr MouseCommand<Choice> kChoiceMouseCommands[] = {
    {.answers = OnFirst, .run = [](Choice& c) { return Answer(c, true); }},
    {.answers = OnSecond, .run = [](Choice& c) { return Answer(c, false); }},
};

void DrawChoice(Choice& c) { DrawButtons(*c.buttons, c.firstChosen); }

// The red box the yes/no and the save question share: columns 15 to 66, rows 10 to 17,
// over the line of their keys.
void DrawQuestionBox(const TwoButtonInstance& buttons) {
  DrawKeyLine(ChoiceKeyLine(buttons));
  DrawBox(4, 15, 15, 10, 65, 17);
}

}  // namespace

std::vector<KeyLineEntry> ChoiceKeyLine(const TwoButtonInstance& buttons) {
  // Only the Esc flag matters here: without it the Esc row does not apply and its entry is left
  // off the line.
  const Choice choice{.escTakesSecond = buttons.escTakesSecond};
  return KeyLineOf<Choice>(kChoiceCommands, choice);
}

bool TwoButtonChoice(const TwoButtonInstance& buttons, bool firstChosen) {
  Choice choice{.firstChosen = firstChosen,
                .escTakesSecond = buttons.escTakesSecond,
                .buttons = &buttons};
  DrawChoice(choice);
  RunScreen(choice, ScreenLoop<Choice>{
                        .keys = kChoiceCommands, .mouse = kChoiceMouseCommands, .draw = DrawChoice});
  DrawChoice(choice);
  return choice.firstChosen;
}

bool Confirm(std::string_view question, bool beep, Highlighted highlighted) {
  const Overlay overlay;
  DrawQuestionBox(kYesNoButtons);
  int row = 12;
  for (std::size_t start = 0; start <= question.size(); ++row) {
    const std::size_t end = std::min(question.find('\n', start), question.size());
    const std::string_view line = question.substr(start, end - start);
    WriteAt(CentredColumn(line.size()), row, 4, 15, line);
    start = end + 1;
  }
  if (beep) Beep();
  return TwoButtonChoice(kYesNoButtons, highlighted == Highlighted::kYes);
}

void DrawSaveQuestionFrame() {
  DrawQuestionBox(kSaveCancelButtons);
  WriteAt(29, 12, 4, 15, "Changes have been made !");
}

}  // namespace zorvan::toolkit
