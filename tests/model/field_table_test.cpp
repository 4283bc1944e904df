/*
 * Checks the field tables of message areas and file areas against layouts written by hand, then
 * uses those layouts to test the code that reads and writes through the tables. Offsets and widths
 * come from the expected rows, so bytes are placed without relying on the table under test. The
 * number and text tests run over both kinds and compare whole records, which also reveals a write
 * that strays into a neighbouring field. The last two tests cover the check that a table fills its
 * record and the comparison of a range of fields.
 */
#include "model/field_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fileedit/file_area_record.h"
#include "msgedit/message_area_record.h"

namespace zorvan::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;
using S = FieldStorage;

// The layouts as the ProBoard files hold them, written out by hand, so that a row of
// a kind's table at a wrong place fails here.
struct ExpectedField {
  std::string_view name;
  std::size_t offset;
  // Bytes of one element, not of the whole field: a field takes width times count bytes.
  std::size_t width;
  FieldStorage storage;
  int count = 1;
};

// Each row starts where the one before ends, for instance name at 4 with 81 bytes puts msgType at
// 85. The last row ends at 388 + 112 = 500, the record's size.
const ExpectedField kMessageLayout[] = {
    {"areaNumber", 0, 2, S::kSigned16},       {"hudsonBase", 2, 2, S::kSigned16},
    {"name", 4, 81, S::kText},                {"msgType", 85, 1, S::kUnsigned8},
    {"msgKind", 86, 1, S::kUnsigned8},        {"msgBase", 87, 1, S::kUnsigned8},
    {"path", 88, 81, S::kText},               {"nameOptions", 169, 1, S::kUnsigned8},
    {"readLevel", 170, 2, S::kUnsigned16},    {"readFlags", 172, 4, S::kFlags32},
    {"readFlagsDenied", 176, 4, S::kFlags32}, {"writeLevel", 180, 2, S::kUnsigned16},
    {"writeFlags", 182, 4, S::kFlags32},      {"writeFlagsDenied", 186, 4, S::kFlags32},
    {"sysopLevel", 190, 2, S::kUnsigned16},   {"sysopFlags", 192, 4, S::kFlags32},
    {"sysopFlagsDenied", 196, 4, S::kFlags32}, {"origin", 200, 62, S::kText},
    {"aka", 262, 2, S::kSigned16},            {"killRcvdDays", 264, 2, S::kSigned16},
    {"killDays", 266, 2, S::kSigned16},       {"maxMsgs", 268, 2, S::kSigned16},
    {"sysop", 270, 36, S::kText},             {"replyArea", 306, 2, S::kUnsigned16},
    {"echoTag", 308, 61, S::kText},           {"qwkName", 369, 13, S::kText},
    {"groups", 382, 1, S::kUnsigned8, 4},     {"allGroups", 386, 1, S::kUnsigned8},
    {"keptByte", 387, 1, S::kUnsigned8},      {"keptTail", 388, 112, S::kKept},
};

// Fields are packed without padding, so two-byte numbers may start at odd offsets, such as
// maxFiles at 247. The four one-byte groups fill 253 to 256, and allGroups follows at 257.
const ExpectedField kFileLayout[] = {
    {"name", 0, 80, S::kText},               {"listingFile", 80, 80, S::kText},
    {"fileLocation", 160, 80, S::kText},     {"accessLevel", 240, 2, S::kUnsigned16},
    {"accessFlags", 242, 4, S::kFlags32},    {"copyLocal", 246, 1, S::kUnsigned8},
    {"maxFiles", 247, 2, S::kUnsigned16},    {"maxKBytes", 249, 2, S::kUnsigned16},
    {"notInTopFiles", 251, 1, S::kUnsigned8}, {"freeArea", 252, 1, S::kUnsigned8},
    {"groups", 253, 1, S::kUnsigned8, 4},    {"allGroups", 257, 1, S::kUnsigned8},
    {"keptByte", 258, 1, S::kUnsigned8},     {"deniedFlags", 259, 4, S::kFlags32},
    {"dateFormat", 263, 1, S::kUnsigned8},   {"keptTail", 264, 2, S::kKept},
};

