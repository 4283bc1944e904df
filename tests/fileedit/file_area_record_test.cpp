/*
 * Pins the byte layout of a file area record and how its bytes are read as numbers, texts and yes
 * or no. The numeric tests compare the named fields of kFileAreaFields with a second table written
 * by hand, so a wrong offset or width in either one shows. Records are filled with a known byte
 * before a write, which makes a change to a neighbouring field visible too.
 */
#include "fileedit/file_area_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorvan::fileedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The layout written out by hand, the oracle of the field table: a group is the
// member at index of "groups". maxFiles, maxKBytes and deniedFlags lie at odd
// offsets.
struct NumericField {
  const char* name;
  std::size_t offset;
  std::size_t width;  // 1, 2 or 4 bytes
  int index = 0;
};

// The entries cover offsets 240 to 263 without a gap: each starts where the one before it ends, as
// maxFiles at 247 with 2 bytes leads to maxKBytes at 249.
const NumericField kNumericFields[] = {
    {"accessLevel", 240, 2}, {"accessFlags", 242, 4}, {"copyLocal", 246, 1},
    {"maxFiles", 247, 2},    {"maxKBytes", 249, 2},   {"notInTopFiles", 251, 1},
    {"freeArea", 252, 1},    {"groups", 253, 1, 0},   {"groups", 254, 1, 1},
    {"groups", 255, 1, 2},   {"groups", 256, 1, 3},   {"allGroups", 257, 1},
    {"keptByte", 258, 1},    {"deniedFlags", 259, 4}, {"dateFormat", 263, 1},
};

const engine::FieldSpec& FieldOf(const char* name) {
  return engine::FieldNamed(kFileAreaFields, name);
}

TEST(FileAreaRecord, NumericFieldsReadTheirUnsignedLittleEndianBytes) {
  for (const NumericField& field : kNumericFields) {
    SCOPED_TRACE(field.name);
    Bytes bytes(kFileAreaSize, 0);
    // The top bit is set in the highest byte at each width, so a signed read would come out
    // negative: FF FF must give 65535, not -1.
    const std::uint8_t pattern[4] = {0xFF, 0xFF, 0x03, 0x84};
    std::copy(pattern, pattern + field.width, bytes.begin() + field.offset);
    std::int64_t expected = field.width == 1 ? 0xFF : field.width == 2 ? 65535 : 0x8403FFFF;
    EXPECT_EQ(engine::ReadNumber(bytes, FieldOf(field.name), field.index), expected);
  }
}

TEST(FileAreaRecord, WritingANumberChangesExactlyItsOwnBytes) {
  for (const NumericField& field : kNumericFields) {
    SCOPED_TRACE(field.name);
    Bytes bytes(kFileAreaSize, 0x5A);
    // A value too wide for its field is cut to the low bytes: of 0x81020304 a one-byte field gets
    // 04 and a two-byte field 04 03.
    engine::WriteNumber(bytes, FieldOf(field.name), 0x81020304, field.index);
    Bytes expected(kFileAreaSize, 0x5A);
    const std::uint8_t littleEndian[4] = {0x04, 0x03, 0x02, 0x81};
    std::copy(littleEndian, littleEndian + field.width, expected.begin() + field.offset);
    EXPECT_EQ(bytes, expected);
  }
}

TEST(FileAreaRecord, FlagAIsTheTopBitOfTheWord) {
  Bytes bytes(kFileAreaSize, 0);
  // Byte 245 is the last and highest of accessFlags, which starts at 242, so 0x80 there is bit 31.
  // Byte 259 is the first and lowest of deniedFlags.
  bytes[245] = 0x80;
  bytes[259] = 0x01;
  EXPECT_EQ(engine::ReadNumber(bytes, FileField("accessFlags")), 0x80000000);
  EXPECT_EQ(engine::ReadNumber(bytes, FileField("deniedFlags")), 1);
}

