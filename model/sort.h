#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "model/area_file.h"
#include "model/command_outcome.h"
#include "model/editor.h"
#include "model/rebuild.h"

namespace zorvan::engine {

// Records in an order without moving them: the i-th is the record at order[i], or
// with no order the i-th record.
class RecordsInOrder {
 public:
  RecordsInOrder(const AreaKind& kind, std::span<std::uint8_t> records,
                 std::span<const int> order = {})
      : kind_(kind), records_(records), order_(order) {}

  int count() const { return static_cast<int>(records_.size() / kind_.recordSize); }
  // The position in the records of the i-th.
  int Source(int i) const { return order_.empty() ? i : order_[static_cast<std::size_t>(i)]; }
  std::span<std::uint8_t> operator[](int i) const { return RecordAt(kind_, records_, Source(i)); }
  std::span<std::uint8_t> records() const { return records_; }

 private:
  const AreaKind& kind_;
  std::span<std::uint8_t> records_;
  std::span<const int> order_;
};

// True when record a must come behind record b under the key.
bool MustFollow(const AreaKind& kind, const SortKey& key, std::span<const std::uint8_t> a,
                std::span<const std::uint8_t> b);
// The records in the order of a stable sort by the key, which is the order adjacent
// exchanges leave, as pieces of the records where they lie, for a gathered write.
// Message areas that an exchange would move get their new position + 1 as number, in
// place; an area no exchange touches keeps its number. False, nothing added and
// nothing changed, when no record is out of order.
bool SortAreaOrder(const AreaKind& kind, const SortKey& key, std::span<std::uint8_t> records,
                   NewAreaOrder& sorted);
// The order of a stable sort by the key: order[p] is the record that goes to position
// p; and which records an exchange would move. Empty when no record is out of order.
struct SortOutcome {
  std::vector<int> order;
  std::vector<bool> exchanged;
};

// The first step of a sort: the areas read, and their sorted order; or what stopped
// it, nothing written.
struct SortPass {
  int count = 0;
  SortOutcome sorted{};
  int namedAreasLeftOut = 0;  // by the key's layout
  FileCheck stop{};
};

// A sort's order worked out before the sort is asked for, while the operator chooses
// the key: it stands for the buffer as long as the buffer has not changed since.
struct SortOrderAhead {
  const SortKey* key = nullptr;
  std::uint64_t bufferChanges = 0;
  SortOutcome sorted;
};
// The order under `key` of the file the buffer holds, unless it is there already; none
// where the buffer may not hold the file the editor knows.
void WorkOutSortAhead(Editor& editor, const SortKey& key, SortOrderAhead& ahead);
// Reads the area file and sorts it by the key, telling progress the first and the
// last step; a key without layout writes the sorted order in one rebuild, a key with
// one writes nothing yet and counts the named areas its layout would leave out. One
// area or none is neither sorted nor shown progress. The tail, bytes of an
// incomplete last record, stays behind the areas.
SortPass SortByKey(Editor& editor, const SortKey& key,
                   const std::function<void(int done, int total)>& progress,
                   SortOrderAhead* ahead = nullptr);
// The second step of a key with a layout: the layout of the sorted records made the
// area file in one rebuild, the sorted order never written on its own. Refused (the
// bell) when the layout would hold more areas than the list: the areas then go in the
// sort's order.
ListOutcome LayOutSorted(Editor& editor, const SortLayout& layout, const SortPass& pass);
// After a sort: no marks (they stood for positions), the cursor on the first area of
// the first page.
ListOutcome EndSort(Editor& editor);

// What a sort key's layout makes of the sorted records.
struct SortLayout {
  std::string_view name;        // as the question names it
  std::string_view waitNotice;  // shown while the layout is made
  // The named areas the layout would leave out; none for a layout too large to be made.
  int (*namedAreasLeftOut)(const AreaKind& kind, const RecordsInOrder& sorted);
  // The layout as the order of a new file, renumbered in place, new records made in
  // `made`. False, nothing added and nothing changed, when it would hold more areas
  // than the list.
  bool (*layOut)(const AreaKind& kind, const RecordsInOrder& sorted, NewAreaOrder& layout,
                 AreaBytes& made);
};

}  // namespace zorvan::engine
