#include "screens/editor_program.h"

#include <string>
#include <vector>

#include "model/area_file.h"
#include "model/area_file_watch.h"
#include "model/area_lock.h"
#include "screens/browser.h"
#include "screens/outside_change.h"
#include "model/area_store.h"
#include "model/rebuild.h"
#include "screens/search.h"
#include "platform/error_stop.h"
#include "platform/idle_tasks.h"
#include "platform/terminal.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

// The first blank-separated word of the command tail.
std::string FirstParameter(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& arg : args) tail += arg + ' ';
  const auto start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return tail.substr(start, tail.find(' ', start) - start);
}

// The program's screen vanishes with the terminal's alternate screen, so the text
// is also handed to main to print once the terminal is restored. A refusal is no
// success: the exit code is 1.
[[noreturn]] void RefuseToRun(const AreaKind& kind) {
  toolkit::ClearScreen();
  toolkit::WriteLine("");
  toolkit::WriteText(kind.refusalText);
  toolkit::UpdateScreen();
  const std::size_t text = kind.refusalText.find_first_not_of(' ');
  throw platform::ProgramExit{1, kind.refusalText.substr(text == std::string::npos ? 0 : text)};
}

// An area file without a whole record gets one blank area, so the list has a line
// for the cursor; the bytes it held, which the buffer has read, stay behind that area.
// It is written as every write is, after a last look at the file: another program
// that wrote it since the backup ends the start, nothing written.
void WriteFirstArea(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  AreaBytes blank(kind.recordSize, 0);
  if (kind.areaNumber) SetStoredAreaNumber(kind, blank, 1);
  NewAreaOrder order(kind);
  order.Add(blank);
  if (const FileCheck stop = ReplaceAreaFile(editor, order)) {
    throw platform::ProgramExit{
        1, stop->why == FileStop::Why::kWriteRefused
               ? stop->notice
               : kind.areaFile + " was changed by another program while it was opened; nothing was written."};
  }
  editor.current = blank;
}

void BackUpUnderNotice(Editor& editor) {
  const toolkit::Overlay overlay;
  toolkit::ShowWaitNotice("Backing up areas ! Please wait ...");
  EndKeyIfStopped(BackUpAreaFile(editor));
}

}  // namespace

// The backup holds the file as it was found: one without a whole record is backed up
// before it gets its first area, and so before the list is drawn; any other file
// under the list.
void StartEditing(Editor& editor) {
  toolkit::HideCursor();
  // A file of more areas than the marks and the signed 16-bit indexes cover is refused
  // here, untouched, backup included.
  const bool noArea = LastAreaIndex(*editor.kind) < 0;
  if (noArea && !editor.readOnly.empty()) {
    throw platform::ProgramExit{1, editor.kind->areaFile + " holds no area and cannot be written here (" +
                                       editor.readOnly + ")."};
  }
  if (noArea) {
    BackUpUnderNotice(editor);
    WriteFirstArea(editor);
  }
  // Another program may change the file while the first page is drawn, or before the
  // backup.
  RunUntilItMeetsTheKnownFile(editor, [&] { OpenBrowser(editor); });
  LoadSettings(editor);
  // A read-only editor has nothing to take back, and nowhere to keep a backup.
  if (!noArea && editor.readOnly.empty()) {
    RunUntilItMeetsTheKnownFile(editor, [&] { BackUpUnderNotice(editor); });
  }
}

int EditorMain(const AreaKind& kind, const std::vector<std::string>& args) {
  if (FirstParameter(args) != kind.launchWord) RefuseToRun(kind);
  // Where the area file or its directory cannot be written, the editor only shows:
  // it takes no lock, which would keep out one that may write.
  const std::string readOnly = WhyAreaFileIsReadOnly(kind);
  const auto lock = readOnly.empty() ? LockAreaFile(kind) : nullptr;
  Editor editor(kind);
  editor.lock = lock.get();
  editor.readOnly = readOnly;
  // A lock file removed while the editor waits is made and locked again within a
  // second, before a second editor finds the way free.
  const platform::IdleTask watchLock([&] { if (lock) lock->StillHeld(); });
  StartEditing(editor);
  RunBrowser(editor);

  toolkit::SetBackground(0);
  toolkit::SetForeground(7);
  toolkit::ClearScreen();
  toolkit::ShowCursor();
  return 0;
}

int RunEditorProgram(const AreaKind& kind, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return platform::RunOnTerminal([&](platform::Console& console, std::string& message) {
    const int code = toolkit::RunProgram(console, [&] { return EditorMain(kind, args); }, &message);
    message = platform::SignedMessage(argc > 0 ? argv[0] : "", message);
    return code;
  });
}

}  // namespace zorvan::engine
