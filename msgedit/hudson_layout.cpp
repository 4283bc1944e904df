#include "msgedit/hudson_layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/area_file.h"
#include "model/field_table.h"

namespace zorvan::msgedit {

using engine::AreaBytes;
using engine::AreaKind;
using engine::NewAreaOrder;
using engine::RecordAt;
using engine::RecordsInOrder;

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

// What the layout asks of an area, gathered in one pass along the buffer and then put
// in the sort's order, so that the passes over the areas in that order stay within a
// small array rather than jump through the file's pages.
struct HudsonFacts {
  bool hudson;
  bool named;
  std::int16_t board;
};

std::vector<HudsonFacts> FactsOf(const AreaKind& kind, const RecordsInOrder& areas) {
  const int count = areas.count();
  std::vector<HudsonFacts> byRecord(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    const auto area = RecordAt(kind, areas.records(), r);
    byRecord[static_cast<std::size_t>(r)] = {
        engine::ReadNumber(area, *kind.msgBase) == 0, area[kind.name->offset] != 0,
        static_cast<std::int16_t>(engine::ReadNumber(area, *kind.hudsonBase))};
  }
  std::vector<HudsonFacts> inOrder(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    inOrder[static_cast<std::size_t>(i)] = byRecord[static_cast<std::size_t>(areas.Source(i))];
  }
  return inOrder;
}

HudsonShape ShapeOf(const std::vector<HudsonFacts>& areas) {
  HudsonShape shape;
  for (const HudsonFacts& area : areas) {
    if (area.hudson) {
      shape.highest = std::max<int>(shape.highest, area.board);
    } else {
      ++shape.others;
    }
  }
  return shape;
}

// The record each position of the Hudson layout takes, -1 for a gap: board h at
// position h - 1, a later area with the same board number in place of the earlier
// one, then the other bases in their order.
std::vector<int> HudsonPositions(const std::vector<HudsonFacts>& areas) {
  const int count = static_cast<int>(areas.size());
  const HudsonShape shape = ShapeOf(areas);
  const int highest = shape.highest;
  std::vector<int> positions(static_cast<std::size_t>(highest), -1);
  positions.reserve(static_cast<std::size_t>(shape.Length()));
  for (int i = 0; i < count; ++i) {
    const HudsonFacts& area = areas[static_cast<std::size_t>(i)];
    if (area.hudson && area.board > 0) positions[static_cast<std::size_t>(area.board - 1)] = i;
  }
  for (int i = 0; i < count; ++i) {
    if (!areas[static_cast<std::size_t>(i)].hudson) positions.push_back(i);
  }
  positions.resize(static_cast<std::size_t>(shape.Length()), -1);
  return positions;
}

bool Fits(const std::vector<int>& positions) {
  return positions.size() <= static_cast<std::size_t>(engine::kMaxAreas);
}

// The layout of the sorted areas at the positions worked out for them, when it fits
// the list.
bool LayOut(const AreaKind& kind, const RecordsInOrder& sorted, const std::vector<int>& positions,
            NewAreaOrder& layout, AreaBytes& gaps) {
  const int count = sorted.count();
  if (!Fits(positions)) return false;
  // Every gap is a copy of the last area blanked, made before any area is renumbered.
  const auto gapCount = static_cast<std::size_t>(std::count(positions.begin(), positions.end(), -1));
  gaps.resize(gapCount * kind.recordSize);
  const auto last = sorted[count - 1];
  for (std::size_t gap = 0; gap < gapCount; ++gap) {
    const auto blank = std::span(gaps).subspan(gap * kind.recordSize, kind.recordSize);
    std::copy(last.begin(), last.end(), blank.begin());
    kind.blankRecord(blank);
  }
  layout.Reserve(positions.size());
  int gap = 0;
  for (int from : positions) {
    layout.AddRenumbered(from >= 0 ? sorted[from] : RecordAt(kind, std::span(gaps), gap++));
  }
  return true;
}

}  // namespace

bool HudsonLayoutOrder(const AreaKind& kind, const RecordsInOrder& sorted, NewAreaOrder& layout,
                       AreaBytes& gaps) {
  if (sorted.count() == 0) return true;
  return LayOut(kind, sorted, HudsonPositions(FactsOf(kind, sorted)), layout, gaps);
}

// Blank areas go without a word.
int HudsonNamedAreasLeftOut(const AreaKind& kind, const RecordsInOrder& sorted) {
  const std::vector<HudsonFacts> areas = FactsOf(kind, sorted);
  const std::vector<int> positions = HudsonPositions(areas);
  if (!Fits(positions)) return 0;
  int leftOut = 0;
  for (int i = 0; i < static_cast<int>(areas.size()); ++i) {
    const HudsonFacts& area = areas[static_cast<std::size_t>(i)];
    if (area.hudson && area.named &&
        (area.board <= 0 || positions[static_cast<std::size_t>(area.board - 1)] != i)) {
      ++leftOut;
    }
  }
  return leftOut;
}

const engine::SortLayout& HudsonBaseLayout() {
  static const engine::SortLayout layout{
      .name = "HUDSON BASE",
      .waitNotice = "HUDSON BASE indexing, please wait...",
      .namedAreasLeftOut = HudsonNamedAreasLeftOut,
      .layOut = HudsonLayoutOrder,
  };
  return layout;
}

}  // namespace zorvan::msgedit
