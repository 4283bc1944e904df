#include "screens/undo_command.h"

#include <algorithm>
#include <string>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "screens/browser.h"
#include "screens/outside_change.h"
#include "model/rebuild.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

// Undo writes as every command does, but is no change to undo later.
class Replaying {
 public:
  explicit Replaying(UndoHistory& undo) : undo_(undo) { undo_.replaying = true; }
  ~Replaying() { undo_.replaying = false; }
  Replaying(const Replaying&) = delete;
  Replaying& operator=(const Replaying&) = delete;

 private:
  UndoHistory& undo_;
};

void WriteBack(Editor& editor, const AreaBytes& records) {
  NewAreaOrder order(*editor.kind);
  order.Add(records);
  const Replaying replaying(editor.undo);
  EndKeyIfStopped(ReplaceAreaFile(editor, order));
}

// The marks stood for the areas of the undone order, so none is kept.
void ShowListAt(Editor& editor, const AreaBytes& records, int index, int row) {
  const AreaKind& kind = *editor.kind;
  const int count = RecordCount(kind, records);
  editor.lastIndex = count - 1;
  editor.ClearMarks(kMaxAreas);
  editor.cursorIndex = std::clamp(index, 0, count - 1);
  editor.cursorRow = std::clamp(row, 0, editor.cursorIndex);
  const auto record = RecordAt(kind, records, editor.cursorIndex);
  std::copy(record.begin(), record.end(), editor.current.begin());
  RedrawBrowser(editor);
}

}  // namespace

void UndoLastChange(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  UndoHistory& undo = editor.undo;
  undo.Settle(kind, editor.wholeFile);
  if (undo.empty()) {
    if (undo.forgotten()) {
      ShowKeyedNotice(kind.areaFile +
                      " was changed by another program; what was done before cannot be undone.");
    } else {
      toolkit::Beep();
    }
    return;
  }
  EndKeyIfStopped(ReadKnownAreaFile(editor));
  const UndoStep& step = undo.Newest();
  const AreaBytes records = step.before.RecordsBefore(kind, editor.wholeFile.records());
  WriteBack(editor, records);
  const std::string said = "Undone: " + step.what;
  ShowListAt(editor, records, step.cursorIndex, step.cursorRow);
  undo.DropNewest();
  toolkit::ShowMessageUntilKey(said);
}

}  // namespace zorvan::engine
