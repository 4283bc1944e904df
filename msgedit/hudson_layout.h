#pragma once

#include "model/area_kind.h"
#include "model/rebuild.h"
#include "model/sort.h"

namespace zorvan::msgedit {

// The Hudson layout of name-sorted message areas, as the order of a new file: board h
// at position h - 1, each gap a copy of the last area blanked (made in `gaps`), then
// the other bases in their order; all renumbered in place. Never empty for a file
// with records. False, nothing added and nothing changed, when the layout would hold
// more areas than the list.
bool HudsonLayoutOrder(const engine::AreaKind& kind, const engine::RecordsInOrder& sorted,
                       engine::NewAreaOrder& layout, engine::AreaBytes& gaps);
// The named Hudson areas the layout leaves out: those with a board of 0 or less, and
// those whose board a later area takes; none for a layout too large to be made.
int HudsonNamedAreasLeftOut(const engine::AreaKind& kind, const engine::RecordsInOrder& sorted);

// What HUDSON BASE does after sorting the areas by name.
const engine::SortLayout& HudsonBaseLayout();

}  // namespace zorvan::msgedit
