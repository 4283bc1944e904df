#pragma once

#include "model/area_kind.h"
#include "model/editor.h"

namespace zorvan::engine {

// The sort-key menu of F5: 0 for Esc, else the number of the chosen key (from 1).
int ChooseSortKey(const AreaKind& kind);

// Sorts the area file by a key (nothing for 0), clears the marks and shows the
// first page with the cursor on the first area. A key with a layout makes the layout
// of the sorted records the area file in one rebuild; when the layout leaves out
// named areas the operator is asked first.
void SortAreas(Editor& editor, int key);

}  // namespace zorvan::engine
