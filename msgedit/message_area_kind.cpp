#include "msgedit/message_area_kind.h"

#include "msgedit/message_area_record.h"

namespace zorvan::msgedit {

using engine::SortOrder;

const engine::AreaKind& MessageAreaKind() {
  static const engine::AreaKind kind{
      .areaFile = "MESSAGES.PB",
      .recordSize = kMessageAreaSize,
      .backupFile = "MESSAGES.ZRV",
      .lockFile = "MESSAGES.ZLK",
      .nameOffset = 4,
      .nameWidth = 81,
      .numbersAreas = true,
      .reportFile = "MESSAGES.LST",
      .settingsFile = "MZORVAN.CFG",
      .groupFile = "MGROUPS.PB",
      .groupOffset = 382,
      .launchWord = kLaunchWord,
      .refusalText = "  Run zorma with ZORVAN - SHELL !",
      .sortKeys =
          {
              {"     NAME      ", "Sorting Areas by NAME, please wait...",
               SortOrder::kNameAscending, 4},
              {"   GROUP  #0   ", "Sorting Areas by GROUP, please wait...",
               SortOrder::kByteAscending, 382},
              {"  READ -LEVEL  ", "Sorting Areas by READ-LEVEL, please wait...",
               SortOrder::kWord16Descending, 170},
              {"  WRITE-LEVEL  ", "Sorting Areas by WRITE-LEVEL, please wait...",
               SortOrder::kWord16Descending, 180},
              {"  SYSOP-LEVEL  ", "Sorting Areas by SYSOP-LEVEL, please wait...",
               SortOrder::kWord16Descending, 190},
              {"  HUDSON BASE  ", "Sorting Areas by HUDSON BASE, please wait...",
               SortOrder::kNameAscending, 4, true},
          },
      .sortMenu = {.top = 8, .bottom = 17, .captionRow = 9, .firstItemRow = 11},
      .hasHudsonAreas = true,
      .msgBaseOffset = 87,
      .hudsonBaseOffset = 2,
      .fileAreaKeyOrder = false,
      .blankRecord = BlankMessageArea,
  };
  return kind;
}

}  // namespace zorvan::msgedit
