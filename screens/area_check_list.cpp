#include "screens/area_check_list.h"

#include <algorithm>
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

std::vector<AreaFinding> TakeFindingsAsKnown(Editor& editor) {
  std::optional<std::vector<AreaFinding>> known = std::exchange(editor.findingsAsKnown, std::nullopt);
  return known ? std::move(*known) : CheckEditorAreas(editor);
}

void NoteNewErrors(Editor& editor, const std::vector<AreaFinding>& before) {
  editor.findingsAsKnown = CheckEditorAreas(editor);
  const std::vector<AreaFinding> fresh = NewFindings(before, *editor.findingsAsKnown);
  const auto error = std::find_if(fresh.begin(), fresh.end(), [](const AreaFinding& finding) {
    return finding.severity == Severity::kError;
  });
  if (error == fresh.end()) return;
  toolkit::ShowMessageUntilKey("area " + std::to_string(ShownNumber(*editor.kind, error->position)) +
                               ": " + error->message + " - see F7 Check");
}

}  // namespace zorvan::engine
