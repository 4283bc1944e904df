#include "model/area_commands.h"

#include <algorithm>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/area_store.h"
#include "model/rebuild.h"

namespace zorvan::engine {

namespace {

std::uint8_t& MarkOf(Editor& editor, int index) {
  return editor.marks[static_cast<std::size_t>(index)];
}

// Carries the area at `from` to `to` within the records of the whole file, as the
// one-place exchanges do: every area passed moves one place towards `from` with its
// mark, and each exchange moves the stored numbers by one.
void CarryArea(Editor& editor, std::span<std::uint8_t> records, int from, int to) {
  const AreaKind& kind = *editor.kind;
  const std::size_t size = kind.recordSize;
  auto at = [&](int index) { return records.begin() + static_cast<long>(index * size); };
  auto marks = editor.marks.begin();
  if (from < to) {
    std::rotate(at(from), at(from + 1), at(to + 1));
    std::rotate(marks + from, marks + from + 1, marks + to + 1);
  } else {
    std::rotate(at(to), at(from), at(from + 1));
    std::rotate(marks + to, marks + from, marks + from + 1);
  }
  if (!kind.areaNumber) return;
  const int step = from < to ? -1 : 1;  // what each passed area's number changes by
  for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
    AdjustStoredAreaNumber(kind, RecordAt(kind, records, i), i == to ? to - from : step);
  }
}

// The one write of a move: the whole file read, the area carried, and the file
// replaced, so that a step is wholly done or not at all.
FileCheck MoveAreaWithin(Editor& editor, int from, int to) {
  if (FileCheck stop = ReadKnownAreaFile(editor)) return stop;
  const auto records = editor.wholeFile.records();
  CarryArea(editor, records, from, to);
  NewAreaOrder order(*editor.kind);
  order.Add(records);
  return ReplaceAreaFile(editor, order);
}

// Insert and copy put a record behind the cursor's area: a copy of the source, or
// without one the cursor's own record blanked, which keeps that record's tail and
// the bytes behind its emptied texts. A full list takes no more areas.
ListOutcome InsertAfterCursor(Editor& editor, const AreaBytes* source) {
  const AreaKind& kind = *editor.kind;
  const int c = editor.cursorIndex;
  const int r = editor.cursorRow;
  if (FileCheck stop = ReadKnownAreaFile(editor)) return Stopped(stop);
  if (editor.wholeFile.count() >= kMaxAreas) {
    return {.pageFrom = c - r, .refused = true};  // the page covers the wait notice
  }
  const auto records = editor.wholeFile.records();
  AreaBytes added;
  if (source) {
    added = *source;
  } else {
    auto cursorRecord = RecordAt(kind, records, c);
    added.assign(cursorRecord.begin(), cursorRecord.end());
    kind.blankRecord(added);
  }
  const std::size_t behindCursor = static_cast<std::size_t>(c + 1) * kind.recordSize;
  NewAreaOrder order(kind);
  order.AddRenumbered(records.first(behindCursor));
  order.AddRenumbered(added);
  order.AddRenumbered(records.subspan(behindCursor));
  if (FileCheck stop = ReplaceAreaFile(editor, order)) return Stopped(stop);
  editor.lastIndex = order.count() - 1;

  auto marks = editor.marks.begin();
  std::copy_backward(marks + c + 1, marks + editor.lastIndex, marks + editor.lastIndex + 1);
  MarkOf(editor, c + 1) = 0;

  editor.cursorIndex = c + 1;
  if (r + 1 == PageRows()) {
    editor.cursorRow = PageRows() - 1;
    return {.pageFrom = c + 1 - (PageRows() - 1)};
  }
  editor.cursorRow = r + 1;
  return {.pageFrom = c - r};
}

}  // namespace

FileCheck SwapAdjacentAreas(Editor& editor, int index) {
  if (index < 0 || index >= editor.lastIndex) return std::nullopt;
  return MoveAreaWithin(editor, index, index + 1);
}

ListOutcome MoveAreaDown(Editor& editor) {
  const int c = editor.cursorIndex;
  const int r = editor.cursorRow;
  if (FileCheck stop = SwapAdjacentAreas(editor, c)) return Stopped(stop);
  editor.cursorIndex = c + 1;
  if (r == PageRows() - 1) return {.pageFrom = c + 1 - r};
  editor.cursorRow = r + 1;
  return {.rowLeft = PageRow{c, r}};
}

ListOutcome MoveAreaUp(Editor& editor) {
  const int c = editor.cursorIndex;
  const int r = editor.cursorRow;
  if (FileCheck stop = SwapAdjacentAreas(editor, c - 1)) return Stopped(stop);
  editor.cursorIndex = c - 1;
  if (r == 0) return {.pageFrom = c - 1};
  editor.cursorRow = r - 1;
  return {.rowLeft = PageRow{c, r}};
}

