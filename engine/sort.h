#pragma once

#include "engine/editor.h"

namespace zorvan::engine {

// The sort-key menu of F5: 0 for Esc, else the number of the chosen key (from 1).
int ChooseSortKey(const AreaKind& kind);
// Sorts the area file by a key (nothing for 0) and shows the first page.
void SortAreas(Editor& editor, int key);
// Lays out the Hudson areas at the positions of their board numbers.
void IndexHudsonAreas(Editor& editor);

}  // namespace zorvan::engine
