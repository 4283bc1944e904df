#pragma once

#include <string_view>
#include <vector>

#include "toolkit/key_line.h"

namespace zorvan::toolkit {

// Two labels on one row; the highlighted one is green on black, the other in the
// dialog's own colours.
struct TwoButtonInstance {
  std::string_view first, second;
  int row, firstColumn, secondColumn, otherBackground, otherForeground;
  // Esc answers with the second button (the No of a question) at once.
  bool escTakesSecond = false;
};

inline constexpr TwoButtonInstance kYesNoButtons{"- Y E S -", "- N O -", 15, 25, 50, 4, 15, true};
inline constexpr TwoButtonInstance kSaveCancelButtons{
    "- S A V E -", "- C A N C E L -", 15, 21, 45, 4, 15};
inline constexpr TwoButtonInstance kStartCancelButtons{
    "- S T A R T -", "- C A N C E L -", 18, 21, 46, 5, 15};

// The keys of a two-button choice; the questions draw it over the line beneath.
std::vector<KeyLineEntry> ChoiceKeyLine(const TwoButtonInstance& buttons);

// Tab switches, Left takes the first, Right the second; Enter (main or keypad) ends
// it with the highlighted button, Esc only where the instance lets it take the
// second: true for the first. Leaves its drawing behind.
bool TwoButtonChoice(const TwoButtonInstance& buttons, bool firstChosen = true);

// The yes/no question in a red box, each line centred, from row 12; true for YES.
// Esc answers No. The screen is put back as it was. The launcher asks without the
// beep; a question about a fault the operator may not have meant opens on NO.
enum class Highlighted { kYes, kNo };
bool Confirm(std::string_view question, bool beep = true,
             Highlighted highlighted = Highlighted::kYes);

// The box and "Changes have been made !" of the save question; the caller saves the
// screen around it and runs TwoButtonChoice(kSaveCancelButtons).
void DrawSaveQuestionFrame();

}  // namespace zorvan::toolkit
