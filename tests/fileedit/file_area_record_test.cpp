/*
 * Pins down the byte layout of a file area record and the way its values are read, using views
 * laid over plain byte vectors, with no file or screen involved. A table gives each number its
 * offset, width, getter and setter, and two tests walk it, one reading a pattern and one writing a
 * value. The remaining tests cover flag bits, the three texts, blanking, the yes/no readings and
 * the date format names. Records are filled with a known value first, so a byte changed outside
 * its field shows up.
 */
#include "fileedit/file_area_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace zorvan::fileedit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using View = FileAreaView;
using Const = ConstFileAreaView;

// One numeric field with its place in the record. The getter's result is widened to 64 bits so
// that a 4-byte value with its top bit set stays positive, and a wrongly signed read would show as
// a negative number.
struct NumericField {
  const char* label;
  std::size_t offset;
  std::size_t width;  // 1, 2 or 4 bytes
  std::function<std::int64_t(const Const&)> get;
  std::function<void(View&, std::uint32_t)> set;
};

// The member functions are template arguments, so the two lambdas capture nothing and one table
// can hold fields of different types.
template <auto Getter, auto Setter>
NumericField Numeric(const char* label, std::size_t offset, std::size_t width) {
  return {label, offset, width, [](const Const& area) { return std::int64_t{std::invoke(Getter, area)}; },
          [](View& area, std::uint32_t value) {
            using Value = std::invoke_result_t<decltype(Getter), const Const&>;
            // Value is the type the getter returns, so the 32-bit test value is cut to the field's
            // width: 0x81020304 becomes 0x0304 for two bytes and 0x04 for one.
            std::invoke(Setter, area, static_cast<Value>(value));
          }};
}

// The group accessors take an index and so don't fit Numeric. The four groups are single bytes at
// offsets 253 to 256.
NumericField Group(int index) {
  return {"groups", 253 + static_cast<std::size_t>(index), 1,
          [index](const Const& area) { return std::int64_t{area.groups(index)}; },
          [index](View& area, std::uint32_t value) {
            area.setGroups(index, static_cast<std::uint8_t>(value));
          }};
}

// maxFiles, maxKBytes and deniedFlags lie at odd offsets.
const std::vector<NumericField>& NumericFields() {
  // Built on the first call and kept, so the returned reference stays valid. The entries follow
  // each other without a gap from offset 240 to 263; a new one must keep its offset and width in
  // step with its neighbours.
  static const std::vector<NumericField> fields = {
      Numeric<&Const::accessLevel, &View::setAccessLevel>("accessLevel", 240, 2),
      Numeric<&Const::accessFlags, &View::setAccessFlags>("accessFlags", 242, 4),
      Numeric<&Const::copyLocal, &View::setCopyLocal>("copyLocal", 246, 1),
      Numeric<&Const::maxFiles, &View::setMaxFiles>("maxFiles", 247, 2),
      Numeric<&Const::maxKBytes, &View::setMaxKBytes>("maxKBytes", 249, 2),
      Numeric<&Const::notInTopFiles, &View::setNotInTopFiles>("notInTopFiles", 251, 1),
      Numeric<&Const::freeArea, &View::setFreeArea>("freeArea", 252, 1),
      Group(0),
      Group(1),
      Group(2),
      Group(3),
      Numeric<&Const::allGroups, &View::setAllGroups>("allGroups", 257, 1),
      Numeric<&Const::keptByte, &View::setKeptByte>("keptByte", 258, 1),
      Numeric<&Const::deniedFlags, &View::setDeniedFlags>("deniedFlags", 259, 4),
      Numeric<&Const::dateFormat, &View::setDateFormat>("dateFormat", 263, 1),
  };
  return fields;
}

TEST(FileAreaRecord, NumericFieldsReadTheirUnsignedLittleEndianBytes) {
  for (const NumericField& field : NumericFields()) {
    SCOPED_TRACE(field.label);
    Bytes bytes(kFileAreaSize, 0);
    const std::uint8_t pattern[4] = {0xFF, 0xFF, 0x03, 0x84};
    std::copy(pattern, pattern + field.width, bytes.begin() + field.offset);
    // The first bytes of the pattern are read low byte first: FF FF gives 65535, and FF FF 03 84
    // gives 0x8403FFFF. That literal is unsigned, which makes the whole choice unsigned, so the
    // expected value can't turn negative.
    std::int64_t expected = field.width == 1 ? 0xFF : field.width == 2 ? 65535 : 0x8403FFFF;
    EXPECT_EQ(field.get(Const(bytes)), expected);
  }
}