TEST(FileAreaRecord, TextsOfEightyBytes) {
  struct TextField {
    const char* name;
    std::size_t offset;
  };
  const TextField fields[] = {{"name", 0}, {"listingFile", 80}, {"fileLocation", 160}};
  for (const TextField& field : fields) {
    SCOPED_TRACE(field.name);
    const engine::FieldSpec& textField = FieldOf(field.name);
    // A full field without a zero reads as 80 characters and no more.
    Bytes bytes(kFileAreaSize, 'Q');
    std::fill_n(bytes.begin() + field.offset, 80, 'n');
    EXPECT_EQ(engine::ReadTextField(bytes, textField), std::string(80, 'n'));

    // Writing keeps what lies behind the zero and at most 79 characters.
    engine::WriteTextField(bytes, textField, "AB");
    EXPECT_EQ(engine::ReadTextField(bytes, textField), "AB");
    // Two letters and the zero take bytes 0 to 2 of the field, so byte 3 is the first to keep its
    // old content.
    EXPECT_EQ(bytes[field.offset + 3], 'n');
    engine::WriteTextField(bytes, textField, std::string(100, 'z'));
    EXPECT_EQ(engine::ReadTextField(bytes, textField), std::string(79, 'z'));
    EXPECT_EQ(bytes[field.offset + 80], 'Q');  // the next field is untouched
  }
}

TEST(BlankFileArea, ClearsTextsAndTheFieldsUpToDeniedFlagsOnly) {
  Bytes bytes(kFileAreaSize, 0xAA);
  bytes[263] = 2;  // dateFormat "DD\MM\YY"
  BlankFileArea(bytes);
  for (std::size_t offset = 0; offset < kFileAreaSize; ++offset) {
    // A text is blanked by its first byte alone, so offsets 1 to 79 keep their 0xAA, while the
    // numbers from 240 to 262 are zeroed whole.
    bool cleared = offset == 0 || offset == 80 || offset == 160 || (offset >= 240 && offset <= 262);
    std::uint8_t kept = offset == 263 ? 2 : 0xAA;
    EXPECT_EQ(bytes[offset], cleared ? 0 : kept) << "offset " << offset;
  }
  // The byte says the opposite of the question, so the zero left by blanking puts the area in
  // TOPFILES.
  EXPECT_TRUE(
      ReadsAsYes(YesNoField::kNotInTopFiles, YesNoReader::kReport,
                 static_cast<std::uint8_t>(engine::ReadNumber(bytes, FileField("notInTopFiles")))));
}

TEST(FileAreaYesNo, EachReaderTestsTheStoredByteItsOwnWay) {
  using enum YesNoField;
  using enum YesNoReader;
  struct Case {
    YesNoField field;
    YesNoReader reader;
    std::uint8_t value;
    bool yes;
  };
  // The value 2 tells the readers apart: Copy Local is yes on the form but no in the report, and
  // Free Area turns from yes to no once it is edited.
  const Case cases[] = {
      {kCopyLocal, kFormDisplay, 2, true},   {kCopyLocal, kFormEditing, 2, true},
      {kCopyLocal, kReport, 2, false},       {kCopyLocal, kReport, 1, true},
      {kNotInTopFiles, kFormDisplay, 0, true}, {kNotInTopFiles, kReport, 2, false},
      {kFreeArea, kFormDisplay, 2, true},    {kFreeArea, kFormEditing, 2, false},
      {kFreeArea, kReport, 2, false},        {kFreeArea, kReport, 1, true},
      {kAllGroups, kFormDisplay, 2, false},  {kAllGroups, kReport, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadsAsYes(c.field, c.reader, c.value), c.yes)
        << "field " << static_cast<int>(c.field) << " reader " << static_cast<int>(c.reader)
        << " value " << int{c.value};
  }
}

TEST(FileAreaTexts, DateFormats) {
  EXPECT_EQ(DateFormatText(0), "MM\\DD\\YY");
  EXPECT_EQ(DateFormatText(2), "DD\\MM\\YY");
  // A code without a format is shown by its number, not refused.
  EXPECT_EQ(DateFormatText(3), "Code 3");
  EXPECT_EQ(DateFormatText(255), "Code 255");
}

}  // namespace
}  // namespace zorvan::fileedit
