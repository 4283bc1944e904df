#pragma once

#include "model/editor.h"

namespace zorvan::engine {

// Ctrl+Z: puts back the area file as it was before the newest change the editor made,
// written like every change, and shows the list with the cursor where that change
// started. With nothing left to undo it beeps; after another program changed the
// file it refuses with a notice, since undo would write over that change.
void UndoLastChange(Editor& editor);

}  // namespace zorvan::engine
