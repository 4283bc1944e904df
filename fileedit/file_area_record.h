#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/field_table.h"
#include "platform/value_texts.h"

namespace zorvan::fileedit {

inline constexpr std::size_t kFileAreaSize = 266;

// The fields of a file area in its 266 bytes, in file order: the only place their
// offsets are written. maxFiles, maxKBytes and deniedFlags sit at odd offsets.
inline constexpr engine::FieldSpec kFileAreaFields[] = {
    {"name", 0, 80, engine::FieldStorage::kText},
    {"listingFile", 80, 80, engine::FieldStorage::kText},
    {"fileLocation", 160, 80, engine::FieldStorage::kText},
    {"accessLevel", 240, 2, engine::FieldStorage::kUnsigned16},
    {"accessFlags", 242, 4, engine::FieldStorage::kFlags32},
    {"copyLocal", 246, 1, engine::FieldStorage::kUnsigned8},
    {"maxFiles", 247, 2, engine::FieldStorage::kUnsigned16},
    {"maxKBytes", 249, 2, engine::FieldStorage::kUnsigned16},
    {"notInTopFiles", 251, 1, engine::FieldStorage::kUnsigned8},  // 0: in TOPFILES
    {"freeArea", 252, 1, engine::FieldStorage::kUnsigned8},
    {"groups", 253, 1, engine::FieldStorage::kUnsigned8, 4},  // Group #1 .. #4
    {"allGroups", 257, 1, engine::FieldStorage::kUnsigned8},
    {"keptByte", 258, 1, engine::FieldStorage::kUnsigned8},
    {"deniedFlags", 259, 4, engine::FieldStorage::kFlags32},
    {"dateFormat", 263, 1, engine::FieldStorage::kUnsigned8},
    {"keptTail", 264, 2, engine::FieldStorage::kKept},
};
static_assert(engine::CoversRecord(kFileAreaFields, kFileAreaSize));

// A field of a file area by its name, for reading and writing it with the table's
// functions; a name the table does not hold does not compile.
consteval const engine::FieldSpec& FileField(std::string_view name) {
  return engine::FieldNamed(kFileAreaFields, name);
}

// The texts of dateFormat, indexed by the stored code.
inline constexpr std::array<std::string_view, 3> kDateFormatTexts = {"MM\\DD\\YY", "YY\\MM\\DD",
                                                                     "DD\\MM\\YY"};
inline constexpr platform::ValueChoices kDateFormatChoices{kDateFormatTexts, 8};
// A code above 2 shows as "Code N".
std::string DateFormatText(std::uint8_t dateFormat);

// The yes/no bytes are written as 0 or 1 only, but the readers test a stored byte
// differently by field and by place: these are those tests.
enum class YesNoField { kCopyLocal, kNotInTopFiles, kFreeArea, kAllGroups };
enum class YesNoReader { kFormDisplay, kFormEditing, kReport };
// How the reader takes the byte of the field; the form edits each field with the
// yes/no editor of its kFormEditing meaning (copyLocal any byte but 0, In TOPFILES
// inverted).
constexpr platform::YesNoMeaning MeaningOf(YesNoField field, YesNoReader reader) {
  using platform::YesNoMeaning;
  switch (field) {
    case YesNoField::kCopyLocal:
      return reader == YesNoReader::kReport ? YesNoMeaning::kOneIsYes
                                            : YesNoMeaning::kNonzeroIsYes;
    case YesNoField::kNotInTopFiles:
      return YesNoMeaning::kZeroIsYes;
    case YesNoField::kFreeArea:
      return reader == YesNoReader::kFormDisplay ? YesNoMeaning::kNonzeroIsYes
                                                 : YesNoMeaning::kOneIsYes;
    case YesNoField::kAllGroups:
      return YesNoMeaning::kOneIsYes;
  }
  return YesNoMeaning::kOneIsYes;
}
// Whether the byte of the field reads as Yes ("In TOPFILES" for kNotInTopFiles).
bool ReadsAsYes(YesNoField field, YesNoReader reader, std::uint8_t value);

// Empties a file area in place; dateFormat, the kept tail and the text bytes behind
// the new terminators keep what the buffer held.
void BlankFileArea(std::span<std::uint8_t> record);

}  // namespace zorvan::fileedit
