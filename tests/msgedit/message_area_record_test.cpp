/*
 * Checks the accessors of the 500-byte message area record against offsets and widths written out
 * here as numbers. Two tables join these to getters and setters, and the tests loop over them with
 * buffers of a known filler. Setters are judged by comparing the entire buffer, so a byte written
 * outside the field is noticed as well as a wrong one inside it. Further tests cover copies of an
 * owned record, the blanking of a record and the texts shown for codes.
 */
#include "msgedit/message_area_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace zorvan::msgedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The getter widens to 64 bits so that a negative 16-bit number and an unsigned 32-bit one can be
// compared in the same way. The setter takes 32 raw bits, of which a narrower field keeps the low
// ones.
struct NumericField {
  const char* label;
  std::size_t offset;
  std::size_t width;  // 1, 2 or 4 bytes
  bool isSigned;
  std::function<std::int64_t(const ConstMessageAreaView&)> get;
  std::function<void(MessageAreaView&, std::uint32_t)> set;
};

using View = MessageAreaView;
using Const = ConstMessageAreaView;

// The accessors are template arguments, so the lambdas need no captures and one template serves
// fields of different integer types.
template <auto Getter, auto Setter>
NumericField Numeric(const char* label, std::size_t offset, std::size_t width, bool isSigned) {
  return {label, offset, width, isSigned,
          [](const ConstMessageAreaView& area) { return std::int64_t{std::invoke(Getter, area)}; },
          [](MessageAreaView& area, std::uint32_t value) {
            using Value = std::invoke_result_t<decltype(Getter), const Const&>;
            // The type comes from what the getter returns. For 0x81020304 a 16-bit field is given
            // 0x0304 and a one-byte field 0x04.
            std::invoke(Setter, area, static_cast<Value>(value));
          }};
}

