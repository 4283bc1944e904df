/*
 * Turns stored codes into display text and empties records.
 */
#include "msgedit/message_area_record.h"

namespace zorvan::msgedit {

std::string CodeText(const std::array<std::string_view, 4>& texts, std::uint8_t code) {
  return platform::ChoiceText(texts, code);
}

std::string_view AllGroupsText(std::uint8_t allGroups) {
  return allGroups == 1 ? "Yes" : "No";
}

void BlankMessageArea(std::span<std::uint8_t> record) {
  // The field table drives the blanking, so no offsets are needed here.
  engine::BlankFields(record, kMessageAreaFields, "areaNumber");
}

}  // namespace zorvan::msgedit
