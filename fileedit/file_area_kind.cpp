/*
 * Gathers in one object what the shared engine needs to know of file areas: file names, record
 * layout, sort keys, report, form and global parameters. The parts come from their own functions
 * and tables, and the object mostly points to them, so those must outlive it.
 */
#include "fileedit/file_area_kind.h"

#include "fileedit/file_area_form.h"
#include "fileedit/file_area_record.h"
#include "fileedit/file_global_parameters.h"
#include "fileedit/file_report.h"

namespace zorvan::fileedit {

using engine::SortOrder;

// The order of sortKeys sets the numbers ChooseSortKey returns: 1 for name, 2 for group, 3 for
// level. The items take rows 12 to 14 of a box whose bottom is row 15, so a fourth key needs a
// taller box. With firstPosition 0, ShownNumber calls the first area 0.
const engine::AreaKind& FileAreaKind() {
  static const engine::AreaKind kind{
      .areaFile = "FILECFG.PRO",
      .recordSize = kFileAreaSize,
      .fields = kFileAreaFields,
      .backupFile = "FILECFG.ZRV",
      .lockFile = "FILECFG.ZLK",
      .name = &FileField("name"),
      .reportFile = "FILECFG.LST",
      .report = &FileReportLayout(),
      .settingsFile = "FZORVAN.CFG",
      .groupFile = "FGROUPS.PB",
      .groups = &FileField("groups"),
      .launchWord = kLaunchWord,
      .refusalText = "  Run zorda with ZORVAN - SHELL !",
      .sortKeys =
          {
              {.menuText = "     NAME      ",
               .title = "Sorting Areas by NAME, please wait...",
               .undoName = "sort by name",
               .order = SortOrder::kNameAscending,
               .field = &FileField("name")},
              {.menuText = "   GROUP  #0   ",
               .title = "Sorting Areas by GROUP, please wait...",
               .undoName = "sort by group",
               .order = SortOrder::kByteAscending,
               .field = &FileField("groups")},
              {.menuText = " ACCESS -LEVEL ",
               .title = "Sorting Areas by LEVEL, please wait...",
               .undoName = "sort by level",
               .order = SortOrder::kWord16Descending,
               .field = &FileField("accessLevel")},
          },
      .sortMenu = {.top = 9, .bottom = 15, .captionRow = 10, .firstItemRow = 12},
      .wideColumns = {{"File location", &FileField("fileLocation"), 40},
                      {"Listing file", &FileField("listingFile"), 0}},
      .form = &FileAreaForm(),
      .globalParameters = FileGlobalParameters(),
      .globalBarBackground = 5,
      .globalBarForeground = 7,
      .blankRecord = BlankFileArea,
      .firstPosition = 0,
  };
  return kind;
}

}  // namespace zorvan::fileedit
