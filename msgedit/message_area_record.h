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

// A field of a message area by its name, for reading and writing it with the
// table's functions; a name the table does not hold does not compile.
consteval const engine::FieldSpec& MessageField(std::string_view name) {
  return engine::FieldNamed(kMessageAreaFields, name);
}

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
