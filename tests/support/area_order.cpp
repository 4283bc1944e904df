/*
 * Flattens a new area order into one run of bytes, whether the order is handed in or built here by
 * the editor's own sort.
 */
#include "tests/support/area_order.h"

#include "model/sort.h"

namespace zorvan::testing {

engine::AreaBytes PiecesTogether(const engine::NewAreaOrder& order) {
  engine::AreaBytes bytes;
  for (const auto& piece : order.pieces()) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

engine::AreaBytes SortedRecords(const engine::AreaKind& kind, const engine::SortKey& key,
                                engine::AreaBytes records) {
  engine::NewAreaOrder order(kind);
  // False leaves the order unused, and the records go back as they came.
  if (!engine::SortAreaOrder(kind, key, records, order)) return records;
  return PiecesTogether(order);
}

}  // namespace zorvan::testing
