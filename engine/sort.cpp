#include "engine/sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/area_file.h"
#include "engine/browser.h"
#include "engine/progress.h"
#include "engine/record_bytes.h"
#include "engine/rebuild.h"
#include "platform/record_file.h"
#include "toolkit/dialogs.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kMenuLeft = 29;
constexpr int kMenuRight = 50;
constexpr int kMenuTextColumn = 33;

void DrawMenuText(const AreaKind& kind, int item, bool selected) {
  toolkit::WriteAt(kMenuTextColumn, kind.sortMenu.firstItemRow + item, selected ? 7 : 1,
                   selected ? 0 : 14, kind.sortKeys[static_cast<std::size_t>(item)].menuText);
}

bool IsHudsonArea(const AreaKind& kind, std::span<const std::uint8_t> record) {
  return record[kind.msgBaseOffset] == 0;
}

std::int16_t BoardNumber(const AreaKind& kind, std::span<const std::uint8_t> record) {
  return record_bytes::ReadInt16(record, kind.hudsonBaseOffset);
}

// Puts the records in a new order where order[p] is the record that goes to
// position p, moving each record once; one record is held aside per cycle.
void ApplyOrder(const AreaKind& kind, std::span<std::uint8_t> records, std::vector<int>& order) {
  const std::size_t size = kind.recordSize;
  AreaBytes held(size);
  auto at = [&](int i) { return records.begin() + static_cast<long>(i * size); };
  for (int start = 0; start < static_cast<int>(order.size()); ++start) {
    if (order[static_cast<std::size_t>(start)] == start) continue;
    std::copy(at(start), at(start) + static_cast<long>(size), held.begin());
    int to = start;
    for (;;) {
      const int from = std::exchange(order[static_cast<std::size_t>(to)], to);
      if (from == start) break;
      std::copy(at(from), at(from) + static_cast<long>(size), at(to));
      to = from;
    }
    std::copy(held.begin(), held.end(), at(to));
  }
}

}  // namespace

