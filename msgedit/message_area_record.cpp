#include "msgedit/message_area_record.h"

#include <algorithm>

namespace zorvan::msgedit {

std::string_view CodeText(const std::array<std::string_view, 4>& texts, std::uint8_t code) {
  return code < texts.size() ? texts[code] : std::string_view{};
}

std::string_view AllGroupsText(std::uint8_t allGroups) {
  return allGroups == 1 ? "Yes" : "No";
}

namespace {

void ClearBytes(std::span<std::uint8_t> record, std::size_t first, std::size_t last) {
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(first),
            record.begin() + static_cast<std::ptrdiff_t>(last) + 1, std::uint8_t{0});
}

}  // namespace

void BlankMessageArea(std::span<std::uint8_t> record) {
  namespace at = message_offsets;
  MessageAreaView area(record);
  area.setHudsonBase(0);
  for (std::size_t text : {at::kName, at::kPath, at::kOrigin, at::kSysop, at::kEchoTag,
                           at::kQwkName}) {
    record[text] = 0;
  }
  area.setMsgType(0);
  area.setMsgKind(0);
  area.setMsgBase(0);
  ClearBytes(record, at::kNameOptions, at::kSysopFlagsDenied + 3);  // levels and flags
  ClearBytes(record, at::kAka, at::kMaxMsgs + 1);
  area.setReplyArea(0);
  ClearBytes(record, at::kGroups, at::kKeptByte);  // groups, allGroups, keptByte
}

}  // namespace zorvan::msgedit
