#pragma once

#include "engine/area_kind.h"

namespace zorvan::engine {

// main() of both editors: EditorMain of the kind on the real terminal.
int RunEditorProgram(const AreaKind& kind, int argc, char** argv);

}  // namespace zorvan::engine
