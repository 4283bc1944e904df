#pragma once

#include <vector>

#include "model/editor.h"
#include "model/global_apply.h"
#include "toolkit/commands.h"

namespace zorvan::engine {

inline constexpr std::string_view kSameParametersText =
    "Error ! From and To are the same !";

// F2: changes one parameter of the marked areas, or of the areas of a group, in one
// pass. Tab chooses the target, the menu of the kind's parameters opens each one's
// dialog, and Esc on the menu ends it.
void runGlobalEditor(Editor& editor);

// The cells of the progress bar behind its first one after done of total records:
// 41 at the end, never more.
int GlobalBarLength(int done, int total);

// The pass over the area file (applyParameter) under the bar on row 15; the number
// of areas changed.
int ApplyShowingProgress(Editor& editor, const GlobalChange& change, int group);

// The menu's keys as the list's help page names them.
std::vector<toolkit::HelpLine> GlobalEditorHelp();

}  // namespace zorvan::engine
