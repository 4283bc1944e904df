#include "msgedit/message_area_record.h"

namespace zorvan::msgedit {

std::string CodeText(const std::array<std::string_view, 4>& texts, std::uint8_t code) {
  return toolkit::ChoiceText(texts, code);
}

std::string_view AllGroupsText(std::uint8_t allGroups) {
  return allGroups == 1 ? "Yes" : "No";
}

void BlankMessageArea(std::span<std::uint8_t> record) {
  MessageAreaView area(record);
  area.setHudsonBase(0);
  for (std::string_view text : {"name", "path", "origin", "sysop", "echoTag", "qwkName"}) {
    record[engine::FieldNamed(kMessageAreaFields, text).offset] = 0;
  }
  area.setMsgType(0);
  area.setMsgKind(0);
  area.setMsgBase(0);
  // The byte before the levels, the levels and the six flag sets.
  engine::ClearFields(record, MessageField("nameOptions"), MessageField("sysopFlagsDenied"));
  engine::ClearFields(record, MessageField("aka"), MessageField("maxMsgs"));
  area.setReplyArea(0);
  // The four groups, allGroups and the byte behind it.
  engine::ClearFields(record, MessageField("groups"), MessageField("keptByte"));
}

}  // namespace zorvan::msgedit
