#include "model/area_store.h"
#include "model/sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/record_bytes.h"
#include "model/rebuild.h"

namespace zorvan::engine {

bool MustFollow(const AreaKind& kind, const SortKey& key, std::span<const std::uint8_t> a,
                std::span<const std::uint8_t> b) {
  switch (key.order) {
    case SortOrder::kNameAscending:
      return std::memcmp(a.data() + key.field->offset, b.data() + key.field->offset,
                         kind.name->width) > 0;
    case SortOrder::kByteAscending:
      return a[key.field->offset] > b[key.field->offset];
    case SortOrder::kWord16Descending:
      return record_bytes::ReadWord(a, key.field->offset) <
             record_bytes::ReadWord(b, key.field->offset);
  }
  return false;
}

namespace {

// What the in-memory sort compares: the key turned into numbers that grow in the
// order the areas must take (for names their first sixteen bytes), so that most
// comparisons stay within a small array; the rest of two names is compared only
// when their first sixteen bytes are equal.
struct SortEntry {
  std::array<std::uint64_t, 2> rank;
  int index;
};

constexpr std::size_t kRankedNameBytes = 16;

// Up to eight bytes as one number that grows in their byte order; missing bytes
// count as zero.
inline std::uint64_t BigEndianWord(const std::uint8_t* bytes, std::size_t count = 8) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8; ++i) word = word << 8 | (i < count ? bytes[i] : 0);
  return word;
}

SortEntry EntryOf(const AreaKind& kind, const SortKey& key, std::span<const std::uint8_t> record,
                  int index) {
  std::array<std::uint64_t, 2> rank{};
  switch (key.order) {
    case SortOrder::kNameAscending:
      for (std::size_t part = 0; part < rank.size(); ++part) {
        const std::size_t from = part * 8;
        const std::size_t count =
            from < kind.name->width ? std::min<std::size_t>(8, kind.name->width - from) : 0;
        rank[part] = BigEndianWord(record.data() + key.field->offset + from, count);
      }
      break;
    case SortOrder::kByteAscending:
      rank[0] = record[key.field->offset];
      break;
    case SortOrder::kWord16Descending:
      rank[0] = 0xFFFF - record_bytes::ReadWord(record, key.field->offset);
      break;
  }
  return {rank, index};
}

// Bytes a against bytes b as unsigned values from the first, eight at a time:
// negative, zero or positive, here rather than through a call per comparison.
inline int CompareBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  for (std::size_t i = 0; i < count; i += 8) {
    const std::size_t n = std::min<std::size_t>(8, count - i);
    const std::uint64_t left = BigEndianWord(a + i, n);
    const std::uint64_t right = BigEndianWord(b + i, n);
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

SortOutcome SortOrderOf(const AreaKind& kind, const SortKey& key,
                        std::span<const std::uint8_t> records) {
  const int count = RecordCount(kind, records);
  const bool comparesRest =
      key.order == SortOrder::kNameAscending && kind.name->width > kRankedNameBytes;
  const std::size_t rest = key.field->offset + kRankedNameBytes;
  const std::size_t restWidth = comparesRest ? kind.name->width - kRankedNameBytes : 0;
  const std::uint8_t* bytes = records.data();
  // Which of two areas comes first under the key: negative, zero for equal keys, positive.
  auto compare = [&](const SortEntry& a, const SortEntry& b) {
    if (a.rank[0] != b.rank[0]) return a.rank[0] < b.rank[0] ? -1 : 1;
    if (a.rank[1] != b.rank[1]) return a.rank[1] < b.rank[1] ? -1 : 1;
    if (!comparesRest) return 0;
    return CompareBytes(bytes + a.index * kind.recordSize + rest,
                        bytes + b.index * kind.recordSize + rest, restWidth);
  };
  auto follows = [&](const SortEntry& a, const SortEntry& b) { return compare(a, b) > 0; };
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    entries.push_back(EntryOf(kind, key, RecordAt(kind, records, i), i));
  }
  auto entry = [&](int i) -> const SortEntry& { return entries[static_cast<std::size_t>(i)]; };

  // An exchange touches exactly the records that stand in some inversion: one
  // before them must follow them, or they must follow one behind them.
  std::vector<bool> exchanged(static_cast<std::size_t>(count), false);
  bool anyExchanged = false;
  for (int i = 1, greatest = 0; i < count; ++i) {
    if (follows(entry(greatest), entry(i)))
      exchanged[static_cast<std::size_t>(i)] = anyExchanged = true;
    if (follows(entry(i), entry(greatest))) greatest = i;
  }
  for (int i = count - 2, least = count - 1; i >= 0; --i) {
    if (follows(entry(i), entry(least))) exchanged[static_cast<std::size_t>(i)] = true;
    if (follows(entry(least), entry(i))) least = i;
  }
  if (!anyExchanged) return {};

  // Equal keys keep their order through the index, so the sort is stable without the
  // buffer and the merging of a stable sort.
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    const int order = compare(a, b);
    return order < 0 || (order == 0 && a.index < b.index);
  });
  SortOutcome outcome{std::vector<int>(static_cast<std::size_t>(count)), std::move(exchanged)};
  for (int position = 0; position < count; ++position) {
    outcome.order[static_cast<std::size_t>(position)] = entry(position).index;
  }
  return outcome;
}

