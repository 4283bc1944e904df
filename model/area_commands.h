#pragma once

#include "model/command_outcome.h"
#include "model/editor.h"

namespace zorvan::engine {

// The commands that rearrange the area file. Each is entered with the current
// record holding the cursor's area and leaves the cursor where the list shows it;
// the list tests the conditions of its key map before calling them and draws what
// the outcome says. Those that change the number or order of records read the file
// once and rebuild it once.

// Move mode: carry the cursor's area one place or one page; a page move writes
// the range it changes once, as twenty exchanges would leave it.
ListOutcome MoveAreaDown(Editor& editor);
ListOutcome MoveAreaUp(Editor& editor);
ListOutcome MoveAreaPageDown(Editor& editor);
ListOutcome MoveAreaPageUp(Editor& editor);
// Exchanges records i and i + 1 in one write (message areas: numbers -1 / +1) and
// their marks; nothing when i is the last index.
[[nodiscard]] FileCheck SwapAdjacentAreas(Editor& editor, int index);

ListOutcome DeleteArea(Editor& editor);
ListOutcome DeleteMarkedAreas(Editor& editor);
ListOutcome MoveMarkedAreas(Editor& editor);
ListOutcome ClearArea(Editor& editor);
// The form's edited copy (editCopy) becomes the cursor's area, in the file too.
ListOutcome SaveEditedArea(Editor& editor);
// Both refuse, changing nothing, when the list holds 32768 areas.
ListOutcome InsertArea(Editor& editor);
ListOutcome CopyArea(Editor& editor, const AreaBytes& source);

}  // namespace zorvan::engine
