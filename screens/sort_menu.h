#pragma once

#include <functional>

#include "model/area_kind.h"
#include "model/editor.h"
#include "model/sort.h"

namespace zorvan::engine {

// The sort-key menu of F5: 0 for Esc, else the number of the chosen key (from 1).
// While it waits for a key, `whileChoosing` is given the item highlighted (from 0).
int ChooseSortKey(const AreaKind& kind, const std::function<void(int item)>& whileChoosing);

// Sorts the area file by a key (nothing for 0), clears the marks and shows the
// first page with the cursor on the first area. A key with a layout makes the layout
// of the sorted records the area file in one rebuild; when the layout leaves out
// named areas the operator is asked first.
// The order may have been worked out ahead (`ahead`).
void SortAreas(Editor& editor, int key, SortOrderAhead* ahead = nullptr);

}  // namespace zorvan::engine
