#pragma once

#include "model/editor.h"
#include "model/rebuild.h"

namespace zorvan::testing {

// The file a new order of records makes: its pieces one behind the other.
engine::AreaBytes PiecesTogether(const engine::NewAreaOrder& order);

// The records as the editor's sort by the key writes them; unchanged when none is
// out of order.
engine::AreaBytes SortedRecords(const engine::AreaKind& kind, const engine::SortKey& key,
                                engine::AreaBytes records);

}  // namespace zorvan::testing
