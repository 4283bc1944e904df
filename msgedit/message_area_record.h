#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/field_table.h"
#include "platform/value_texts.h"

namespace zorvan::msgedit {

inline constexpr std::size_t kMessageAreaSize = 500;

// The fields of a message area in its 500 bytes, in file order: the only place
// their offsets are written. The names are the ones the code uses for them.
inline constexpr engine::FieldSpec kMessageAreaFields[] = {
    {"areaNumber", 0, 2, engine::FieldStorage::kSigned16},
    {"hudsonBase", 2, 2, engine::FieldStorage::kSigned16},  // 0 = none
    {"name", 4, 81, engine::FieldStorage::kText},
    {"msgType", 85, 1, engine::FieldStorage::kUnsigned8},
    {"msgKind", 86, 1, engine::FieldStorage::kUnsigned8},
    {"msgBase", 87, 1, engine::FieldStorage::kUnsigned8},  // 0 = Hudson
    {"path", 88, 81, engine::FieldStorage::kText},
    {"nameOptions", 169, 1, engine::FieldStorage::kUnsigned8},
    {"readLevel", 170, 2, engine::FieldStorage::kUnsigned16},
    {"readFlags", 172, 4, engine::FieldStorage::kFlags32},
    {"readFlagsDenied", 176, 4, engine::FieldStorage::kFlags32},
    {"writeLevel", 180, 2, engine::FieldStorage::kUnsigned16},
    {"writeFlags", 182, 4, engine::FieldStorage::kFlags32},
    {"writeFlagsDenied", 186, 4, engine::FieldStorage::kFlags32},
    {"sysopLevel", 190, 2, engine::FieldStorage::kUnsigned16},
    {"sysopFlags", 192, 4, engine::FieldStorage::kFlags32},
    {"sysopFlagsDenied", 196, 4, engine::FieldStorage::kFlags32},
    {"origin", 200, 62, engine::FieldStorage::kText},
    {"aka", 262, 2, engine::FieldStorage::kSigned16},  // position in AKA.PRO
    {"killRcvdDays", 264, 2, engine::FieldStorage::kSigned16},
    {"killDays", 266, 2, engine::FieldStorage::kSigned16},
    {"maxMsgs", 268, 2, engine::FieldStorage::kSigned16},
    {"sysop", 270, 36, engine::FieldStorage::kText},
    {"replyArea", 306, 2, engine::FieldStorage::kUnsigned16},  // 0 = this area
    {"echoTag", 308, 61, engine::FieldStorage::kText},
    {"qwkName", 369, 13, engine::FieldStorage::kText},
    {"groups", 382, 1, engine::FieldStorage::kUnsigned8, 4},  // Group #1 .. #4
    {"allGroups", 386, 1, engine::FieldStorage::kUnsigned8},
    {"keptByte", 387, 1, engine::FieldStorage::kUnsigned8},
    {"keptTail", 388, 112, engine::FieldStorage::kKept},
};
static_assert(engine::CoversRecord(kMessageAreaFields, kMessageAreaSize));

consteval const engine::FieldSpec& MessageField(std::string_view name) {
  return engine::FieldNamed(kMessageAreaFields, name);
}

// The accessors of a message area. Whole-record copies carry every byte, the kept
// ones and those behind the text terminators included.
template <class Storage>
class BasicMessageArea : public engine::BasicRecord<Storage, kMessageAreaFields> {
  using Base = engine::BasicRecord<Storage, kMessageAreaFields>;
  using Base::Field;
  using Base::Number;
  using Base::Set;
  using Base::SetText;
  using Base::Text;

 public:
  using Base::Base;

  std::int16_t areaNumber() const { return Number(Field("areaNumber")); }
  std::int16_t hudsonBase() const { return Number(Field("hudsonBase")); }
  std::uint8_t msgType() const { return Number(Field("msgType")); }
  std::uint8_t msgKind() const { return Number(Field("msgKind")); }
  std::uint8_t msgBase() const { return Number(Field("msgBase")); }
  std::string path() const { return Text(Field("path")); }
  std::uint8_t nameOptions() const { return Number(Field("nameOptions")); }
  std::uint16_t readLevel() const { return Number(Field("readLevel")); }
  std::uint32_t readFlags() const { return Number(Field("readFlags")); }
  std::uint32_t readFlagsDenied() const { return Number(Field("readFlagsDenied")); }
  std::uint16_t writeLevel() const { return Number(Field("writeLevel")); }
  std::uint32_t writeFlags() const { return Number(Field("writeFlags")); }
  std::uint32_t writeFlagsDenied() const { return Number(Field("writeFlagsDenied")); }
  std::uint16_t sysopLevel() const { return Number(Field("sysopLevel")); }
  std::uint32_t sysopFlags() const { return Number(Field("sysopFlags")); }
  std::uint32_t sysopFlagsDenied() const { return Number(Field("sysopFlagsDenied")); }
  std::string origin() const { return Text(Field("origin")); }
  std::int16_t aka() const { return Number(Field("aka")); }
  std::int16_t killRcvdDays() const { return Number(Field("killRcvdDays")); }
  std::int16_t killDays() const { return Number(Field("killDays")); }
  std::int16_t maxMsgs() const { return Number(Field("maxMsgs")); }
  std::string sysop() const { return Text(Field("sysop")); }
  std::uint16_t replyArea() const { return Number(Field("replyArea")); }
  std::string echoTag() const { return Text(Field("echoTag")); }
  std::string qwkName() const { return Text(Field("qwkName")); }

