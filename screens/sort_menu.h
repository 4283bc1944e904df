#pragma once

#include "model/area_kind.h"

namespace zorvan::engine {

// The sort-key menu of F5: 0 for Esc, else the number of the chosen key (from 1).
int ChooseSortKey(const AreaKind& kind);

}  // namespace zorvan::engine