// The whole record is compared, not just the field, so a setter that writes too wide or at the
// wrong offset fails. The fill 0x5A differs from the four bytes written, so a byte left out is
// noticed as well.
TEST(FileAreaRecord, SettersWriteExactlyTheirOwnBytes) {
  for (const NumericField& field : NumericFields()) {
    SCOPED_TRACE(field.label);
    Bytes bytes(kFileAreaSize, 0x5A);
    View area(bytes);
    field.set(area, 0x81020304);
    Bytes expected(kFileAreaSize, 0x5A);
    const std::uint8_t littleEndian[4] = {0x04, 0x03, 0x02, 0x81};
    std::copy(littleEndian, littleEndian + field.width, expected.begin() + field.offset);
    EXPECT_EQ(bytes, expected);
  }
}

TEST(FileAreaRecord, FlagAIsTheTopBitOfTheWord) {
  Bytes bytes(kFileAreaSize, 0);
  // Byte 245 is the last and therefore highest byte of the access flags at 242, while 259 is the
  // first and lowest of the denied flags. The two words are tested from opposite ends.
  bytes[245] = 0x80;
  bytes[259] = 0x01;
  Const area(bytes);
  EXPECT_EQ(area.accessFlags(), 0x80000000u);
  EXPECT_EQ(area.deniedFlags(), 1u);
}

TEST(FileAreaRecord, TextsOfEightyBytes) {
  struct TextField {
    const char* label;
    std::size_t offset;
    std::string (Const::*get)() const;
    void (View::*set)(std::string_view);
  };
  const TextField fields[] = {
      {"name", 0, &Const::name, &View::setName},
      {"listingFile", 80, &Const::listingFile, &View::setListingFile},
      {"fileLocation", 160, &Const::fileLocation, &View::setFileLocation},
  };
  for (const TextField& field : fields) {
    SCOPED_TRACE(field.label);
    // A full field without a zero reads as 80 characters and no more.
    Bytes bytes(kFileAreaSize, 'Q');
    // The bytes behind the field are Q, so reading on past 80 characters would bring a Q into the
    // text.
    std::fill_n(bytes.begin() + field.offset, 80, 'n');
    EXPECT_EQ((Const(bytes).*field.get)(), std::string(80, 'n'));

    // Writing keeps what lies behind the zero and at most 79 characters.
    View area(bytes);
    (area.*field.set)("AB");
    EXPECT_EQ((Const(bytes).*field.get)(), "AB");
    // AB and its zero take the first three bytes; the fourth still has the old n, so the rest of
    // the field is not cleared.
    EXPECT_EQ(bytes[field.offset + 3], 'n');
    (area.*field.set)(std::string(100, 'z'));
    // Of 100 characters 79 are kept, which leaves the last byte of the field for the zero.
    EXPECT_EQ((Const(bytes).*field.get)(), std::string(79, 'z'));
    EXPECT_EQ(bytes[field.offset + 80], 'Q');  // the next field is untouched
  }
}

// A text is cleared by its first byte alone, and the other 79 keep 0xAA. From 240 to 262 every
// byte becomes 0, while the date format at 263 and what follows it stay.
TEST(BlankFileArea, ClearsTextsAndTheFieldsUpToDeniedFlagsOnly) {
  Bytes bytes(kFileAreaSize, 0xAA);
  bytes[263] = 2;  // dateFormat "DD\MM\YY"
  BlankFileArea(bytes);
  for (std::size_t offset = 0; offset < kFileAreaSize; ++offset) {
    bool cleared = offset == 0 || offset == 80 || offset == 160 || (offset >= 240 && offset <= 262);
    std::uint8_t kept = offset == 263 ? 2 : 0xAA;
    EXPECT_EQ(bytes[offset], cleared ? 0 : kept) << "offset " << offset;
  }
  // The cleared byte has the opposite sense, so a blank area counts as being in TOPFILES.
  EXPECT_TRUE(ReadsAsYes(YesNoField::kNotInTopFiles, YesNoReader::kReport,
                         Const(bytes).notInTopFiles()));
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
  // The value 2 separates the readers: Copy Local takes it as yes in the form and as no in the
  // report, and Free Area already differs between showing and editing. For kNotInTopFiles the
  // sense is turned round, so 0 is the yes.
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

// A code without a name is shown by its number, 3 being the first of them. 255 checks that the
// largest byte is not taken for a negative number.
TEST(FileAreaTexts, DateFormats) {
  EXPECT_EQ(DateFormatText(0), "MM\\DD\\YY");
  EXPECT_EQ(DateFormatText(2), "DD\\MM\\YY");
  EXPECT_EQ(DateFormatText(3), "Code 3");
  EXPECT_EQ(DateFormatText(255), "Code 255");
}

}  // namespace
}  // namespace zorvan::fileedit
