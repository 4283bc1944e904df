#include "model/field_table.h"

#include <algorithm>

#include "model/record_bytes.h"

namespace zorvan::engine {

const FieldSpec* FindField(FieldTable table, std::string_view name) {
  auto found = std::find_if(table.begin(), table.end(),
                            [&](const FieldSpec& field) { return field.name == name; });
  return found == table.end() ? nullptr : &*found;
}

std::int64_t ReadNumber(std::span<const std::uint8_t> record, const FieldSpec& field, int index) {
  const std::size_t at = field.At(index);
  switch (field.storage) {
    case FieldStorage::kUnsigned8:
      return record[at];
    case FieldStorage::kSigned8:
      return static_cast<std::int8_t>(record[at]);
    case FieldStorage::kUnsigned16:
      return record_bytes::ReadWord(record, at);
    case FieldStorage::kSigned16:
      return record_bytes::ReadInt16(record, at);
    case FieldStorage::kFlags32:
      return record_bytes::ReadLong(record, at);
    case FieldStorage::kText:
    case FieldStorage::kKept:
      break;
  }
  throw std::logic_error("field " + std::string(field.name) + " holds no number");
}

void WriteNumber(std::span<std::uint8_t> record, const FieldSpec& field, std::int64_t value,
                 int index) {
  const std::size_t at = field.At(index);
  const auto bits = static_cast<std::uint64_t>(value);
  switch (StorageWidth(field.storage)) {
    case 1:
      record[at] = static_cast<std::uint8_t>(bits);
      return;
    case 2:
      record_bytes::WriteWord(record, at, static_cast<std::uint16_t>(bits));
      return;
    case 4:
      record_bytes::WriteLong(record, at, static_cast<std::uint32_t>(bits));
      return;
  }
  throw std::logic_error("field " + std::string(field.name) + " holds no number");
}

std::string ReadTextField(std::span<const std::uint8_t> record, const FieldSpec& field) {
  return record_bytes::ReadText(record, field.offset, field.width);
}

std::string_view TextFieldIn(std::span<const std::uint8_t> record, const FieldSpec& field) {
  return record_bytes::TextIn(record, field.offset, field.width);
}

void WriteTextField(std::span<std::uint8_t> record, const FieldSpec& field, std::string_view text) {
  record_bytes::WriteText(record, field.offset, field.width, text);
}

void WriteFieldValue(std::span<std::uint8_t> record, const FieldSpec& field, int index,
                     std::int64_t number, std::string_view text) {
  if (field.IsNumber()) {
    WriteNumber(record, field, number, index);
  } else {
    WriteTextField(record, field, text);
  }
}

void BlankFields(std::span<std::uint8_t> record, FieldTable table, std::string_view staying) {
  for (const FieldSpec& field : table) {
    if (field.name == staying || field.storage == FieldStorage::kKept) continue;
    const std::size_t length = field.IsNumber() ? field.End() - field.offset : 1;
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(field.offset), length, std::uint8_t{0});
  }
}

bool FieldsDiffer(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                  const FieldSpec& first, const FieldSpec& last) {
  const std::size_t length = last.End() - first.offset;
  return !std::equal(a.begin() + static_cast<std::ptrdiff_t>(first.offset),
                     a.begin() + static_cast<std::ptrdiff_t>(first.offset + length),
                     b.begin() + static_cast<std::ptrdiff_t>(first.offset));
}

}  // namespace zorvan::engine