struct KindLayout {
  const char* kind;
  FieldTable table;
  std::span<const ExpectedField> expected;
  std::size_t recordSize;
};

const KindLayout kLayouts[] = {
    {"message areas", msgedit::kMessageAreaFields, kMessageLayout, msgedit::kMessageAreaSize},
    {"file areas", fileedit::kFileAreaFields, kFileLayout, fileedit::kFileAreaSize},
};

TEST(FieldTable, EveryFieldOfBothKindsLiesWhereTheFileHoldsIt) {
  for (const KindLayout& layout : kLayouts) {
    SCOPED_TRACE(layout.kind);
    // Equal sizes, together with finding each expected name below, mean the table can't hold an
    // additional row that nobody listed here.
    ASSERT_EQ(layout.table.size(), layout.expected.size());
    for (const ExpectedField& expected : layout.expected) {
      SCOPED_TRACE(std::string(expected.name));
      const FieldSpec* field = FindField(layout.table, expected.name);
      // An assertion that ends the test, because the lines below dereference the pointer.
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->offset, expected.offset);
      EXPECT_EQ(field->width, expected.width);
      EXPECT_EQ(field->storage, expected.storage);
      EXPECT_EQ(field->count, expected.count);
    }
    EXPECT_TRUE(CoversRecord(layout.table, layout.recordSize));
  }
}

// The value a number field reads from the bytes FF FF 03 84 at its place.
std::int64_t PatternValue(FieldStorage storage) {
  switch (storage) {
    case S::kUnsigned8:
      return 0xFF;
    case S::kSigned8:
      return -1;
    case S::kUnsigned16:
      return 65535;
    case S::kSigned16:
      return -1;
    default:
      // Only kFlags32 gets here, as the caller skips texts and kept bytes. The lowest byte comes
      // first, so FF FF 03 84 reads as 0x8403FFFF, and the set top bit must not make the 64-bit
      // result negative.
      return 0x8403FFFF;
  }
}

TEST(FieldTable, NumbersReadAndWriteTheirOwnLittleEndianBytesWithTheirSign) {
  const std::uint8_t pattern[4] = {0xFF, 0xFF, 0x03, 0x84};
  for (const KindLayout& layout : kLayouts) {
    for (const ExpectedField& expected : layout.expected) {
      if (expected.storage == S::kText || expected.storage == S::kKept) continue;
      for (int index = 0; index < expected.count; ++index) {
        SCOPED_TRACE(std::string(layout.kind) + " " + std::string(expected.name) + " " +
                     std::to_string(index));
        // Elements of a repeated field lie side by side: index 2 of the message groups is at 382 +
        // 2 * 1 = 384.
        const std::size_t at = expected.offset + static_cast<std::size_t>(index) * expected.width;
        const FieldSpec& field = *FindField(layout.table, expected.name);

        Bytes bytes(layout.recordSize, 0);
        std::copy(pattern, pattern + expected.width, bytes.begin() + static_cast<long>(at));
        EXPECT_EQ(ReadNumber(bytes, field, index), PatternValue(expected.storage));

        Bytes written(layout.recordSize, 0x5A);
        // The value is wider than most fields, so only its low bytes are kept: one byte stores 04,
        // two store 04 03, and four store 04 03 02 81. The 0x5A filler around them must survive.
        WriteNumber(written, field, 0x81020304, index);
        Bytes wanted(layout.recordSize, 0x5A);
        const std::uint8_t littleEndian[4] = {0x04, 0x03, 0x02, 0x81};
        std::copy(littleEndian, littleEndian + expected.width,
                  wanted.begin() + static_cast<long>(at));
        EXPECT_EQ(written, wanted);
      }
    }
  }
}