// The group accessors take an index, which Numeric cannot pass on. It is captured by value because
// the lambdas outlive this call.
NumericField Group(int index) {
  return {"groups", 382 + static_cast<std::size_t>(index), 1, false,
          [index](const ConstMessageAreaView& area) { return std::int64_t{area.groups(index)}; },
          [index](MessageAreaView& area, std::uint32_t value) {
            area.setGroups(index, static_cast<std::uint8_t>(value));
          }};
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A new numeric field needs a row here to be covered by the two loops below.
const std::vector<NumericField>& NumericFields() {
  static const std::vector<NumericField> fields = {
      Numeric<&Const::areaNumber, &View::setAreaNumber>("areaNumber", 0, 2, true),
      Numeric<&Const::hudsonBase, &View::setHudsonBase>("hudsonBase", 2, 2, true),
      Numeric<&Const::msgType, &View::setMsgType>("msgType", 85, 1, false),
      Numeric<&Const::msgKind, &View::setMsgKind>("msgKind", 86, 1, false),
      Numeric<&Const::msgBase, &View::setMsgBase>("msgBase", 87, 1, false),
      Numeric<&Const::nameOptions, &View::setNameOptions>("nameOptions", 169, 1, false),
      Numeric<&Const::readLevel, &View::setReadLevel>("readLevel", 170, 2, false),
      Numeric<&Const::readFlags, &View::setReadFlags>("readFlags", 172, 4, false),
      Numeric<&Const::readFlagsDenied, &View::setReadFlagsDenied>("readFlagsDenied", 176, 4, false),
      Numeric<&Const::writeLevel, &View::setWriteLevel>("writeLevel", 180, 2, false),
      Numeric<&Const::writeFlags, &View::setWriteFlags>("writeFlags", 182, 4, false),
      Numeric<&Const::writeFlagsDenied, &View::setWriteFlagsDenied>("writeFlagsDenied", 186, 4, false),
      Numeric<&Const::sysopLevel, &View::setSysopLevel>("sysopLevel", 190, 2, false),
      Numeric<&Const::sysopFlags, &View::setSysopFlags>("sysopFlags", 192, 4, false),
      Numeric<&Const::sysopFlagsDenied, &View::setSysopFlagsDenied>("sysopFlagsDenied", 196, 4, false),
      Numeric<&Const::aka, &View::setAka>("aka", 262, 2, true),
      Numeric<&Const::killRcvdDays, &View::setKillRcvdDays>("killRcvdDays", 264, 2, true),
      Numeric<&Const::killDays, &View::setKillDays>("killDays", 266, 2, true),
      Numeric<&Const::maxMsgs, &View::setMaxMsgs>("maxMsgs", 268, 2, true),
      Numeric<&Const::replyArea, &View::setReplyArea>("replyArea", 306, 2, false),
      Group(0),
      Group(1),
      Group(2),
      Group(3),
      Numeric<&Const::allGroups, &View::setAllGroups>("allGroups", 386, 1, false),
      Numeric<&Const::keptByte, &View::setKeptByte>("keptByte", 387, 1, false),
  };
  return fields;
}

TEST(MessageAreaRecord, NumericFieldsReadTheirLittleEndianBytesWithTheirSign) {
  for (const NumericField& field : NumericFields()) {
    SCOPED_TRACE(field.label);
    Bytes bytes(kMessageAreaSize, 0);
    // FF FF reads 65535 in an unsigned field and -1 in a signed one.
    const std::uint8_t pattern[4] = {0xFF, 0xFF, 0x03, 0x84};
    // Only as many bytes as the field is wide are set. The rest stay zero, so a getter reading too
    // far or too little gives a different number in the wider fields.
    std::copy(pattern, pattern + field.width, bytes.begin() + field.offset);
    // The one-byte fields are unsigned and read 255. In four bytes FF FF 03 84 is 0x8403FFFF,
    // whose top bit is set but which must still come out positive.
    std::int64_t expected = field.width == 1 ? 0xFF
                            : field.width == 4 ? std::int64_t{0x8403FFFF}
                            : field.isSigned ? -1
                                             : 65535;
    EXPECT_EQ(field.get(ConstMessageAreaView(bytes)), expected);
  }
}

TEST(MessageAreaRecord, SettersWriteExactlyTheirOwnBytes) {
  for (const NumericField& field : NumericFields()) {
    SCOPED_TRACE(field.label);
    Bytes bytes(kMessageAreaSize, 0x5A);
    MessageAreaView area(bytes);
    // Four different bytes, so a swapped order or a wrong width shows: a 16-bit field must hold 04
    // 03 and leave its neighbours at 5A.
    field.set(area, 0x81020304);
    Bytes expected(kMessageAreaSize, 0x5A);
    const std::uint8_t littleEndian[4] = {0x04, 0x03, 0x02, 0x81};
    std::copy(littleEndian, littleEndian + field.width, expected.begin() + field.offset);
    EXPECT_EQ(bytes, expected);
  }
}

TEST(MessageAreaRecord, FlagAIsTheTopBitOfTheWord) {
  Bytes bytes(kMessageAreaSize, 0);
  // readFlags occupies bytes 172 to 175, so this is its most significant byte and 0x80 there is
  // bit 31. Byte 182 is the lowest of writeFlags, where 0x01 is bit 0.
  bytes[175] = 0x80;
  bytes[182] = 0x01;
  ConstMessageAreaView area(bytes);
  EXPECT_EQ(area.readFlags(), 0x80000000u);
  EXPECT_EQ(area.writeFlags(), 1u);
}

// The width includes the terminating zero, so a setter stores at most width - 1 characters.
struct TextField {
  const char* label;
  std::size_t offset;
  std::size_t width;
  std::function<std::string(const ConstMessageAreaView&)> get;
  std::function<void(MessageAreaView&, const std::string&)> set;
};

template <auto Getter, auto Setter>
TextField Text(const char* label, std::size_t offset, std::size_t width) {
  return {label, offset, width, [](const Const& area) { return std::invoke(Getter, area); },
          [](View& area, const std::string& text) { std::invoke(Setter, area, text); }};
}

const std::vector<TextField>& TextFields() {
  static const std::vector<TextField> fields = {
      Text<&Const::name, &View::setName>("name", 4, 81),         Text<&Const::path, &View::setPath>("path", 88, 81),
      Text<&Const::origin, &View::setOrigin>("origin", 200, 62),   Text<&Const::sysop, &View::setSysop>("sysop", 270, 36),
      Text<&Const::echoTag, &View::setEchoTag>("echoTag", 308, 61), Text<&Const::qwkName, &View::setQwkName>("qwkName", 369, 13),
  };
  return fields;
}

TEST(MessageAreaRecord, TextsReadToTheZeroOrTheEndOfTheirField) {
  for (const TextField& field : TextFields()) {
    SCOPED_TRACE(field.label);
    // A getter that ran past its field would pick up a Q, because no zero stops it and the
    // neighbouring bytes differ from the field's own.
    Bytes bytes(kMessageAreaSize, 'Q');  // no zero anywhere
    std::fill_n(bytes.begin() + field.offset, field.width, 'n');
    EXPECT_EQ(field.get(ConstMessageAreaView(bytes)), std::string(field.width, 'n'));
    // The zero at the third byte ends the text after two characters, although more letters follow
    // it.
    bytes[field.offset + 2] = 0;
    EXPECT_EQ(field.get(ConstMessageAreaView(bytes)), "nn");
  }
}

TEST(MessageAreaRecord, WritingATextLeavesTheBytesBehindItsZero) {
  for (const TextField& field : TextFields()) {
    SCOPED_TRACE(field.label);
    Bytes bytes(kMessageAreaSize, 0x5A);
    MessageAreaView area(bytes);
    // Three bytes are written, two letters and the zero. The remainder of the field keeps its
    // filler instead of being cleared.
    field.set(area, "AB");
    Bytes expected(kMessageAreaSize, 0x5A);
    expected[field.offset] = 'A';
    expected[field.offset + 1] = 'B';
    expected[field.offset + 2] = 0;
    EXPECT_EQ(bytes, expected);

    // A text too long for the field keeps width - 1 characters and its zero.
    field.set(area, std::string(field.width + 5, 'z'));
    // For the 81 bytes of name this means 80 letters and a zero at index 80, right before the next
    // field.
    std::fill_n(expected.begin() + field.offset, field.width - 1, 'z');
    expected[field.offset + field.width - 1] = 0;
    EXPECT_EQ(bytes, expected);
  }
}

TEST(MessageAreaRecord, OwnedRecordCopiesCarryEveryByte) {
  MessageAreaRecord record;
  std::fill(record.bytes().begin(), record.bytes().end(), std::uint8_t{0x77});
  record.setName("Net Mail");
  MessageAreaRecord copy = record;
  copy.setAreaNumber(9);
  // Changing the number in the copy has not reached the original, which still holds two filler
  // bytes.
  EXPECT_EQ(record.areaNumber(), 0x7777);
  EXPECT_EQ(copy.name(), "Net Mail");
  // The name starts at offset 4 and has eight letters, so its zero is at 12 and offset 13 is the
  // first byte that setName left alone.
  EXPECT_EQ(copy.bytes()[4 + 9], 0x77);  // behind the terminator
  EXPECT_EQ(copy.bytes()[499], 0x77);
}

TEST(BlankMessageArea, ClearsTheFieldsAndKeepsNumberTailAndBytesBehindTexts) {
  Bytes bytes(kMessageAreaSize, 0xAA);
  // Low byte first, and different from the filler, so a cleared or overwritten number is noticed.
  bytes[0] = 0x2A;  // area number 42
  bytes[1] = 0x00;
  BlankMessageArea(bytes);

  // Of a text only the first byte is cleared, which is enough to make it empty: 4, 88, 200, 270,
  // 308 and 369. The other offsets are the board number at 2, the three codes at 85 to 87 and the
  // reply area at 306.
  std::set<std::size_t> cleared = {2, 3, 4, 85, 86, 87, 88, 200, 270, 306, 307, 308, 369};
  // From nameOptions at 169 to the last byte of sysopFlagsDenied at 199, a run without gaps.
  for (std::size_t offset = 169; offset <= 199; ++offset) cleared.insert(offset);
  // The four 16-bit fields from aka to maxMsgs.
  for (std::size_t offset = 262; offset <= 269; ++offset) cleared.insert(offset);
  // The four groups, allGroups and keptByte.
  for (std::size_t offset = 382; offset <= 387; ++offset) cleared.insert(offset);
  // Starts behind the area number, which is checked by value below. An offset missing from the set
  // must still hold the filler, and that includes the tail from 388 on.
  for (std::size_t offset = 2; offset < kMessageAreaSize; ++offset) {
    EXPECT_EQ(bytes[offset], cleared.contains(offset) ? 0 : 0xAA) << "offset " << offset;
  }
  ConstMessageAreaView area(bytes);
  EXPECT_EQ(area.areaNumber(), 42);
  EXPECT_EQ(area.name(), "");
  // A cleared code is 0 and so selects the first text of its table; a blank area is therefore a
  // local Hudson area that takes real names.
  EXPECT_EQ(CodeText(kMsgKindTexts, area.msgKind()), "Local");
  EXPECT_EQ(CodeText(kMsgTypeTexts, area.msgType()), "Private / Public");
  EXPECT_EQ(CodeText(kMsgBaseTexts, area.msgBase()), "Hudson");
  EXPECT_EQ(CodeText(kNameOptionsTexts, area.nameOptions()), "Real Names Only");
}

TEST(MessageAreaTexts, CodesAboveTheTableAndAllGroupsOtherThanOne) {
  EXPECT_EQ(CodeText(kMsgBaseTexts, 3), "JAM");
  EXPECT_EQ(CodeText(kNameOptionsTexts, 2), "Fixed Alias (or real name)");
  // A code without a text is shown as its number, so an unknown value in a record stays
  // recognisable.
  EXPECT_EQ(CodeText(kMsgKindTexts, 4), "Code 4");
  EXPECT_EQ(AllGroupsText(1), "Yes");
  EXPECT_EQ(AllGroupsText(0), "No");
  // Just the value 1 means yes; another nonzero byte does not.
  EXPECT_EQ(AllGroupsText(2), "No");
}

}  // namespace
}  // namespace zorvan::msgedit
