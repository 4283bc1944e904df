#pragma once

#include "engine/editor.h"

namespace zorvan::engine {

// The commands that rearrange the area file. Each is entered with the current
// record holding the cursor's area and leaves it so; the browser tests the
// conditions of its key map before calling them.

// Move mode: carry the cursor's area one place or one page.
void MoveAreaDown(Editor& editor);
void MoveAreaUp(Editor& editor);
void MoveAreaPageDown(Editor& editor);
void MoveAreaPageUp(Editor& editor);
// Exchanges records i and i + 1 in one write (message areas: numbers -1 / +1) and
// their marks; nothing when i is the last index.
void SwapAdjacentAreas(Editor& editor, int index);

void DeleteArea(Editor& editor);
void DeleteMarkedAreas(Editor& editor);
void MoveMarkedAreas(Editor& editor);
void ClearArea(Editor& editor);
void InsertArea(Editor& editor);
void CopyArea(Editor& editor, const AreaBytes& source);

}  // namespace zorvan::engine