// The records in the order of the outcome, each one an exchange moves numbered by its
// new position, in place.
void AddInSortedOrder(const AreaKind& kind, std::span<std::uint8_t> records,
                      const SortOutcome& outcome, NewAreaOrder& sorted) {
  sorted.Reserve(outcome.order.size());
  for (std::size_t position = 0; position < outcome.order.size(); ++position) {
    const int from = outcome.order[position];
    const auto record = RecordAt(kind, records, from);
    if (kind.areaNumber && outcome.exchanged[static_cast<std::size_t>(from)]) {
      SetStoredAreaNumber(kind, record, static_cast<int>(position) + 1);
    }
    sorted.Add(record);
  }
}

}  // namespace

bool SortAreaOrder(const AreaKind& kind, const SortKey& key, std::span<std::uint8_t> records,
                   NewAreaOrder& sorted) {
  const SortOutcome outcome = SortOrderOf(kind, key, records);
  if (outcome.order.empty()) return false;
  AddInSortedOrder(kind, records, outcome, sorted);
  return true;
}

void WorkOutSortAhead(Editor& editor, const SortKey& key, SortOrderAhead& ahead) {
  const std::uint64_t changes = editor.wholeFile.changes();
  if (ahead.key == &key && ahead.bufferChanges == changes) return;
  if (!editor.known.identity || !editor.wholeFile.Holds(*editor.known.identity)) return;
  ahead = {&key, changes, SortOrderOf(*editor.kind, key, editor.wholeFile.records())};
}

SortPass SortByKey(Editor& editor, const SortKey& key,
                   const std::function<void(int done, int total)>& progress,
                   SortOrderAhead* ahead) {
  const AreaKind& kind = *editor.kind;
  // Worked out on the buffer as it is still, which the look at the file below then
  // finds to be the file, or stops.
  const bool aheadStands =
      ahead && ahead->key == &key && ahead->bufferChanges == editor.wholeFile.changes();
  if (FileCheck stop = ReadKnownAreaFile(editor)) return {.stop = stop};
  const auto records = editor.wholeFile.records();
  SortPass pass;
  pass.count = editor.wholeFile.count();
  if (pass.count <= 1) return pass;
  // The sort runs in memory in a moment, so of the steps of the passes the first
  // and the last are shown.
  progress(0, pass.count);
  // The records stay where they were read; they are written in their new order
  // straight from there.
  pass.sorted = aheadStands ? std::move(ahead->sorted) : SortOrderOf(kind, key, records);
  if (!key.layout && !pass.sorted.order.empty()) {
    NewAreaOrder sorted(kind);
    AddInSortedOrder(kind, records, pass.sorted, sorted);
    if (FileCheck stop = ReplaceAreaFile(editor, sorted)) return {.stop = stop};
  }
  progress(pass.count, pass.count);
  if (key.layout) {
    pass.namedAreasLeftOut =
        key.layout->namedAreasLeftOut(kind, RecordsInOrder(kind, records, pass.sorted.order));
  }
  return pass;
}

// A layout that would make more areas than the list holds is not made: then the
// areas go in the sort's order.
ListOutcome LayOutSorted(Editor& editor, const SortLayout& layout, const SortPass& pass) {
  const AreaKind& kind = *editor.kind;
  const auto records = editor.wholeFile.records();
  NewAreaOrder order(kind);
  AreaBytes made;
  const bool laidOut = layout.layOut(kind, RecordsInOrder(kind, records, pass.sorted.order), order, made);
  if (!laidOut) {
    if (pass.sorted.order.empty()) {
      order.Add(records);
    } else {
      AddInSortedOrder(kind, records, pass.sorted, order);
    }
  }
  return {.refused = !laidOut, .stop = ReplaceAreaFile(editor, order)};
}

ListOutcome EndSort(Editor& editor) {
  editor.lastIndex = LastAreaIndex(*editor.kind);
  // The marks stood for positions, which now hold other areas.
  std::fill(editor.marks.begin(), editor.marks.end(), 0);
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  return {.pageFrom = 0};
}

}  // namespace zorvan::engine