TEST(FieldTable, TextsStopAtTheirZeroOrWidthAndKeepTheBytesBehindIt) {
  for (const KindLayout& layout : kLayouts) {
    for (const ExpectedField& expected : layout.expected) {
      if (expected.storage != S::kText) continue;
      SCOPED_TRACE(std::string(layout.kind) + " " + std::string(expected.name));
      const FieldSpec& field = *FindField(layout.table, expected.name);
      Bytes bytes(layout.recordSize, 'Q');  // no zero anywhere
      // With no zero to stop at, the read must end at the field's width and not run on into the
      // next field.
      EXPECT_EQ(ReadTextField(bytes, field), std::string(expected.width, 'Q'));

      WriteTextField(bytes, field, "AB");
      Bytes wanted(layout.recordSize, 'Q');
      wanted[expected.offset] = 'A';
      wanted[expected.offset + 1] = 'B';
      // Only the text and its closing zero are written; the old Q bytes after them stay as they
      // were.
      wanted[expected.offset + 2] = 0;
      EXPECT_EQ(bytes, wanted);
      EXPECT_EQ(ReadTextField(bytes, field), "AB");

      // 200 characters exceed the widest text field, so the text is cut to leave room for its
      // zero: a field of 81 bytes keeps 80 characters.
      WriteTextField(bytes, field, std::string(200, 'x'));
      EXPECT_EQ(ReadTextField(bytes, field), std::string(expected.width - 1, 'x'));
      EXPECT_EQ(bytes[expected.offset + expected.width - 1], 0);
      // The byte after the field must still be Q. It exists for each text field, since none is the
      // last in its record.
      EXPECT_EQ(bytes[expected.offset + expected.width], wanted[expected.offset + expected.width]);
    }
  }
}

TEST(FieldTable, ATableWithAGapAnOverlapOrAWrongWidthDoesNotCoverItsRecord) {
  // Field a ends before byte 2 and b starts at 3, so byte 2 belongs to no field.
  const FieldSpec gap[] = {{"a", 0, 2, S::kUnsigned16}, {"b", 3, 1, S::kUnsigned8}};
  const FieldSpec overlap[] = {{"a", 0, 2, S::kUnsigned16}, {"b", 1, 2, S::kUnsigned16}};
  // The four bytes do fill the record, but a kUnsigned16 is two bytes wide, so width and storage
  // disagree.
  const FieldSpec wide[] = {{"a", 0, 4, S::kUnsigned16}};
  // The count matters here: g has two elements, at bytes 2 and 3, and so reaches the record's end
  // at 4.
  const FieldSpec fits[] = {{"a", 0, 2, S::kSigned16}, {"g", 2, 1, S::kUnsigned8, 2}};
  EXPECT_FALSE(CoversRecord(gap, 4));
  EXPECT_FALSE(CoversRecord(overlap, 3));
  EXPECT_FALSE(CoversRecord(wide, 4));
  EXPECT_TRUE(CoversRecord(fits, 4));
  EXPECT_FALSE(CoversRecord(fits, 5)) << "the record is longer than its fields";
}

TEST(FieldTable, FieldsDifferOnlyInsideTheirRange) {
  const FieldTable table = msgedit::kMessageAreaFields;
  Bytes a(msgedit::kMessageAreaSize, 0);
  Bytes b = a;
  const FieldSpec& first = *FindField(table, "hudsonBase");
  const FieldSpec& last = *FindField(table, "keptByte");
  // Bytes 1 and 499 lie just outside the range, which runs from hudsonBase at 2 to keptByte at
  // 387.
  b[1] = 7;    // areaNumber
  b[499] = 7;  // keptTail
  EXPECT_FALSE(FieldsDiffer(a, b, first, last));
  // This is the single byte of the last field, so the range must include its last field.
  b[387] = 1;
  EXPECT_TRUE(FieldsDiffer(a, b, first, last));
}

}  // namespace
}  // namespace zorvan::engine
