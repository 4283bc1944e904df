#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/record_bytes.h"

namespace zorvan::msgedit {

inline constexpr std::size_t kMessageAreaSize = 500;

// Where the fields of a message area lie in its 500 bytes. Integers are
// little-endian and unaligned; texts are zero-terminated within their width.
namespace message_offsets {
inline constexpr std::size_t kAreaNumber = 0;  // signed 16
inline constexpr std::size_t kHudsonBase = 2;  // signed 16, 0 = none
inline constexpr std::size_t kName = 4;
inline constexpr std::size_t kNameWidth = 81;
inline constexpr std::size_t kMsgType = 85;
inline constexpr std::size_t kMsgKind = 86;
inline constexpr std::size_t kMsgBase = 87;  // 0 = Hudson
inline constexpr std::size_t kPath = 88;
inline constexpr std::size_t kPathWidth = 81;
inline constexpr std::size_t kNameOptions = 169;
inline constexpr std::size_t kReadLevel = 170;  // unsigned 16
inline constexpr std::size_t kReadFlags = 172;  // flags: 32 bits each
inline constexpr std::size_t kReadFlagsDenied = 176;
inline constexpr std::size_t kWriteLevel = 180;
inline constexpr std::size_t kWriteFlags = 182;
inline constexpr std::size_t kWriteFlagsDenied = 186;
inline constexpr std::size_t kSysopLevel = 190;
inline constexpr std::size_t kSysopFlags = 192;
inline constexpr std::size_t kSysopFlagsDenied = 196;
inline constexpr std::size_t kOrigin = 200;
inline constexpr std::size_t kOriginWidth = 62;
inline constexpr std::size_t kAka = 262;           // signed 16: position in AKA.PRO
inline constexpr std::size_t kKillRcvdDays = 264;  // signed 16
inline constexpr std::size_t kKillDays = 266;      // signed 16
inline constexpr std::size_t kMaxMsgs = 268;       // signed 16
inline constexpr std::size_t kSysop = 270;
inline constexpr std::size_t kSysopWidth = 36;
inline constexpr std::size_t kReplyArea = 306;  // unsigned 16, 0 = this area
inline constexpr std::size_t kEchoTag = 308;
inline constexpr std::size_t kEchoTagWidth = 61;
inline constexpr std::size_t kQwkName = 369;
inline constexpr std::size_t kQwkNameWidth = 13;
inline constexpr std::size_t kGroups = 382;  // Group #1 .. #4, one byte each
inline constexpr std::size_t kAllGroups = 386;
inline constexpr std::size_t kKeptByte = 387;
inline constexpr std::size_t kKeptTail = 388;  // 112 bytes up to the end
}  // namespace message_offsets

namespace message_bytes = engine::record_bytes;

// The accessors of a message area over some storage of its 500 bytes: an owned
// array (MessageAreaRecord) or a span into a buffer of the engine (the views), so
// a record can be read and changed in place. Whole-record copies carry every byte,
// the kept ones and those behind the text terminators included.
template <class Storage>
class BasicMessageArea {
 public:
  BasicMessageArea() = default;
  explicit BasicMessageArea(Storage bytes) : bytes_(bytes) {}

  auto bytes() const { return std::span(bytes_); }
  auto bytes() { return std::span(bytes_); }

  std::int16_t areaNumber() const { return Int16(message_offsets::kAreaNumber); }
  std::int16_t hudsonBase() const { return Int16(message_offsets::kHudsonBase); }
  std::string name() const { return Text(message_offsets::kName, message_offsets::kNameWidth); }
  std::uint8_t msgType() const { return bytes_[message_offsets::kMsgType]; }
  std::uint8_t msgKind() const { return bytes_[message_offsets::kMsgKind]; }
  std::uint8_t msgBase() const { return bytes_[message_offsets::kMsgBase]; }
  std::string path() const { return Text(message_offsets::kPath, message_offsets::kPathWidth); }
  std::uint8_t nameOptions() const { return bytes_[message_offsets::kNameOptions]; }
  std::uint16_t readLevel() const { return Word(message_offsets::kReadLevel); }
  std::uint32_t readFlags() const { return Long(message_offsets::kReadFlags); }
  std::uint32_t readFlagsDenied() const { return Long(message_offsets::kReadFlagsDenied); }
  std::uint16_t writeLevel() const { return Word(message_offsets::kWriteLevel); }
  std::uint32_t writeFlags() const { return Long(message_offsets::kWriteFlags); }
  std::uint32_t writeFlagsDenied() const { return Long(message_offsets::kWriteFlagsDenied); }
  std::uint16_t sysopLevel() const { return Word(message_offsets::kSysopLevel); }
  std::uint32_t sysopFlags() const { return Long(message_offsets::kSysopFlags); }
  std::uint32_t sysopFlagsDenied() const { return Long(message_offsets::kSysopFlagsDenied); }
  std::string origin() const {
    return Text(message_offsets::kOrigin, message_offsets::kOriginWidth);
  }
  std::int16_t aka() const { return Int16(message_offsets::kAka); }
  std::int16_t killRcvdDays() const { return Int16(message_offsets::kKillRcvdDays); }
  std::int16_t killDays() const { return Int16(message_offsets::kKillDays); }
  std::int16_t maxMsgs() const { return Int16(message_offsets::kMaxMsgs); }
  std::string sysop() const { return Text(message_offsets::kSysop, message_offsets::kSysopWidth); }
  std::uint16_t replyArea() const { return Word(message_offsets::kReplyArea); }
  std::string echoTag() const {
    return Text(message_offsets::kEchoTag, message_offsets::kEchoTagWidth);
  }
  std::string qwkName() const {
    return Text(message_offsets::kQwkName, message_offsets::kQwkNameWidth);
  }
  // Group #1 is index 0.
  std::uint8_t groups(int index) const {
    return bytes_[message_offsets::kGroups + static_cast<std::size_t>(index)];
  }
  std::uint8_t allGroups() const { return bytes_[message_offsets::kAllGroups]; }
  std::uint8_t keptByte() const { return bytes_[message_offsets::kKeptByte]; }

