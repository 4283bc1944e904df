#pragma once

#include "model/editor.h"

namespace zorvan::engine {

// The commands that rearrange the area file. Each is entered with the current
// record holding the cursor's area and leaves it so, its line drawn last in the
// busy colours (the browser then shows it in the cursor colours); the browser
// tests the conditions of its key map before calling them. Those that change the
// number or order of records read the file once and rebuild it once.

// Move mode: carry the cursor's area one place or one page; a page move writes
// the range it changes once, as twenty exchanges would leave it.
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
// Both refuse with the beep, changing nothing, when the list holds 32768 areas.
void InsertArea(Editor& editor);
void CopyArea(Editor& editor, const AreaBytes& source);

}  // namespace zorvan::engine
