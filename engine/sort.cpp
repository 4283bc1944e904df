#include "engine/sort.h"

namespace zorvan::engine {

int ChooseSortKey(const AreaKind&) { return 0; }
void SortAreas(Editor&, int) {}
void IndexHudsonAreas(Editor&) {}

}  // namespace zorvan::engine
