#pragma once

#include "model/editor.h"

namespace zorvan::engine {

// Ctrl+Z: undoes the newest change (UndoNewestChange) and shows the list anew with
// what was undone; with nothing left to undo it beeps, or says why in a notice.
void UndoLastChange(Editor& editor);

}  // namespace zorvan::engine
