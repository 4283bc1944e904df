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
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kMenuLeft = 29;
constexpr int kMenuRight = 50;
constexpr int kMenuTextColumn = 33;

constexpr toolkit::KeyLineEntry kSortMenuKeyLine[] = {
    {"\x18\x19", "Choose key"},
    {"Enter", "Sort"},
    {"Esc", "Cancel"},
};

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

// The named Hudson areas the layout leaves out: those with a board of 0 or less,
// and those whose board a later area takes. Blank areas go without a word.
int NamedAreasLeftOut(const AreaKind& kind, const AreaBytes& records) {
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

// The gaps before the highest board can make more areas than the list holds: then
// the boards are not laid out and the areas stay in name order.
bool HudsonLayoutOverfills(const AreaKind& kind, const AreaBytes& records) {
  return RecordCount(kind, HudsonLayout(kind, records)) > kMaxAreas;
}

// True when the layout loses no named area, or the operator wants it all the same. A
// layout too large to be made leaves nothing out.
bool HudsonLayoutAgreed(const AreaKind& kind, const AreaBytes& records) {
  const int leftOut = NamedAreasLeftOut(kind, records);
  if (leftOut == 0 || HudsonLayoutOverfills(kind, records)) return true;
  return toolkit::Confirm("HUDSON BASE leaves out " + std::to_string(leftOut) +
                          (leftOut == 1 ? " named area" : " named areas") + " ! Go on ?");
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

SortEntry EntryOf(const AreaKind& kind, const SortKey& key, std::span<const std::uint8_t> record,
                  int index) {
  std::array<std::uint64_t, 2> rank{};
  switch (key.order) {
    case SortOrder::kNameAscending:
      for (std::size_t i = 0; i < kRankedNameBytes; ++i) {
        std::uint64_t& part = rank[i / 8];
        part = part << 8 | (i < kind.nameWidth ? record[key.offset + i] : 0);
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

}  // namespace

bool SortAreaRecords(const AreaKind& kind, const SortKey& key, AreaBytes& records) {
  const int count = RecordCount(kind, records);
  auto record = [&](int i) { return RecordAt(kind, std::as_const(records), i); };
  const bool comparesRest =
      key.order == SortOrder::kNameAscending && kind.nameWidth > kRankedNameBytes;
  auto follows = [&](const SortEntry& a, const SortEntry& b) {
    if (a.rank != b.rank || !comparesRest) return a.rank > b.rank;
    const std::size_t rest = key.offset + kRankedNameBytes;
    return std::memcmp(record(a.index).data() + rest, record(b.index).data() + rest,
                       kind.nameWidth - kRankedNameBytes) > 0;
  };
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) entries.push_back(EntryOf(kind, key, record(i), i));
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
  if (!anyExchanged) return false;

  std::stable_sort(entries.begin(), entries.end(),
                   [&](const SortEntry& a, const SortEntry& b) { return follows(b, a); });

  AreaBytes sorted;
  sorted.reserve(records.size());
  for (int position = 0; position < count; ++position) {
    const int from = entry(position).index;
    auto source = record(from);
    sorted.insert(sorted.end(), source.begin(), source.end());
    if (kind.numbersAreas && exchanged[static_cast<std::size_t>(from)]) {
      SetStoredAreaNumber(RecordAt(kind, sorted, position), position + 1);
    }
  }
  records = std::move(sorted);
  return true;
}

AreaBytes HudsonLayout(const AreaKind& kind, const AreaBytes& records) {
  const int count = RecordCount(kind, records);
  if (count == 0) return {};
  int highest = 0;
  for (int i = 0; i < count; ++i) {
    auto area = RecordAt(kind, records, i);
    if (IsHudsonArea(kind, area)) highest = std::max<int>(highest, BoardNumber(kind, area));
  }
  auto last = RecordAt(kind, records, count - 1);
  AreaBytes blank(last.begin(), last.end());
  kind.blankRecord(blank);

  AreaBytes layout;
  layout.reserve(records.size() + static_cast<std::size_t>(highest) * kind.recordSize);
  for (int board = 0; board < highest; ++board) {
    layout.insert(layout.end(), blank.begin(), blank.end());
  }
  // A later area with the same board number takes the place of the earlier one.
  for (int i = 0; i < count; ++i) {
    auto area = RecordAt(kind, records, i);
    const int board = BoardNumber(kind, area);
    if (IsHudsonArea(kind, area) && board > 0) {
      std::copy(area.begin(), area.end(), RecordAt(kind, layout, board - 1).begin());
    }
  }
  for (int i = 0; i < count; ++i) {
    auto area = RecordAt(kind, records, i);
    if (!IsHudsonArea(kind, area)) layout.insert(layout.end(), area.begin(), area.end());
  }
  // With neither boards nor other bases the browser would have no area to stand on.
  if (layout.empty()) layout = blank;
  RenumberAreas(kind, layout);
  return layout;
}

int ChooseSortKey(const AreaKind& kind) {
  const SortMenuLayout& menu = kind.sortMenu;
  const int items = static_cast<int>(kind.sortKeys.size());
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kSortMenuKeyLine);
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
  AreaFileContent content = ReadAreaFileContent(kind);
  const int count = RecordCount(kind, content.records);
  if (count <= 1) {
    toolkit::PopScreen();
    return;
  }
  // The sort runs in memory in a moment, so of the steps of the passes the first
  // and the last are shown.
  ShowProgress(0, count);
  const bool reordered = SortAreaRecords(kind, sortKey, content.records);
  if (reordered && !sortKey.hudsonIndexing) {
    ReplaceAreaFile(kind, content.records, content.tail);
  }
  ShowProgress(count, count);
  toolkit::PopScreen();

  if (sortKey.hudsonIndexing) {
    // Stopped at the question, the file is as it was: nothing has been written yet.
    if (!HudsonLayoutAgreed(kind, content.records)) {
      ShowCursorLine(editor);
      return;
    }
    toolkit::ShowWaitNotice("HUDSON BASE indexing, please wait...");
    IndexHudsonAreas(editor, content.records, content.tail);
  }
  editor.lastIndex = LastAreaIndex(kind);
  // The marks stood for positions, which now hold other areas.
  std::fill(editor.marks.begin(), editor.marks.end(), 0);
  DrawPageFrom(editor, 0);
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  ShowCursorLine(editor);
}

void IndexHudsonAreas(Editor& editor, const AreaBytes& sortedRecords,
                      std::span<const std::uint8_t> tail) {
  const AreaKind& kind = *editor.kind;
  if (sortedRecords.empty()) return;
  if (HudsonLayoutOverfills(kind, sortedRecords)) {
    toolkit::Beep();
    ReplaceAreaFile(kind, sortedRecords, tail);
    return;
  }
  ReplaceAreaFile(kind, HudsonLayout(kind, sortedRecords), tail);
}

}  // namespace zorvan::engine
