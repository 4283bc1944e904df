#include "fileedit/file_area_kind.h"

#include "fileedit/file_area_record.h"

namespace zorvan::fileedit {

using engine::SortOrder;

const engine::AreaKind& FileAreaKind() {
  static const engine::AreaKind kind{
      .areaFile = "FILECFG.PRO",
      .recordSize = kFileAreaSize,
      .backupFile = "FILECFG.ZRV",
      .lockFile = "FILECFG.ZLK",
      .nameOffset = 0,
      .nameWidth = 80,
      .numbersAreas = false,
      .reportFile = "FILECFG.LST",
      .settingsFile = "FZORVAN.CFG",
      .groupFile = "FGROUPS.PB",
      .groupOffset = 253,
      .launchWord = kLaunchWord,
      .refusalText = "  Run zorda with ZORVAN - SHELL !",
      .sortKeys =
          {
              {"     NAME      ", "Sorting Areas by NAME, please wait...",
               SortOrder::kNameAscending, 0},
              {"   GROUP  #0   ", "Sorting Areas by GROUP, please wait...",
               SortOrder::kByteAscending, 253},
              {" ACCESS -LEVEL ", "Sorting Areas by LEVEL, please wait...",
               SortOrder::kWord16Descending, 240},
          },
      .sortMenu = {.top = 9, .bottom = 15, .captionRow = 10, .firstItemRow = 12},
      .fileAreaKeyOrder = true,
      .blankRecord = BlankFileArea,
  };
  return kind;
}

}  // namespace zorvan::fileedit
