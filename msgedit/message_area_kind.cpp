/*
 * Builds the one description that turns the general area editor into the message-area editor. It
 * ties the file names and the 500-byte record to the field table, and joins to them the form, the
 * report, the global-edit table, the sort keys and the blanking function, which the other files
 * supply. Fields are given as pointers into the static field table, so offsets are not repeated
 * here. The editor program receives the finished object by reference from main.
 */
#include "msgedit/message_area_kind.h"

#include "msgedit/hudson_layout.h"
#include "msgedit/message_area_form.h"
#include "msgedit/message_area_record.h"
#include "msgedit/message_global_parameters.h"
#include "msgedit/message_report.h"

namespace zorvan::msgedit {

using engine::SortOrder;

const engine::AreaKind& MessageAreaKind() {
  // Built on the first call and shared by later ones. The initialiser calls the functions for the
  // report, the form and the Hudson layout, so none of them may call MessageAreaKind() in turn:
  // entering a static's initialisation again while it runs is undefined. The last sort key orders
  // by name like the first and differs by its layout, which then rearranges the sorted areas by
  // board. The six keys start at row 11 and, at one row each, end at row 16, inside the box bottom
  // of 17.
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
              {.menuText = "     NAME      ",
               .title = "Sorting Areas by NAME, please wait...",
               .undoName = "sort by name",
               .order = SortOrder::kNameAscending,
               .field = &MessageField("name")},
              {.menuText = "   GROUP  #0   ",
               .title = "Sorting Areas by GROUP, please wait...",
               .undoName = "sort by group",
               .order = SortOrder::kByteAscending,
               .field = &MessageField("groups")},
              {.menuText = "  READ -LEVEL  ",
               .title = "Sorting Areas by READ-LEVEL, please wait...",
               .undoName = "sort by read-level",
               .order = SortOrder::kWord16Descending,
               .field = &MessageField("readLevel")},
              {.menuText = "  WRITE-LEVEL  ",
               .title = "Sorting Areas by WRITE-LEVEL, please wait...",
               .undoName = "sort by write-level",
               .order = SortOrder::kWord16Descending,
               .field = &MessageField("writeLevel")},
              {.menuText = "  SYSOP-LEVEL  ",
               .title = "Sorting Areas by SYSOP-LEVEL, please wait...",
               .undoName = "sort by sysop-level",
               .order = SortOrder::kWord16Descending,
               .field = &MessageField("sysopLevel")},
              {.menuText = "  HUDSON BASE  ",
               .title = "Sorting Areas by HUDSON BASE, please wait...",
               .undoName = "sort by hudson base",
               .order = SortOrder::kNameAscending,
               .field = &MessageField("name"),
               .layout = &HudsonBaseLayout()},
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
