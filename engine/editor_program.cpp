#include "engine/editor_program.h"

#include <string>
#include <vector>

#include "engine/area_file.h"
#include "engine/area_file_watch.h"
#include "engine/area_lock.h"
#include "engine/browser.h"
#include "engine/rebuild.h"
#include "engine/search.h"
#include "platform/error_stop.h"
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
// is also handed to main to print once the terminal is restored.
[[noreturn]] void RefuseToRun(const AreaKind& kind) {
  toolkit::ClearScreen();
  toolkit::WriteLine("");
  toolkit::WriteText(kind.refusalText);
  toolkit::UpdateScreen();
  throw platform::ProgramExit{0, "\n" + kind.refusalText};
}

// An area file without a whole record gets one blank area, so the list has a line
// for the cursor; the bytes it held stay behind that area.
void WriteFirstArea(const AreaKind& kind) {
  AreaBytes blank(kind.recordSize, 0);
  if (kind.numbersAreas) blank[0] = 1;
  ReplaceAreaFile(kind, blank, ReadAreaFileContent(kind).tail);
}

}  // namespace

void StartEditing(Editor& editor) {
  toolkit::HideCursor();
  // Another program may change the file while the first page is drawn, or before the
  // backup.
  RunUntilItMeetsTheKnownFile(editor, [&] { OpenBrowser(editor); });
  LoadSettings(editor);
  RunUntilItMeetsTheKnownFile(editor, [&] { BackUpAreaFile(editor); });
}

int EditorMain(const AreaKind& kind, const std::vector<std::string>& args) {
  if (FirstParameter(args) != kind.launchWord) RefuseToRun(kind);
  const auto lock = LockAreaFile(kind);
  // The marks and the signed 16-bit indexes cover 32768 areas; a larger file is left
  // untouched, backup included.
  const int areas = LastAreaIndex(kind) + 1;
  if (areas == 0) WriteFirstArea(kind);

  Editor editor(kind);
  editor.lock = lock.get();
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
    return toolkit::RunProgram(console, [&] { return EditorMain(kind, args); }, &message);
  });
}

}  // namespace zorvan::engine