  void setAreaNumber(std::int16_t value) { Set(Field("areaNumber"), value); }
  void setHudsonBase(std::int16_t value) { Set(Field("hudsonBase"), value); }
  void setMsgType(std::uint8_t value) { Set(Field("msgType"), value); }
  void setMsgKind(std::uint8_t value) { Set(Field("msgKind"), value); }
  void setMsgBase(std::uint8_t value) { Set(Field("msgBase"), value); }
  void setPath(std::string_view text) { SetText(Field("path"), text); }
  void setNameOptions(std::uint8_t value) { Set(Field("nameOptions"), value); }
  void setReadLevel(std::uint16_t value) { Set(Field("readLevel"), value); }
  void setReadFlags(std::uint32_t value) { Set(Field("readFlags"), value); }
  void setReadFlagsDenied(std::uint32_t value) { Set(Field("readFlagsDenied"), value); }
  void setWriteLevel(std::uint16_t value) { Set(Field("writeLevel"), value); }
  void setWriteFlags(std::uint32_t value) { Set(Field("writeFlags"), value); }
  void setWriteFlagsDenied(std::uint32_t value) { Set(Field("writeFlagsDenied"), value); }
  void setSysopLevel(std::uint16_t value) { Set(Field("sysopLevel"), value); }
  void setSysopFlags(std::uint32_t value) { Set(Field("sysopFlags"), value); }
  void setSysopFlagsDenied(std::uint32_t value) { Set(Field("sysopFlagsDenied"), value); }
  void setOrigin(std::string_view text) { SetText(Field("origin"), text); }
  void setAka(std::int16_t value) { Set(Field("aka"), value); }
  void setKillRcvdDays(std::int16_t value) { Set(Field("killRcvdDays"), value); }
  void setKillDays(std::int16_t value) { Set(Field("killDays"), value); }
  void setMaxMsgs(std::int16_t value) { Set(Field("maxMsgs"), value); }
  void setSysop(std::string_view text) { SetText(Field("sysop"), text); }
  void setReplyArea(std::uint16_t value) { Set(Field("replyArea"), value); }
  void setEchoTag(std::string_view text) { SetText(Field("echoTag"), text); }
  void setQwkName(std::string_view text) { SetText(Field("qwkName"), text); }
};

// An owned record, 500 zero bytes to begin with.
using MessageAreaRecord = BasicMessageArea<std::array<std::uint8_t, kMessageAreaSize>>;
// The 500 bytes of a record inside another buffer (the current record, the edit
// copy, a slice of the whole file), read and written in place.
using MessageAreaView = BasicMessageArea<std::span<std::uint8_t>>;
using ConstMessageAreaView = BasicMessageArea<std::span<const std::uint8_t>>;

// The texts of the enumerated fields, indexed by the stored code.
inline constexpr std::array<std::string_view, 4> kMsgTypeTexts = {
    "Private / Public", "Private Only", "Public Only", "To All"};
inline constexpr std::array<std::string_view, 4> kMsgKindTexts = {
    "Local", "Netmail", "Echomail", "Pvt Echomail"};
inline constexpr std::array<std::string_view, 4> kNameOptionsTexts = {
    "Real Names Only", "Free Alias", "Fixed Alias (or real name)", "Fixed Alias (enforced)"};
inline constexpr std::array<std::string_view, 4> kMsgBaseTexts = {"Hudson", "Squish",
                                                                  "Fido *.MSG", "JAM"};
// The same with the width each takes in the form and in the value picker.
inline constexpr platform::ValueChoices kMsgKindChoices{kMsgKindTexts, 13};
inline constexpr platform::ValueChoices kMsgTypeChoices{kMsgTypeTexts, 17};
inline constexpr platform::ValueChoices kNameOptionsChoices{kNameOptionsTexts, 27};
inline constexpr platform::ValueChoices kMsgBaseChoices{kMsgBaseTexts, 11};

// The text of a code in one of the tables above; no part of the system writes a code
// above 3, and one found in a file shows as "Code N".
std::string CodeText(const std::array<std::string_view, 4>& texts, std::uint8_t code);

// "Yes" only for exactly 1: every reader treats other values as "No".
std::string_view AllGroupsText(std::uint8_t allGroups);

// Empties a message area in place; areaNumber, the kept tail and the text bytes
// behind the new terminators keep what the buffer held.
void BlankMessageArea(std::span<std::uint8_t> record);

}  // namespace zorvan::msgedit