ListOutcome MoveAreaPageDown(Editor& editor) {
  const int c = editor.cursorIndex;
  const int r = editor.cursorRow;
  const int newTop = c - r + PageRows();
  const int to = std::min(c + PageRows(), editor.lastIndex);
  if (to > c) {
    if (FileCheck stop = MoveAreaWithin(editor, c, to)) return Stopped(stop);
  }
  editor.cursorIndex = to;
  editor.cursorRow = to - newTop;
  return {.pageFrom = newTop};
}

ListOutcome MoveAreaPageUp(Editor& editor) {
  const int c = editor.cursorIndex;
  const int r = editor.cursorRow;
  const int top = c - r;
  const int to = c - PageRows();
  if (FileCheck stop = MoveAreaWithin(editor, c, to)) return Stopped(stop);
  editor.cursorIndex = to;
  if (top >= PageRows()) return {.pageFrom = top - PageRows()};
  editor.cursorRow = to;
  return {.pageFrom = 0};
}

ListOutcome DeleteArea(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  const int c = editor.cursorIndex;
  const int r = editor.cursorRow;
  if (FileCheck stop = ReadKnownAreaFile(editor)) return Stopped(stop);
  const auto records = editor.wholeFile.records();
  const std::size_t gone = static_cast<std::size_t>(c) * kind.recordSize;
  NewAreaOrder order(kind);
  order.AddRenumbered(records.first(gone));
  order.AddRenumbered(records.subspan(gone + kind.recordSize));
  if (FileCheck stop = ReplaceAreaFile(editor, order)) return Stopped(stop);

  const int oldLast = editor.lastIndex;
  editor.lastIndex = order.count() - 1;
  auto marks = editor.marks.begin();
  std::copy(marks + c + 1, marks + oldLast + 1, marks + c);
  MarkOf(editor, oldLast) = 0;

  if (c > editor.lastIndex) {
    editor.cursorIndex = c - 1;
    editor.cursorRow = std::max(r - 1, 0);
  }
  return {.pageFrom = c - r};
}

ListOutcome DeleteMarkedAreas(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  if (FileCheck stop = ReadKnownAreaFile(editor)) return Stopped(stop);
  const auto records = editor.wholeFile.records();
  const int count = editor.wholeFile.count();
  NewAreaOrder kept(kind);
  for (int i = 0; i < count; ++i) {
    if (!editor.IsMarked(i)) kept.AddRenumbered(RecordAt(kind, records, i));
  }
  editor.ClearMarks(count);
  if (kept.count() == 0 && count > 0) {
    // The file never becomes empty: the old last area stays, blanked.
    auto last = RecordAt(kind, records, count - 1);
    kind.blankRecord(last);
    kept.AddRenumbered(last);
  }
  if (FileCheck stop = ReplaceAreaFile(editor, kept)) return Stopped(stop);

  editor.lastIndex = kept.count() - 1;
  editor.cursorIndex = std::min(editor.cursorIndex, editor.lastIndex);
  editor.cursorRow = std::min(editor.cursorRow, editor.lastIndex);
  return {.pageFrom = editor.PageTop()};
}

ListOutcome MoveMarkedAreas(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  const int c = editor.cursorIndex;
  if (FileCheck stop = ReadKnownAreaFile(editor)) return Stopped(stop);
  const auto records = editor.wholeFile.records();
  const int count = editor.wholeFile.count();
  // The marked areas gather behind the last unmarked one at or above the cursor.
  NewAreaOrder ordered(kind);
  auto append = [&](int from, int to, bool marked) {
    for (int i = from; i <= to; ++i) {
      if (editor.IsMarked(i) == marked) ordered.AddRenumbered(RecordAt(kind, records, i));
    }
  };
  const int split = std::min(c, count - 1);
  append(0, split, false);
  append(0, split, true);
  append(split + 1, count - 1, true);
  append(split + 1, count - 1, false);
  if (FileCheck stop = ReplaceAreaFile(editor, ordered)) return Stopped(stop);

  editor.ClearMarks(count);
  return {.pageFrom = editor.PageTop()};
}

ListOutcome ClearArea(Editor& editor) {
  editor.kind->blankRecord(editor.current);
  return Stopped(WriteCurrentArea(editor));
}

ListOutcome SaveEditedArea(Editor& editor) {
  editor.current = editor.editCopy;
  return Stopped(WriteCurrentArea(editor));
}

ListOutcome InsertArea(Editor& editor) { return InsertAfterCursor(editor, nullptr); }

ListOutcome CopyArea(Editor& editor, const AreaBytes& source) {
  return InsertAfterCursor(editor, &source);
}

}  // namespace zorvan::engine
