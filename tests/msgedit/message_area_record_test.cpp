/*
 * Checks the message area record against a byte layout written out by hand. Two tables give the
 * name, offset and width of the numeric and the text fields. The field tests walk them, fill a
 * record of kMessageAreaSize bytes with a known pattern, read or write one field through the
 * engine functions, and compare the value or the whole record. The remaining tests cover one flag
 * word's bit order, the blanking of a record, and the texts shown for code numbers.
 */
#include "msgedit/message_area_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zorvan::msgedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The layout written out by hand, the oracle of the field table: a group is the
// member at index of "groups".
struct NumericField {
  const char* name;
  std::size_t offset;
  // The number tests copy this many bytes out of a four-byte pattern, so a wider field would run
  // past the pattern.
  std::size_t width;  // 1, 2 or 4 bytes
  bool isSigned;
  int index = 0;
};

// Together with kTextFields this covers bytes 0 to 387 without a gap or overlap: hudsonBase ends
// at 3, the text "name" takes 4 to 84, and msgType follows at 85.
const NumericField kNumericFields[] = {
    {"areaNumber", 0, 2, true},          {"hudsonBase", 2, 2, true},
    {"msgType", 85, 1, false},           {"msgKind", 86, 1, false},
    {"msgBase", 87, 1, false},           {"nameOptions", 169, 1, false},
    {"readLevel", 170, 2, false},        {"readFlags", 172, 4, false},
    {"readFlagsDenied", 176, 4, false},  {"writeLevel", 180, 2, false},
    {"writeFlags", 182, 4, false},       {"writeFlagsDenied", 186, 4, false},
    {"sysopLevel", 190, 2, false},       {"sysopFlags", 192, 4, false},
    {"sysopFlagsDenied", 196, 4, false}, {"aka", 262, 2, true},
    {"killRcvdDays", 264, 2, true},      {"killDays", 266, 2, true},
    {"maxMsgs", 268, 2, true},           {"replyArea", 306, 2, false},
    {"groups", 382, 1, false, 0},        {"groups", 383, 1, false, 1},
    {"groups", 384, 1, false, 2},        {"groups", 385, 1, false, 3},
    {"allGroups", 386, 1, false},        {"keptByte", 387, 1, false},
};

// The names in both tables must be those of kMessageAreaFields, since the lookup goes by name and
// only the offset and width are stated a second time here.
const engine::FieldSpec& FieldOf(const char* name) {
  return engine::FieldNamed(kMessageAreaFields, name);
}

TEST(MessageAreaRecord, NumericFieldsReadTheirLittleEndianBytesWithTheirSign) {
  for (const NumericField& field : kNumericFields) {
    SCOPED_TRACE(field.name);
    Bytes bytes(kMessageAreaSize, 0);
    // FF FF reads 65535 in an unsigned field and -1 in a signed one.
    const std::uint8_t pattern[4] = {0xFF, 0xFF, 0x03, 0x84};
    // Only the first width bytes of the pattern land in the record, low byte first: a four-byte
    // field holds FF FF 03 84 and so reads 0x8403FFFF.
    std::copy(pattern, pattern + field.width, bytes.begin() + field.offset);
    // Width is decided before sign, because only two-byte fields are signed in the table. The
    // four-byte value has its top bit set and is still expected positive, which shows that flag
    // words are not sign-extended.
    std::int64_t expected = field.width == 1 ? 0xFF
                            : field.width == 4 ? std::int64_t{0x8403FFFF}
                            : field.isSigned ? -1
                                             : 65535;
    EXPECT_EQ(engine::ReadNumber(bytes, FieldOf(field.name), field.index), expected);
  }
}

TEST(MessageAreaRecord, WritingANumberChangesExactlyItsOwnBytes) {
  for (const NumericField& field : kNumericFields) {
    SCOPED_TRACE(field.name);
    Bytes bytes(kMessageAreaSize, 0x5A);
    // The number is wider than most fields, which then take its low bytes: 04 in a one-byte field,
    // 04 03 in a two-byte one.
    engine::WriteNumber(bytes, FieldOf(field.name), 0x81020304, field.index);
    Bytes expected(kMessageAreaSize, 0x5A);
    const std::uint8_t littleEndian[4] = {0x04, 0x03, 0x02, 0x81};
    std::copy(littleEndian, littleEndian + field.width, expected.begin() + field.offset);
    // Comparing the whole record also catches a write that spills into a neighbour, where 0x5A
    // would be gone.
    EXPECT_EQ(bytes, expected);
  }
}

TEST(MessageAreaRecord, FlagAIsTheTopBitOfTheWord) {
  Bytes bytes(kMessageAreaSize, 0);
  // readFlags starts at 172, so byte 175 is its last and most significant one, and 0x80 there is
  // bit 31.
  bytes[175] = 0x80;
  // Byte 182 is the first and least significant byte of writeFlags, so its lowest bit reads as 1.
  bytes[182] = 0x01;
  EXPECT_EQ(engine::ReadNumber(bytes, MessageField("readFlags")), 0x80000000);
  EXPECT_EQ(engine::ReadNumber(bytes, MessageField("writeFlags")), 1);
}

struct TextField {
  const char* name;
  std::size_t offset;
  std::size_t width;
};

