#include "shell/launcher.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/child_program.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "toolkit/commands.h"
#include "toolkit/dialogs.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

namespace zorvan::shell {

namespace {

constexpr int kExitMissing = 10;
using namespace platform::codes;

constexpr std::string_view kMessageItem = "        M E S S A G E   A R E A S       ";
constexpr std::string_view kFileItem = "           F I L E   A R E A S          ";

struct MenuItem {
  int row;
  std::string_view text;
};
constexpr MenuItem kItems[] = {{11, kMessageItem}, {13, kFileItem}};

void DrawItem(int item, bool highlighted) {
  const MenuItem& menu = kItems[item - 1];
  if (highlighted) {
    toolkit::WriteAt(21, menu.row, 7, 0, menu.text);
  } else {
    toolkit::WriteAt(21, menu.row, 4, 14, menu.text);
  }
}

void Highlight(int selection) {
  DrawItem(1, selection == 1);
  DrawItem(2, selection == 2);
}

// The menu reads keys as the character stream gives them, so the capital letters P
// and H move the highlight like cursor down and up, whose scan codes they are.
struct LauncherMenu {
  int selection;
  std::uint8_t endingChar = 0;
};

void Select(LauncherMenu& menu, int selection) {
  menu.selection = selection;
  Highlight(selection);
}

toolkit::Reaction EndMenu(LauncherMenu& menu, std::uint8_t endingChar) {
  menu.endingChar = endingChar;
  return toolkit::Reaction::kClose;
}

constexpr toolkit::Command<LauncherMenu> kMenuCommands[] = {
    {.key = toolkit::AsCharacter(platform::keys::kDown),
     .run = [](LauncherMenu& m) { Select(m, 2); },
     .keyLine = {"\x18\x19", "Choose"}},
    {.key = toolkit::AsCharacter(platform::keys::kUp),
     .run = [](LauncherMenu& m) { Select(m, 1); }},
    {.key = toolkit::AsCharacter(platform::keys::kEnter),
     .run = [](LauncherMenu& m) { return EndMenu(m, kEnter); },
     .keyLine = {"Enter", "Start"}},
    {.key = toolkit::AsCharacter(platform::keys::kEsc),
     .run = [](LauncherMenu& m) { return EndMenu(m, kEsc); },
     .keyLine = {"Esc", "Quit"}},
};

// Each missing name but the first carries its comma whether or not a name was
// written before it.
struct ProBoardFile {
  std::string_view name;
  std::string_view shown;
};
constexpr ProBoardFile kProBoardFiles[] = {
    {"MESSAGES.PB", "MESSAGES.PB"}, {"FILECFG.PRO", ", FILECFG.PRO"},
    {"MGROUPS.PB", ", MGROUPS.PB"}, {"FGROUPS.PB", ", FGROUPS.PB"},
    {"AKA.PRO", ", AKA.PRO"},
};

// Writes the names of the missing files at the cursor and returns what it wrote.
std::string ReportMissingFiles() {
  std::string missing;
  for (const ProBoardFile& file : kProBoardFiles) {
    if (platform::FileExists(file.name)) continue;
    toolkit::WriteText(file.shown);
    missing += file.shown;
  }
  return missing;
}

void ClearToGrey() {
  toolkit::SetBackground(0);
  toolkit::SetForeground(7);
  toolkit::ClearScreen();
}

constexpr toolkit::KeyLineEntry kMissingFilesKeyLine[] = {{"Any key", "Quit"}};

// The texts also go to main, to stay readable once the program's screen is gone.
[[noreturn]] void EndWithMissingFiles(const std::string& missing) {
  const std::string hint = "Please run ZORVAN within the ProBoard directory.";
  toolkit::DrawKeyLine(kMissingFilesKeyLine);
  toolkit::HideCursor();
  toolkit::WriteText(" not found !\a");
  toolkit::GotoXY(17, 5);
  toolkit::WriteText(hint);
  toolkit::WaitForAnyKey();
  ClearToGrey();
  toolkit::ShowCursor();
  throw platform::ProgramExit{kExitMissing, missing + " not found !\n" + hint};
}

struct EditorProgram {
  const char* name;
  const char* launchWord;
};
constexpr EditorProgram kEditors[] = {{"zorma", msgedit::kLaunchWord},
                                      {"zorda", fileedit::kLaunchWord}};

// The screen texts also go to main, which prints them once the terminal is back,
// since the program's screen vanishes with the terminal's alternate screen.
[[noreturn]] void EndWithEditorMissing(const std::string& program) {
  ClearToGrey();
  const std::string notFound = program + " not found !";
  const std::string hint = "Please install zorma and zorda in " ZORVAN_EDITOR_DIRECTORY " or beside zorvan !";
  toolkit::GotoXY(2, 2);
  toolkit::WriteLine(notFound + "\a");
  toolkit::GotoXY(5, 5);
  toolkit::WriteLine(hint);
  toolkit::GotoXY(5, 7);
  toolkit::WriteLine("");
  toolkit::UpdateScreen();
  throw platform::ProgramExit{kExitMissing, notFound + "\n" + hint};
}

[[noreturn]] void EndWithStartError(int error) {
  ClearToGrey();
  const std::string text = "ZORVAN START ERROR #" + std::to_string(error);
  toolkit::WriteLine(text);
  toolkit::UpdateScreen();
  throw platform::ProgramExit{kExitMissing, text};
}

// The box of an editor's last words: frame columns 4 to 77, rows 9 to 16, up to three
// rows of text around row 12 and "Press any key" on row 15, all centred.
constexpr int kWordsBoxLeft = 4;
constexpr int kWordsBoxTop = 9;
constexpr int kWordsBoxRight = 76;
constexpr int kWordsBoxBottom = 16;
constexpr std::size_t kWordsWidth = 70;
constexpr std::size_t kWordsRows = 3;
constexpr int kPressAnyKeyRow = 15;
constexpr toolkit::KeyLineEntry kWordsBoxKeyLine[] = {{"Any key", "Back to the menu"}};

// The words in rows of at most the width, broken behind a blank where one is near
// enough; what does not fit the rows is left out.
std::vector<std::string_view> BreakIntoRows(std::string_view words) {
  std::vector<std::string_view> rows;
  while (!words.empty() && rows.size() < kWordsRows) {
    std::size_t length = std::min(words.size(), kWordsWidth);
    if (length < words.size()) {
      const std::size_t blank = words.rfind(' ', kWordsWidth);
      if (blank != std::string_view::npos && blank > 0) length = blank;
    }
    rows.push_back(words.substr(0, length));
    words.remove_prefix(length);
    while (!words.empty() && words.front() == ' ') words.remove_prefix(1);
  }
  return rows;
}

// The editors are found from the launcher's own directory, never in the BBS directory
// or the search path: where they are installed (bin/../libexec/zorvan), or beside it,
// as in the build tree.
std::optional<std::string> EditorPath(const EditorProgram& editor) {
  const std::string own = platform::ProgramDirectory();
  for (const std::string& directory : {own + "/" + ZORVAN_EDITOR_DIRECTORY, own}) {
    const std::string path = directory + "/" + editor.name;
    if (platform::FileExists(path)) return path;
  }
  return std::nullopt;
}

void RunEditor(int selection) {
  const EditorProgram& editor = kEditors[selection - 1];
  const std::optional<std::string> found = EditorPath(editor);
  if (!found) EndWithEditorMissing(editor.name);
  const std::string& path = *found;
  toolkit::CurrentConsole().Suspend();
  const platform::ChildEnding ending = platform::RunChildProgram(path, editor.launchWord);
  toolkit::CurrentConsole().Resume();
  if (ending.startError != 0) EndWithStartError(ending.startError);
  DrawLauncherScreen();
  if (selection == 2) Highlight(2);
  if (ending.Failed()) ShowWhyTheEditorEnded(ending.lastWords);
}

bool AskToQuit() {
  toolkit::HideCursor();
  const bool quit = toolkit::Confirm("Quit program ?", false);
  toolkit::ShowCursor();
  return quit;
}

}  // namespace

void DrawLauncherScreen() {
  toolkit::SetBackground(1);
  toolkit::ClearScreen();
  // The menu keeps its place on a wider window, and the title with it. Row 16 names
  // Esc; with the key line hidden the title row names Enter, for which the row right
  // of the title has room.
  toolkit::DrawTitleRow(platform::kScreenColumns, "Enter Start");
  toolkit::DrawBox(4, 14, 20, 7, 60, 20);
  DrawItem(1, true);
  // The box interior behind the short form is blank in the same colours.
  toolkit::WriteAt(21, 13, 4, 14, "           F I L E   A R E A S");
  toolkit::WriteAt(29, 16, 4, 14, "Press ESC to quit program");
}

namespace {

void ShowWordsBox(std::string_view words) {
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLine(kWordsBoxKeyLine);
  toolkit::DrawBox(4, 15, kWordsBoxLeft, kWordsBoxTop, kWordsBoxRight, kWordsBoxBottom);
  const std::vector<std::string_view> rows = BreakIntoRows(words);
  int row = 12 - (static_cast<int>(rows.size()) - 1) / 2;
  for (std::string_view text : rows) {
    toolkit::WriteGlyphsAt(toolkit::CentredColumn(text.size()), row++, 4, 15, text);
  }
  constexpr std::string_view kPressAnyKey = "Press any key";
  toolkit::WriteAt(toolkit::CentredColumn(kPressAnyKey.size()), kPressAnyKeyRow, 4, 14, kPressAnyKey);
  toolkit::WaitForAnyKey();
}

}  // namespace

void ShowWhyTheEditorEnded(std::string_view words) {
  toolkit::HideCursor();
  ShowWordsBox(words);
  toolkit::ShowCursor();
}

MenuChoice RunLauncherMenu(int selection) {
  toolkit::DrawKeyLineOf<LauncherMenu>(kMenuCommands);
  toolkit::HideCursor();
  LauncherMenu menu{selection};
  toolkit::RunScreen(menu, toolkit::ScreenLoop<LauncherMenu>{.keys = kMenuCommands});
  toolkit::ShowCursor();
  return {menu.selection, menu.endingChar};
}

int LauncherMain() {
  DrawLauncherScreen();
  toolkit::GotoXY(5, 3);
  if (const std::string missing = ReportMissingFiles(); !missing.empty()) {
    EndWithMissingFiles(missing);
  }
  int selection = 1;
  for (;;) {
    const MenuChoice choice = RunLauncherMenu(selection);
    selection = choice.selection;
    if (choice.endingChar != kEsc) {
      RunEditor(selection);
    } else if (AskToQuit()) {
      ClearToGrey();
      return 0;
    }
  }
}

}  // namespace zorvan::shell
