#include "screens/area_check_list.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "model/area_file.h"
#include "screens/browser.h"
#include "screens/outside_change.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kListColumn = 1;
constexpr int kListRow = 4;  // the title's row; the list's box begins below it
constexpr int kListLineWidth = 78;
constexpr int kListBackground = 1;
constexpr int kTitleForeground = 15;

std::string FindingItem(const AreaKind& kind, std::span<const std::uint8_t> records,
                        const AreaFinding& finding) {
  std::string severity(SeverityWord(finding.severity));
  severity.resize(8, ' ');
  return severity + FindingLine(kind, records, finding);
}

// The cursor on the area, its page redrawn from it unless the area is on the page
// the list shows.
void GoToArea(Editor& editor, int index) {
  const int top = editor.PageTop();
  const bool onPage = index >= top && index < top + PageRows();
  DrawListLine(editor, ColoursOf(editor, editor.cursorIndex));
  editor.cursorIndex = index;
  if (onPage) {
    editor.cursorRow = index - top;
  } else {
    editor.cursorRow = 0;
    DrawPageFrom(editor, index);
  }
  EndKeyIfStopped(ReadCurrentArea(editor));
  ShowCursorLine(editor);
}

// The list of findings over the screen; Enter takes one.
toolkit::FieldResult<int> PickFinding(const AreaKind& kind, std::span<const std::uint8_t> records,
                                      const std::vector<AreaFinding>& findings) {
  std::vector<std::string> items;
  items.reserve(findings.size());
  for (const AreaFinding& finding : findings) items.push_back(FindingItem(kind, records, finding));
  const toolkit::Overlay overlay;
  std::string title = " Check of " + kind.areaFile + ": " + std::to_string(findings.size()) +
                      (findings.size() == 1 ? " finding" : " findings") + ", Enter goes to the area";
  title.resize(kListLineWidth + 1, ' ');
  toolkit::WriteGlyphsAt(kListColumn, kListRow, kListBackground, kTitleForeground, title);
  const toolkit::PickList list{kListColumn, kListRow, kListLineWidth, kListBackground,
                               static_cast<int>(items.size()),
                               [&](int item) { return items[static_cast<std::size_t>(item)]; }};
  return toolkit::RunPickList(list, 0, 0, -1);
}

}  // namespace

std::vector<AreaFinding> CheckEditorAreas(Editor& editor, DriveMap drives) {
  const AreaKind& kind = *editor.kind;
  editor.wholeFile.Refresh(kind);
  return CheckAreas(kind, editor.wholeFile.records(), ReadCheckLookups(kind, std::move(drives)));
}

// The list looks for the areas' paths on disk through ZORVAN.DRV; a map that cannot
// be read looks for none.
void ShowAreaChecks(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  const std::vector<AreaFinding> findings = CheckEditorAreas(editor, ReadDriveMap({}).map);
  if (findings.empty()) {
    toolkit::ShowMessageUntilKey("Check: nothing found in " + kind.areaFile);
    return;
  }
  const toolkit::FieldResult<int> picked = PickFinding(kind, editor.wholeFile.records(), findings);
  if (picked.value >= 0 && toolkit::IsEnter(picked.key)) {
    GoToArea(editor, findings[static_cast<std::size_t>(picked.value)].position);
  }
}

namespace {

// Areas checked between two looks for a key: about a fifth of a millisecond.
constexpr int kAreasBetweenLooks = 1024;

bool CheckStandsForBuffer(const Editor& editor) {
  const CheckOfKnownAreas& check = editor.areaCheck;
  return (check.checker || check.findings) && check.bufferChanges == editor.wholeFile.changes();
}

void StartCheckOfBuffer(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  CheckOfKnownAreas& check = editor.areaCheck;
  editor.wholeFile.Refresh(kind);
  check.findings.reset();
  check.checker.emplace(kind, editor.wholeFile.records(), ReadCheckLookups(kind));
  check.bufferChanges = editor.wholeFile.changes();
}

// Takes the check `areas` further, begun again if the buffer changed meanwhile; true
// once its findings are there.
bool WorkOnCheck(Editor& editor, int areas) {
  CheckOfKnownAreas& check = editor.areaCheck;
  if (!CheckStandsForBuffer(editor)) StartCheckOfBuffer(editor);
  if (check.findings) return true;
  if (!check.checker->CheckUpTo(check.checker->Checked() + areas)) return false;
  check.findings = check.checker->TakeFindings();
  check.checker.reset();
  return true;
}

std::vector<AreaFinding>& FindingsOfBuffer(Editor& editor) {
  WorkOnCheck(editor, kMaxAreas);
  return *editor.areaCheck.findings;
}

// Row 25 names the first error the last change made that the file did not hold
// before it, and the key that lists them all.
void TellNewErrorsOfLastChange(Editor& editor) {
  std::optional<std::vector<AreaFinding>> before = std::exchange(editor.areaCheck.beforeLastChange, std::nullopt);
  if (!before) return;
  const std::vector<AreaFinding> fresh = NewFindings(*before, FindingsOfBuffer(editor));
  const auto error = std::find_if(fresh.begin(), fresh.end(), [](const AreaFinding& finding) {
    return finding.severity == Severity::kError;
  });
  if (error == fresh.end()) return;
  toolkit::ShowMessageUntilKey("area " + std::to_string(ShownNumber(*editor.kind, error->position)) +
                               ": " + error->message + " - see F7 Check");
  toolkit::UpdateScreen();
}

}  // namespace

void CheckWhileWaiting(Editor& editor) {
  // The errors of a change are told before the next key, so a key typed ahead waits
  // for them; otherwise the check stops for a key and goes on at the next wait.
  while (!WorkOnCheck(editor, kAreasBetweenLooks)) {
    if (!editor.areaCheck.beforeLastChange && toolkit::KeyPressed()) return;
  }
  TellNewErrorsOfLastChange(editor);
}

void RunTellingNewErrors(Editor& editor, const std::function<void()>& change) {
  TellNewErrorsOfLastChange(editor);
  std::vector<AreaFinding> before = std::move(FindingsOfBuffer(editor));
  editor.areaCheck.findings.reset();
  const std::uint64_t changesBefore = editor.wholeFile.changes();
  change();
  if (editor.wholeFile.changes() == changesBefore) {
    editor.areaCheck.findings = std::move(before);
  } else {
    editor.areaCheck.beforeLastChange = std::move(before);
  }
}

}  // namespace zorvan::engine
