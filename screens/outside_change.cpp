#include "screens/outside_change.h"

#include <algorithm>
#include <vector>

#include "model/area_file_watch.h"
#include "model/area_lock.h"
#include "screens/browser.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace zorvan::engine {

namespace {

// A text too long for one line of the notice takes one for each part that ends in
// ". " or "; ".
std::vector<std::string> NoticeLines(const std::string& text) {
  constexpr std::size_t kWidest = 74;
  if (text.size() <= kWidest) return {text};
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min({text.find(". ", from), text.find("; ", from), text.size() - 1}) + 1;
    lines.push_back(text.substr(from, std::min(end - from, kWidest)));
    from = std::min(end + 1, text.size());
  }
  return lines;
}

// Undo never writes over another program's change, so the steps before it are gone;
// the notice says so when there were any.
void ShowOutsideChangeNotice(const AreaKind& kind, bool undoLost) {
  const std::string text = kind.areaFile + " was changed by another program. The list has been read again." +
                           (undoLost ? " What was done before cannot be undone." : "");
  ShowKeyedNotice(text);
}

}  // namespace

void ShowKeyedNotice(const std::string& text) {
  const std::vector<std::string> lines = NoticeLines(text);
  const int top = 11;
  const toolkit::Overlay overlay;
  toolkit::DrawBox(4, 15, 2, top, 78, top + static_cast<int>(lines.size()) + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    toolkit::WriteAt(toolkit::CentredColumn(lines[i].size()), top + 1 + static_cast<int>(i), 4, 15,
                     lines[i]);
  }
  toolkit::UpdateScreen();
  toolkit::WaitForAnyKey();
}

void ReReadChangedAreaFile(Editor& editor, std::span<const std::uint8_t> shown) {
  const bool searching = editor.autosearchActive;
  const bool undoLost = ReReadAreaFile(editor, shown);
  if (searching) toolkit::HideCursor();
  RedrawBrowser(editor);
  ShowOutsideChangeNotice(*editor.kind, undoLost);
}

namespace {

// Carries a stopped step from where the command met it to the key's runner; the
// screens the command opened on the way close themselves as it passes.
struct KeyEnded {
  FileStop stop;
};

// The file may change again while it is read and drawn anew; it is read until one
// reading holds.
void ReReadUntilItHolds(Editor& editor, std::span<const std::uint8_t> shown) {
  for (;;) {
    try {
      ReReadChangedAreaFile(editor, shown);
      return;
    } catch (const KeyEnded&) {
    }
  }
}

}  // namespace

bool RunOnKnownAreaFile(Editor& editor, const std::function<void()>& command) {
  // A lock file removed while the editor waited is made again at once, so that an
  // editor started after this key is refused; one another program holds now is
  // dealt with at the next write.
  if (editor.lock) editor.lock->StillHeld();
  // The cursor's area as the screen shows it, whatever the command makes of the
  // current record before it writes.
  const AreaBytes shown = editor.current;
  if (!AreaFileIsAsKnown(editor)) {
    ReReadUntilItHolds(editor, shown);
    return false;
  }
  // The screens the command opened have closed themselves by the time it is caught.
  try {
    command();
    return true;
  } catch (const KeyEnded& ended) {
    if (ended.stop.why == FileStop::Why::kFileChanged) {
      ReReadUntilItHolds(editor, shown);
    } else {
      RedrawBrowser(editor);
      ShowKeyedNotice(ended.stop.notice);
    }
  }
  return false;
}

void EndKeyIfStopped(const FileCheck& check) {
  if (check) throw KeyEnded{*check};
}

AreaBytes ReadOrEndKey(std::optional<AreaBytes> read) {
  if (!read) throw KeyEnded{*FileChanged()};
  return std::move(*read);
}

void RunUntilItMeetsTheKnownFile(Editor& editor, const std::function<void()>& command) {
  while (!RunOnKnownAreaFile(editor, command)) {
  }
}

}  // namespace zorvan::engine
