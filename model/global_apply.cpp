#include "model/area_store.h"
#include "model/global_apply.h"

#include <algorithm>
#include <string>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/rebuild.h"
#include "platform/value_texts.h"

namespace zorvan::engine {

namespace {

bool HoldsFrom(std::span<const std::uint8_t> record, const GlobalChange& change) {
  const FieldSpec& field = *change.field;
  if (field.IsNumber()) return ReadNumber(record, field, change.index) == change.from->number;
  return platform::SameIgnoringCase(ReadTextField(record, field), change.from->text);
}

void StoreTo(std::span<std::uint8_t> record, const GlobalChange& change) {
  WriteFieldValue(record, *change.field, change.index, change.to.number, change.to.text);
}

}  // namespace

bool IsGlobalTarget(const AreaKind& kind, std::span<const std::uint8_t> record, bool marked,
                    int group, const GlobalChange& change) {
  if (marked) return true;
  // Group #1 is one unsigned byte: no area is in a group above 255.
  if (group <= 0 || group > 0xFF || ReadNumber(record, *kind.groups) != group) return false;
  return !change.from || HoldsFrom(record, change);
}

int ChangeTargets(const AreaKind& kind, std::span<std::uint8_t> records,
                   std::span<const std::uint8_t> marks, int group, const GlobalChange& change,
                   const std::function<void(int done, int total)>& afterRecord) {
  const int total = static_cast<int>(records.size() / kind.recordSize);
  AreaBytes before(kind.recordSize);
  int changed = 0;
  for (int index = 0; index < total; ++index) {
    std::span<std::uint8_t> record =
        records.subspan(static_cast<std::size_t>(index) * kind.recordSize, kind.recordSize);
    const bool marked = static_cast<std::size_t>(index) < marks.size() &&
                        marks[static_cast<std::size_t>(index)] != 0;
    if (IsGlobalTarget(kind, record, marked, group, change)) {
      std::copy(record.begin(), record.end(), before.begin());
      StoreTo(record, change);
      if (!std::equal(record.begin(), record.end(), before.begin())) ++changed;
    }
    if (afterRecord) afterRecord(index + 1, total);
  }
  return changed;
}

GlobalOutcome applyParameter(Editor& editor, const GlobalChange& change, int group,
                             const std::function<void(int done, int total)>& afterRecord) {
  const AreaKind& kind = *editor.kind;
  if (FileCheck stop = ReadKnownAreaFile(editor)) return {.stop = stop};
  const auto records = editor.wholeFile.records();
  const int changed = ChangeTargets(kind, records, editor.marks, group, change, afterRecord);
  if (changed > 0) {
    NewAreaOrder order(kind);
    order.Add(records);
    if (FileCheck stop = ReplaceAreaFile(editor, order)) return {.stop = stop};
  }
  if (editor.cursorIndex < editor.wholeFile.count()) {
    const auto current = RecordAt(kind, records, editor.cursorIndex);
    std::copy(current.begin(), current.end(), editor.current.begin());
  }
  return {.changed = changed};
}

}  // namespace zorvan::engine
