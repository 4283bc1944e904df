#include "msgedit/message_area_kind.h"

#include "msgedit/hudson_layout.h"
#include "msgedit/message_area_form.h"
#include "msgedit/message_area_record.h"
#include "msgedit/message_global_parameters.h"
#include "msgedit/message_report.h"

namespace zorvan::msgedit {

using engine::SortOrder;

const engine::AreaKind& MessageAreaKind() {
  static const engine::AreaKind kind{
      .areaFile = "MESSAGES.PB",
      .recordSize = kMessageAreaSize,
      .fields = kMessageAreaFields,
      .backupFile = "MESSAGES.ZRV",
      .lockFile = "MESSAGES.ZLK",
      .name = &MessageField("name"),
      .areaNumber = &MessageField("areaNumber"),
      .reportFile = "MESSAGES.LST",
      .report = &MessageReportLayout(),
      .settingsFile = "MZORVAN.CFG",
      .groupFile = "MGROUPS.PB",
      .groups = &MessageField("groups"),
      .launchWord = kLaunchWord,
      .refusalText = "  Run zorma with ZORVAN - SHELL !",
      .sortKeys =
          {
              {"     NAME      ", "Sorting Areas by NAME, please wait...",
               SortOrder::kNameAscending, &MessageField("name")},
              {"   GROUP  #0   ", "Sorting Areas by GROUP, please wait...",
               SortOrder::kByteAscending, &MessageField("groups")},
              {"  READ -LEVEL  ", "Sorting Areas by READ-LEVEL, please wait...",
               SortOrder::kWord16Descending, &MessageField("readLevel")},
              {"  WRITE-LEVEL  ", "Sorting Areas by WRITE-LEVEL, please wait...",
               SortOrder::kWord16Descending, &MessageField("writeLevel")},
              {"  SYSOP-LEVEL  ", "Sorting Areas by SYSOP-LEVEL, please wait...",
               SortOrder::kWord16Descending, &MessageField("sysopLevel")},
              {"  HUDSON BASE  ", "Sorting Areas by HUDSON BASE, please wait...",
               SortOrder::kNameAscending, &MessageField("name"), &HudsonBaseLayout()},
          },
      .sortMenu = {.top = 8, .bottom = 17, .captionRow = 9, .firstItemRow = 11},
      .msgBase = &MessageField("msgBase"),
      .hudsonBase = &MessageField("hudsonBase"),
      .wideColumns = {{"Echo tag", &MessageField("echoTag"), 24},
                      {"Base", &MessageField("msgBase"), 10, kMsgBaseTexts},
                      {"Path", &MessageField("path"), 0}},
      .form = &MessageAreaForm(),
      .globalParameters = MessageGlobalParameters(),
      .blankRecord = BlankMessageArea,
  };
  return kind;
}

}  // namespace zorvan::msgedit
