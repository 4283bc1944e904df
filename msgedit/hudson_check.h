#pragma once

#include <string_view>

#include "model/area_kind.h"

namespace zorvan::msgedit {

// True when an area other than the one at exceptIndex holds the board number in its
// hudsonBase, whatever its base: a Squish area that still holds a number blocks it
// too. Whole records only are read, in large blocks into a buffer of its own, and
// the reading stops at the first one found.
bool HudsonBoardTaken(const engine::AreaKind& kind, int board, int exceptIndex);

// One line in a small red window, blinking, with the beep, until Enter or Esc; the
// key that led here stays the caller's.
void hudsonNotice(std::string_view text);

}  // namespace zorvan::msgedit
