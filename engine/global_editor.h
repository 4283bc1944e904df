#pragma once

#include "engine/editor.h"

namespace zorvan::engine {

inline constexpr std::string_view kSameParametersText =
    "Error ! You have insert the same parameters !";

// F2: changes one parameter of the marked areas, or of the areas of a group, in one
// pass. Tab chooses the target, the menu of the kind's parameters opens each one's
// dialog, and Esc on the menu ends it.
void runGlobalEditor(Editor& editor);

}  // namespace zorvan::engine
