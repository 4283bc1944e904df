#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zorvan::engine {

// How a field keeps its value in the record's bytes. Integers are little-endian and
// unaligned; texts are zero-terminated within their width; kept bytes are carried
// and never read as a value.
enum class FieldStorage { kText, kUnsigned8, kSigned8, kUnsigned16, kSigned16, kFlags32, kKept };

// One field of a record kind: the one place its offset is written. A row with a
// count above 1 is that many fields of one width one after the other (Group #1 to
// Group #4), read and written by index from 0.
struct FieldSpec {
  std::string_view name;
  std::size_t offset;
  std::size_t width;  // bytes of one member; a text's width holds its terminator
  FieldStorage storage;
  int count = 1;

  constexpr std::size_t At(int index = 0) const {
    return offset + static_cast<std::size_t>(index) * width;
  }
  constexpr std::size_t End() const { return At(count); }
  constexpr bool IsNumber() const {
    return storage != FieldStorage::kText && storage != FieldStorage::kKept;
  }
};

using FieldTable = std::span<const FieldSpec>;

constexpr std::size_t StorageWidth(FieldStorage storage) {
  switch (storage) {
    case FieldStorage::kUnsigned8:
    case FieldStorage::kSigned8:
      return 1;
    case FieldStorage::kUnsigned16:
    case FieldStorage::kSigned16:
      return 2;
    case FieldStorage::kFlags32:
      return 4;
    case FieldStorage::kText:
    case FieldStorage::kKept:
      return 0;  // any width
  }
  return 0;
}

// The row of a field by its name; a name the table does not hold is a fault of the
// caller: at compile time it does not compile, at run time it throws.
constexpr const FieldSpec& FieldNamed(FieldTable table, std::string_view name) {
  for (const FieldSpec& field : table) {
    if (field.name == name) return field;
  }
  throw std::out_of_range("no field " + std::string(name));
}

// Nullptr for a name the table does not hold.
const FieldSpec* FindField(FieldTable table, std::string_view name);

// The rows lie in order, one behind the other without gap or overlap, each number
// as wide as its storage, and cover the whole record.
constexpr bool CoversRecord(FieldTable table, std::size_t recordSize) {
  std::size_t next = 0;
  for (const FieldSpec& field : table) {
    const std::size_t storageWidth = StorageWidth(field.storage);
    if (field.offset != next || field.count < 1 || field.width == 0) return false;
    if (storageWidth != 0 && storageWidth != field.width) return false;
    next = field.End();
  }
  return next == recordSize;
}

// A number field's value with its sign (flag sets as unsigned 32 bits).
std::int64_t ReadNumber(std::span<const std::uint8_t> record, const FieldSpec& field,
                        int index = 0);
// Stores the low bytes of the value, as wide as the field.
void WriteNumber(std::span<std::uint8_t> record, const FieldSpec& field, std::int64_t value,
                 int index = 0);
// Up to the first zero, at most the field's width; the view lies in the record.
std::string ReadTextField(std::span<const std::uint8_t> record, const FieldSpec& field);
std::string_view TextFieldIn(std::span<const std::uint8_t> record, const FieldSpec& field);
// At most width - 1 characters and a zero; the bytes behind the zero stay.
void WriteTextField(std::span<std::uint8_t> record, const FieldSpec& field, std::string_view text);
// A number field (its member at index) takes the number, any other the text.
void WriteFieldValue(std::span<std::uint8_t> record, const FieldSpec& field, int index,
                     std::int64_t number, std::string_view text);
// Empties every field of the table but the one named to stay and the kept bytes: a
// number becomes 0, a text gets its terminator at once, the bytes behind it stay.
void BlankFields(std::span<std::uint8_t> record, FieldTable table, std::string_view staying);
// True when the two records differ anywhere in the bytes of the fields first to last.
bool FieldsDiffer(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                  const FieldSpec& first, const FieldSpec& last);

}  // namespace zorvan::engine
