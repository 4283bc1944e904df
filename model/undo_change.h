#pragma once

#include "model/command_outcome.h"
#include "model/editor.h"

namespace zorvan::engine {

// Puts back the area file as it was before the newest change the editor made, written
// like every change, with the cursor where that change started and no marks (they
// stood for the areas of the undone order); the message says what was undone. With
// nothing left to undo it is refused; after another program changed the file, with a
// notice, since undo would write over that change.
ListOutcome UndoNewestChange(Editor& editor);

}  // namespace zorvan::engine
