/*
 * Takes back the newest step of the undo history: its earlier records are built from the file as
 * it stands, written over it, and the cursor is put where the step began. The step leaves the
 * history last, so a stop while reading or writing returns with the cursor unmoved.
 */
#include "model/area_store.h"
#include "model/undo_change.h"

#include <algorithm>
#include <string>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/rebuild.h"

namespace zorvan::engine {

namespace {

// Undo writes as every command does, but is no change to undo later.
class Replaying {
 public:
  // Cleared by the destructor, so the flag also drops when the write returns a failed check; left
  // set, later commands would record no steps.
  explicit Replaying(UndoHistory& undo) : undo_(undo) { undo_.replaying = true; }
  ~Replaying() { undo_.replaying = false; }
  Replaying(const Replaying&) = delete;
  Replaying& operator=(const Replaying&) = delete;

 private:
  UndoHistory& undo_;
};

FileCheck WriteBack(Editor& editor, std::span<const std::uint8_t> records) {
  NewAreaOrder order(*editor.kind);
  order.Add(records);
  const Replaying replaying(editor.undo);
  return ReplaceAreaFile(editor, order);
}

void PutCursorAt(Editor& editor, std::span<const std::uint8_t> records, int index, int row) {
  const AreaKind& kind = *editor.kind;
  const int count = RecordCount(kind, records);
  editor.lastIndex = count - 1;
  editor.ClearMarks(kMaxAreas);
  // The file before may be shorter than the stored place expects: index 9 and row 5 in four
  // records both become 3. A row above the index would put the list's top before area 0.
  editor.cursorIndex = std::clamp(index, 0, count - 1);
  editor.cursorRow = std::clamp(row, 0, editor.cursorIndex);
  const auto record = RecordAt(kind, records, editor.cursorIndex);
  std::copy(record.begin(), record.end(), editor.current.begin());
}

}  // namespace

ListOutcome UndoNewestChange(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  UndoHistory& undo = editor.undo;
  undo.Settle(kind, editor.wholeFile);
  if (undo.empty()) {
    if (!undo.forgotten()) return {.refused = true};
    return {.notice = kind.areaFile +
                      " was changed by another program; what was done before cannot be undone."};
  }
  if (FileCheck stop = ReadKnownAreaFile(editor)) return Stopped(stop);
  const UndoStep& step = undo.Newest();
  // Built in the buffer's spare room, the content becomes the buffer's once written.
  const std::span<const std::uint8_t> records =
      step.before.RecordsBefore(kind, editor.wholeFile.records(), editor.wholeFile.spareRoom());
  if (FileCheck stop = WriteBack(editor, records)) return Stopped(stop);
  PutCursorAt(editor, records, step.cursorIndex, step.cursorRow);
  // The text is copied out first, since step refers into the history and dies with DropNewest.
  ListOutcome outcome{.message = "Undone: " + step.what};
  undo.DropNewest();
  return outcome;
}

}  // namespace zorvan::engine