// Each width counts the terminating zero that a write puts in: the 81 bytes of "name" take 80
// characters when written.
const TextField kTextFields[] = {
    {"name", 4, 81},    {"path", 88, 81},     {"origin", 200, 62},
    {"sysop", 270, 36}, {"echoTag", 308, 61}, {"qwkName", 369, 13},
};

TEST(MessageAreaRecord, TextsReadToTheZeroOrTheEndOfTheirField) {
  for (const TextField& field : kTextFields) {
    SCOPED_TRACE(field.name);
    // With no zero in the record, only the field's width can end the read; one byte too many would
    // add a Q to the result.
    Bytes bytes(kMessageAreaSize, 'Q');  // no zero anywhere
    std::fill_n(bytes.begin() + field.offset, field.width, 'n');
    EXPECT_EQ(engine::ReadTextField(bytes, FieldOf(field.name)), std::string(field.width, 'n'));
    bytes[field.offset + 2] = 0;
    EXPECT_EQ(engine::ReadTextField(bytes, FieldOf(field.name)), "nn");
  }
}

TEST(MessageAreaRecord, WritingATextLeavesTheBytesBehindItsZero) {
  for (const TextField& field : kTextFields) {
    SCOPED_TRACE(field.name);
    Bytes bytes(kMessageAreaSize, 0x5A);
    // Just three bytes change, A, B and the zero. The rest of the field keeps 0x5A, so a write
    // does not pad.
    engine::WriteTextField(bytes, FieldOf(field.name), "AB");
    Bytes expected(kMessageAreaSize, 0x5A);
    expected[field.offset] = 'A';
    expected[field.offset + 1] = 'B';
    expected[field.offset + 2] = 0;
    EXPECT_EQ(bytes, expected);

    // A text too long for the field keeps width - 1 characters and its zero.
    engine::WriteTextField(bytes, FieldOf(field.name), std::string(field.width + 5, 'z'));
    std::fill_n(expected.begin() + field.offset, field.width - 1, 'z');
    expected[field.offset + field.width - 1] = 0;
    EXPECT_EQ(bytes, expected);
  }
}

TEST(BlankMessageArea, ClearsTheFieldsAndKeepsNumberTailAndBytesBehindTexts) {
  Bytes bytes(kMessageAreaSize, 0xAA);
  bytes[0] = 0x2A;  // area number 42
  bytes[1] = 0x00;
  BlankMessageArea(bytes);

  // Single offsets such as 4, 88 or 200 are the first bytes of text fields: a zero there empties
  // the text while the bytes behind it stay 0xAA. The numeric fields are cleared over their full
  // width, such as 306 and 307 for replyArea.
  std::set<std::size_t> cleared = {2, 3, 4, 85, 86, 87, 88, 200, 270, 306, 307, 308, 369};
  // These ranges are runs of adjacent numeric fields: nameOptions to sysopFlagsDenied, then aka to
  // maxMsgs, then groups to keptByte.
  for (std::size_t offset = 169; offset <= 199; ++offset) cleared.insert(offset);
  for (std::size_t offset = 262; offset <= 269; ++offset) cleared.insert(offset);
  for (std::size_t offset = 382; offset <= 387; ++offset) cleared.insert(offset);
  // Starts behind the area number, which is checked as 42 further down. Offsets above 387 are in
  // no cleared range and must still hold 0xAA.
  for (std::size_t offset = 2; offset < kMessageAreaSize; ++offset) {
    EXPECT_EQ(bytes[offset], cleared.contains(offset) ? 0 : 0xAA) << "offset " << offset;
  }
  const auto code = [&](const char* name) {
    return static_cast<std::uint8_t>(engine::ReadNumber(bytes, FieldOf(name)));
  };
  EXPECT_EQ(engine::ReadNumber(bytes, MessageField("areaNumber")), 42);
  EXPECT_EQ(engine::ReadTextField(bytes, MessageField("name")), "");
  // A blanked code is 0, so these four lines also pin the first text of each table.
  EXPECT_EQ(CodeText(kMsgKindTexts, code("msgKind")), "Local");
  EXPECT_EQ(CodeText(kMsgTypeTexts, code("msgType")), "Private / Public");
  EXPECT_EQ(CodeText(kMsgBaseTexts, code("msgBase")), "Hudson");
  EXPECT_EQ(CodeText(kNameOptionsTexts, code("nameOptions")), "Real Names Only");
}

TEST(MessageAreaTexts, CodesAboveTheTableAndAllGroupsOtherThanOne) {
  EXPECT_EQ(CodeText(kMsgBaseTexts, 3), "JAM");
  EXPECT_EQ(CodeText(kNameOptionsTexts, 2), "Fixed Alias (or real name)");
  // A code past the end of its table is shown as its number instead of being looked up.
  EXPECT_EQ(CodeText(kMsgKindTexts, 4), "Code 4");
  EXPECT_EQ(AllGroupsText(1), "Yes");
  EXPECT_EQ(AllGroupsText(0), "No");
  // Only the value 1 counts as yes; another nonzero byte does not.
  EXPECT_EQ(AllGroupsText(2), "No");
}

}  // namespace
}  // namespace zorvan::msgedit
