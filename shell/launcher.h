#pragma once

#include <cstdint>
#include <string_view>

namespace zorvan::shell {

// The program body of the launcher. Returns the exit code.
int LauncherMain();

// The title bar, the blue screen and the menu box with MESSAGE AREAS highlighted.
void DrawLauncherScreen();

struct MenuChoice {
  int selection;            // 1 message areas, 2 file areas
  std::uint8_t endingChar;  // 13 (Enter) or 27 (Esc)
};

// Moves the highlight until Enter or Esc; the capital letters P and H move it like
// cursor down and up, since the menu reads the character stream.
MenuChoice RunLauncherMenu(int selection);

// Why an editor failed, in a red box over the screen until a key is pressed: up to
// three centred rows, broken behind a blank where one is near enough. The words are
// drawn as glyphs, so a control byte in them acts on nothing. The screen comes back.
void ShowWhyTheEditorEnded(std::string_view words);

}  // namespace zorvan::shell
