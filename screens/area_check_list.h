#pragma once

#include <functional>
#include <vector>

#include "model/area_checks.h"
#include "model/editor.h"

namespace zorvan::engine {

// F7 on the list: the findings of the area file in a pick list; Enter goes to the
// area of the one highlighted. Nothing found is said on row 25.
void ShowAreaChecks(Editor& editor);

// The findings of the file as the editor holds it; paths are looked for on disk only
// through `drives`.
std::vector<AreaFinding> CheckEditorAreas(Editor& editor, DriveMap drives = {});

// Runs a change that may make errors, which are told on row 25 once its screen is
// shown (CheckWhileWaiting), though it is made all the same.
void RunTellingNewErrors(Editor& editor, const std::function<void()>& change);

// While the list waits for a key: the check of the areas as they are now, worked on
// until a key comes, and the new errors of the last change told.
void CheckWhileWaiting(Editor& editor);

}  // namespace zorvan::engine
