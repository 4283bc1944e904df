#pragma once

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

// The findings of the file as the editor last knew it, for NoteNewErrors to compare
// with after a change: those the last change left, or worked out now.
std::vector<AreaFinding> TakeFindingsAsKnown(Editor& editor);

// Says on row 25 the first error the file holds now that `before` did not, naming the
// area and the key that lists them all; refuses nothing. The findings of now are
// kept as those of the file as the editor knows it.
void NoteNewErrors(Editor& editor, const std::vector<AreaFinding>& before);

}  // namespace zorvan::engine
