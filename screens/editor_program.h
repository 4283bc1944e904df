#pragma once

#include "model/area_kind.h"
#include "model/editor.h"

namespace zorvan::engine {

// What an editor does between its checks and its key loop: the list drawn, the
// settings loaded, the area file backed up.
void StartEditing(Editor& editor);

// main() of both editors: EditorMain of the kind on the real terminal.
int RunEditorProgram(const AreaKind& kind, int argc, char** argv);

}  // namespace zorvan::engine
