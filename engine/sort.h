#pragma once

#include <span>

#include "engine/editor.h"
#include "engine/rebuild.h"

namespace zorvan::engine {

// The sort-key menu of F5: 0 for Esc, else the number of the chosen key (from 1).
int ChooseSortKey(const AreaKind& kind);
// Sorts the area file by a key (nothing for 0), clears the marks and shows the
// first page with the cursor on the first area.
void SortAreas(Editor& editor, int key);
// Makes the Hudson layout of the name-sorted records in the editor's whole-file
// buffer the area file, in one rebuild (the sort by HUDSON BASE hands over its result
// rather than writing it first); the layout is made in that buffer. The tail, bytes
// of an incomplete last record, stays behind the areas either way.
void IndexHudsonAreas(Editor& editor);

// True when record a must come behind record b under the key.
bool MustFollow(const AreaKind& kind, const SortKey& key, std::span<const std::uint8_t> a,
                std::span<const std::uint8_t> b);
// Puts the records in the order of a stable sort by the key, which is the order
// adjacent exchanges leave, within the buffer they are in. Message areas that an
// exchange would move get their new position + 1 as number; an area no exchange
// touches keeps its number. False when no record is out of order (the records are
// left as they were).
bool SortAreaRecords(const AreaKind& kind, const SortKey& key, std::span<std::uint8_t> records);
// The same order as pieces of the records where they lie, for a gathered write: the
// new numbers are given to the records in place. False, nothing added and nothing
// changed, when no record is out of order.
bool SortAreaOrder(const AreaKind& kind, const SortKey& key, std::span<std::uint8_t> records,
                   NewAreaOrder& sorted);
// Turns name-sorted message areas into their Hudson layout, within their buffer:
// board h at position h - 1, gaps filled with the last area blanked, then the other
// bases in their order; all renumbered. The first count records of the room are laid
// out in it, which must hold the longer of them and the layout. Returns the layout's
// length, never 0 for a file with records; -1, the records left as they were, when
// the layout would hold more areas than the list.
int LayOutHudsonAreas(const AreaKind& kind, std::span<std::uint8_t> room, int count);

}  // namespace zorvan::engine