  void setAreaNumber(std::int16_t value) { SetInt16(message_offsets::kAreaNumber, value); }
  void setHudsonBase(std::int16_t value) { SetInt16(message_offsets::kHudsonBase, value); }
  void setName(std::string_view text) {
    SetText(message_offsets::kName, message_offsets::kNameWidth, text);
  }
  void setMsgType(std::uint8_t value) { bytes_[message_offsets::kMsgType] = value; }
  void setMsgKind(std::uint8_t value) { bytes_[message_offsets::kMsgKind] = value; }
  void setMsgBase(std::uint8_t value) { bytes_[message_offsets::kMsgBase] = value; }
  void setPath(std::string_view text) {
    SetText(message_offsets::kPath, message_offsets::kPathWidth, text);
  }
  void setNameOptions(std::uint8_t value) { bytes_[message_offsets::kNameOptions] = value; }
  void setReadLevel(std::uint16_t value) { SetWord(message_offsets::kReadLevel, value); }
  void setReadFlags(std::uint32_t value) { SetLong(message_offsets::kReadFlags, value); }
  void setReadFlagsDenied(std::uint32_t value) {
    SetLong(message_offsets::kReadFlagsDenied, value);
  }
  void setWriteLevel(std::uint16_t value) { SetWord(message_offsets::kWriteLevel, value); }
  void setWriteFlags(std::uint32_t value) { SetLong(message_offsets::kWriteFlags, value); }
  void setWriteFlagsDenied(std::uint32_t value) {
    SetLong(message_offsets::kWriteFlagsDenied, value);
  }
  void setSysopLevel(std::uint16_t value) { SetWord(message_offsets::kSysopLevel, value); }
  void setSysopFlags(std::uint32_t value) { SetLong(message_offsets::kSysopFlags, value); }
  void setSysopFlagsDenied(std::uint32_t value) {
    SetLong(message_offsets::kSysopFlagsDenied, value);
  }
  void setOrigin(std::string_view text) {
    SetText(message_offsets::kOrigin, message_offsets::kOriginWidth, text);
  }
  void setAka(std::int16_t value) { SetInt16(message_offsets::kAka, value); }
  void setKillRcvdDays(std::int16_t value) { SetInt16(message_offsets::kKillRcvdDays, value); }
  void setKillDays(std::int16_t value) { SetInt16(message_offsets::kKillDays, value); }
  void setMaxMsgs(std::int16_t value) { SetInt16(message_offsets::kMaxMsgs, value); }
  void setSysop(std::string_view text) {
    SetText(message_offsets::kSysop, message_offsets::kSysopWidth, text);
  }
  void setReplyArea(std::uint16_t value) { SetWord(message_offsets::kReplyArea, value); }
  void setEchoTag(std::string_view text) {
    SetText(message_offsets::kEchoTag, message_offsets::kEchoTagWidth, text);
  }
  void setQwkName(std::string_view text) {
    SetText(message_offsets::kQwkName, message_offsets::kQwkNameWidth, text);
  }
  void setGroups(int index, std::uint8_t value) {
    bytes_[message_offsets::kGroups + static_cast<std::size_t>(index)] = value;
  }
  void setAllGroups(std::uint8_t value) { bytes_[message_offsets::kAllGroups] = value; }
  void setKeptByte(std::uint8_t value) { bytes_[message_offsets::kKeptByte] = value; }

 private:
  std::int16_t Int16(std::size_t offset) const { return message_bytes::ReadInt16(bytes_, offset); }
  std::uint16_t Word(std::size_t offset) const { return message_bytes::ReadWord(bytes_, offset); }
  std::uint32_t Long(std::size_t offset) const { return message_bytes::ReadLong(bytes_, offset); }
  std::string Text(std::size_t offset, std::size_t width) const {
    return message_bytes::ReadText(bytes_, offset, width);
  }
  void SetInt16(std::size_t offset, std::int16_t value) {
    message_bytes::WriteWord(bytes_, offset, static_cast<std::uint16_t>(value));
  }
  void SetWord(std::size_t offset, std::uint16_t value) {
    message_bytes::WriteWord(bytes_, offset, value);
  }
  void SetLong(std::size_t offset, std::uint32_t value) {
    message_bytes::WriteLong(bytes_, offset, value);
  }
  void SetText(std::size_t offset, std::size_t width, std::string_view text) {
    message_bytes::WriteText(bytes_, offset, width, text);
  }

  Storage bytes_{};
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

// The text of a code in one of the tables above; no part of the system writes a code
// above 3, and one found in a file shows as an empty text.
std::string_view CodeText(const std::array<std::string_view, 4>& texts, std::uint8_t code);

// "Yes" only for exactly 1: every reader treats other values as "No".
std::string_view AllGroupsText(std::uint8_t allGroups);

// Empties a message area in place; areaNumber, the kept tail and the text bytes
// behind the new terminators keep what the buffer held.
void BlankMessageArea(std::span<std::uint8_t> record);

}  // namespace zorvan::msgedit
