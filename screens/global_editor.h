#pragma once

#include <vector>

#include "model/editor.h"
#include "toolkit/commands.h"

namespace zorvan::engine {

inline constexpr std::string_view kSameParametersText =
    "Error ! From and To are the same !";

// F2: changes one parameter of the marked areas, or of the areas of a group, in one
// pass. Tab chooses the target, the menu of the kind's parameters opens each one's
// dialog, and Esc on the menu ends it.
void runGlobalEditor(Editor& editor);

// The menu's keys as the list's help page names them.
std::vector<toolkit::HelpLine> GlobalEditorHelp();

}  // namespace zorvan::engine