bool MustFollow(const AreaKind& kind, const SortKey& key, std::span<const std::uint8_t> a,
                std::span<const std::uint8_t> b) {
  switch (key.order) {
    case SortOrder::kNameAscending:
      return std::memcmp(a.data() + key.offset, b.data() + key.offset, kind.nameWidth) > 0;
    case SortOrder::kByteAscending:
      return a[key.offset] > b[key.offset];
    case SortOrder::kWord16Descending:
      return record_bytes::ReadWord(a, key.offset) < record_bytes::ReadWord(b, key.offset);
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
            from < kind.nameWidth ? std::min<std::size_t>(8, kind.nameWidth - from) : 0;
        rank[part] = BigEndianWord(record.data() + key.offset + from, count);
      }
      break;
    case SortOrder::kByteAscending:
      rank[0] = record[key.offset];
      break;
    case SortOrder::kWord16Descending:
      rank[0] = 0xFFFF - record_bytes::ReadWord(record, key.offset);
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

// The order of a stable sort by the key: order[p] is the record that goes to position
// p; and which records an exchange would move. Empty when no record is out of order.
struct SortOutcome {
  std::vector<int> order;
  std::vector<bool> exchanged;
};

SortOutcome SortOrderOf(const AreaKind& kind, const SortKey& key,
                        std::span<const std::uint8_t> records) {
  const int count = RecordCount(kind, records);
  const bool comparesRest =
      key.order == SortOrder::kNameAscending && kind.nameWidth > kRankedNameBytes;
  const std::size_t rest = key.offset + kRankedNameBytes;
  const std::size_t restWidth = comparesRest ? kind.nameWidth - kRankedNameBytes : 0;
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

}  // namespace

bool SortAreaRecords(const AreaKind& kind, const SortKey& key, std::span<std::uint8_t> records) {
  SortOutcome outcome = SortOrderOf(kind, key, records);
  if (outcome.order.empty()) return false;
  const int count = static_cast<int>(outcome.order.size());
  std::vector<bool> renumbered(static_cast<std::size_t>(count));
  for (int position = 0; position < count; ++position) {
    renumbered[static_cast<std::size_t>(position)] =
        outcome.exchanged[static_cast<std::size_t>(outcome.order[static_cast<std::size_t>(position)])];
  }
  ApplyOrder(kind, records, outcome.order);
  if (kind.numbersAreas) {
    for (int position = 0; position < count; ++position) {
      if (renumbered[static_cast<std::size_t>(position)]) {
        SetStoredAreaNumber(RecordAt(kind, records, position), position + 1);
      }
    }
  }
  return true;
}

bool SortAreaOrder(const AreaKind& kind, const SortKey& key, std::span<std::uint8_t> records,
                   NewAreaOrder& sorted) {
  const SortOutcome outcome = SortOrderOf(kind, key, records);
  sorted.Reserve(outcome.order.size());
  for (std::size_t position = 0; position < outcome.order.size(); ++position) {
    const int from = outcome.order[position];
    const auto record = RecordAt(kind, records, from);
    if (kind.numbersAreas && outcome.exchanged[static_cast<std::size_t>(from)]) {
      SetStoredAreaNumber(record, static_cast<int>(position) + 1);
    }
    sorted.Add(record);
  }
  return !outcome.order.empty();
}

namespace {

// How long the Hudson layout of some areas is: as many places as the highest board
// number, then one for each area of another base; in whatever order the areas come.
struct HudsonShape {
  int highest = 0;
  int others = 0;
  // With neither boards nor other bases one blanked area stays, so that the browser
  // has an area to stand on.
  int Length() const { return std::max(highest + others, 1); }
};

HudsonShape ShapeOf(const AreaKind& kind, std::span<const std::uint8_t> records) {
  HudsonShape shape;
  for (int i = 0; i < RecordCount(kind, records); ++i) {
    auto area = RecordAt(kind, records, i);
    if (IsHudsonArea(kind, area)) {
      shape.highest = std::max<int>(shape.highest, BoardNumber(kind, area));
    } else {
      ++shape.others;
    }
  }
  return shape;
}

// The record each position of the Hudson layout takes, -1 for a gap: board h at
// position h - 1, a later area with the same board number in place of the earlier
// one, then the other bases in their order.
std::vector<int> HudsonPositions(const AreaKind& kind, std::span<const std::uint8_t> records) {
  const int count = RecordCount(kind, records);
  const HudsonShape shape = ShapeOf(kind, records);
  const int highest = shape.highest;
  std::vector<int> positions(static_cast<std::size_t>(highest), -1);
  positions.reserve(static_cast<std::size_t>(shape.Length()));
  for (int i = 0; i < count; ++i) {
    auto area = RecordAt(kind, records, i);
    const int board = BoardNumber(kind, area);
    if (IsHudsonArea(kind, area) && board > 0) positions[static_cast<std::size_t>(board - 1)] = i;
  }
  for (int i = 0; i < count; ++i) {
    if (!IsHudsonArea(kind, RecordAt(kind, records, i))) positions.push_back(i);
  }
  positions.resize(static_cast<std::size_t>(shape.Length()), -1);
  return positions;
}

}  // namespace

int LayOutHudsonAreas(const AreaKind& kind, std::span<std::uint8_t> room, int count) {
  if (count == 0) return 0;
  std::vector<int> positions =
      HudsonPositions(kind, room.first(static_cast<std::size_t>(count) * kind.recordSize));
  const int length = static_cast<int>(positions.size());
  if (length > kMaxAreas) return -1;
  auto last = RecordAt(kind, std::span<const std::uint8_t>(room), count - 1);
  AreaBytes blank(last.begin(), last.end());
  kind.blankRecord(blank);

  // The gaps, and the places behind the layout when it is shorter, take the records
  // no position takes, so that the order becomes a whole permutation of the buffer.
  const int span = std::max(count, length);
  positions.resize(static_cast<std::size_t>(span), -1);
  std::vector<bool> taken(static_cast<std::size_t>(span), false);
  for (int from : positions) {
    if (from >= 0) taken[static_cast<std::size_t>(from)] = true;
  }
  std::vector<int> gaps;
  for (int p = 0; p < span; ++p) {
    if (positions[static_cast<std::size_t>(p)] < 0) gaps.push_back(p);
  }
  for (int from = 0, gap = 0; from < span; ++from) {
    if (!taken[static_cast<std::size_t>(from)]) {
      positions[static_cast<std::size_t>(gaps[static_cast<std::size_t>(gap++)])] = from;
    }
  }
  ApplyOrder(kind, room.first(static_cast<std::size_t>(span) * kind.recordSize), positions);
  const auto layout = room.first(static_cast<std::size_t>(length) * kind.recordSize);
  for (int p : gaps) {
    if (p < length) std::copy(blank.begin(), blank.end(), RecordAt(kind, layout, p).begin());
  }
  RenumberAreas(kind, layout);
  return length;
}

namespace {

// The named Hudson areas the layout leaves out: those with a board of 0 or less,
// and those whose board a later area takes. Blank areas go without a word.
int NamedAreasLeftOut(const AreaKind& kind, std::span<const std::uint8_t> records) {
  const int count = RecordCount(kind, records);
  std::vector<int> boardHolder(static_cast<std::size_t>(INT16_MAX) + 1, -1);
  for (int i = 0; i < count; ++i) {
    auto area = RecordAt(kind, records, i);
    const int board = BoardNumber(kind, area);
    if (IsHudsonArea(kind, area) && board > 0) boardHolder[static_cast<std::size_t>(board)] = i;
  }
  int leftOut = 0;
  for (int i = 0; i < count; ++i) {
    auto area = RecordAt(kind, records, i);
    const int board = BoardNumber(kind, area);
    const bool named = area[kind.nameOffset] != 0;
    if (IsHudsonArea(kind, area) && named &&
        (board <= 0 || boardHolder[static_cast<std::size_t>(board)] != i)) {
      ++leftOut;
    }
  }
  return leftOut;
}

// True when the layout loses no named area, or the operator wants it all the same. A
// layout too large to be made leaves nothing out.
bool HudsonLayoutAgreed(const AreaKind& kind, std::span<const std::uint8_t> records) {
  const int leftOut = NamedAreasLeftOut(kind, records);
  if (leftOut == 0 || ShapeOf(kind, records).Length() > kMaxAreas) return true;
  return toolkit::Confirm("HUDSON BASE leaves out " + std::to_string(leftOut) +
                          (leftOut == 1 ? " named area" : " named areas") + " ! Go on ?");
}

}  // namespace

int ChooseSortKey(const AreaKind& kind) {
  const SortMenuLayout& menu = kind.sortMenu;
  const int items = static_cast<int>(kind.sortKeys.size());
  toolkit::PushScreen();
  toolkit::DrawBox(1, 14, kMenuLeft, menu.top, kMenuRight, menu.bottom);
  toolkit::WriteAt(32, menu.captionRow, 1, 14, "Sorting areas by : ");
  int selected = 0;
  for (int item = 0; item < items; ++item) DrawMenuText(kind, item, item == selected);
  while (true) {
    toolkit::ReadKeyStroke();
    const platform::KeyStroke key = toolkit::LastKey();
    if (key.ascii == platform::codes::kEnter || key.ascii == platform::codes::kEsc) break;
    const int previous = selected;
    if (key.scan == platform::codes::kDownScan) selected = (selected + 1) % items;
    if (key.scan == platform::codes::kUpScan) selected = (selected + items - 1) % items;
    DrawMenuText(kind, previous, false);
    DrawMenuText(kind, selected, true);
  }
  toolkit::PopScreen();
  return toolkit::LastKey().ascii == platform::codes::kEsc ? 0 : selected + 1;
}

void SortAreas(Editor& editor, int key) {
  const AreaKind& kind = *editor.kind;
  if (key < 1 || key > static_cast<int>(kind.sortKeys.size())) return;
  const SortKey& sortKey = kind.sortKeys[static_cast<std::size_t>(key - 1)];

  toolkit::PushScreen();
  ShowProgressWindow(sortKey.title);
  editor.wholeFile.Read(kind);
  const auto records = editor.wholeFile.records();
  const int count = editor.wholeFile.count();
  if (count <= 1) {
    toolkit::PopScreen();
    return;
  }
  // The sort runs in memory in a moment, so of the steps of the passes the first
  // and the last are shown.
  ShowProgress(0, count);
  if (sortKey.hudsonIndexing) {
    SortAreaRecords(kind, sortKey, records);
  } else {
    // Written in their new order straight from where the file was read into.
    NewAreaOrder sorted(kind);
    if (SortAreaOrder(kind, sortKey, records, sorted)) ReplaceAreaFile(editor, sorted);
  }
  ShowProgress(count, count);
  toolkit::PopScreen();

  if (sortKey.hudsonIndexing) {
    // Stopped at the question, the file is as it was: nothing has been written yet.
    if (!HudsonLayoutAgreed(kind, records)) {
      ShowCursorLine(editor);
      return;
    }
    toolkit::ShowWaitNotice("HUDSON BASE indexing, please wait...");
    IndexHudsonAreas(editor);
  }
  editor.lastIndex = LastAreaIndex(kind);
  // The marks stood for positions, which now hold other areas.
  std::fill(editor.marks.begin(), editor.marks.end(), 0);
  DrawPageFrom(editor, 0);
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  ShowCursorLine(editor);
}

void IndexHudsonAreas(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  const int count = editor.wholeFile.count();
  if (count == 0) return;
  // The gaps before the highest board can make more areas than the list holds: then
  // the boards are not laid out and the areas stay in name order.
  int length = LayOutHudsonAreas(kind, editor.wholeFile.room(), count);
  if (length < 0) {
    toolkit::Beep();
    length = count;
  }
  NewAreaOrder layout(kind);
  layout.Add(editor.wholeFile.room().first(static_cast<std::size_t>(length) * kind.recordSize));
  ReplaceAreaFile(editor, layout);
}

}  // namespace zorvan::engine
