/*
 * Turns the fields of an area record into named columns with text values, and text given for a
 * column back into what the record stores. AreaColumns builds the table from a kind, and the other
 * functions take a column from it. On the way out, ColumnText reads the record and picks letters,
 * a name or digits. On the way in, ParseColumnValue checks the text against LimitsOf and yields a
 * value or a refusal, ColumnHolds compares that value with the record, and StoreColumnValue writes
 * it. Columns hold pointers to the kind's fields and the form's choices, so both must outlive
 * them.
 */
#include "model/area_columns.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/area_form_rows.h"
#include "platform/cp437.h"
#include "platform/value_texts.h"

namespace zorvan::engine {

namespace {

// The byte no form shows or edits goes with the kept tail: a list never shows it, and
// an import never writes it.
constexpr std::string_view kUnshownByte = "keptByte";

// Members count from 1 in the name but from 0 in the index: index 1 of "groups" is "groups2". A
// field with a single member keeps its bare name.
std::string MemberName(const FieldSpec& field, int index) {
  std::string name(field.name);
  return field.count > 1 ? name + std::to_string(index + 1) : name;
}

ColumnLimits StorageLimits(const FieldSpec& field) {
  switch (field.storage) {
    case FieldStorage::kUnsigned8:
      return {.lowest = 0, .highest = 0xFF};
    case FieldStorage::kSigned8:
      return {.lowest = -0x80, .highest = 0x7F};
    case FieldStorage::kUnsigned16:
      return {.lowest = 0, .highest = 0xFFFF};
    case FieldStorage::kSigned16:
      return {.lowest = -0x8000, .highest = 0x7FFF};
    case FieldStorage::kFlags32:
      return {.lowest = 0, .highest = 0xFFFFFFFF};
    // One byte of the width is not available to characters, so a field 36 wide takes 35. The
    // numeric limits stay 0, as ParseText looks only at the length and the upper-case flag.
    case FieldStorage::kText:
      return {.longest = field.width - 1};
    case FieldStorage::kKept:
      break;
  }
  return {};
}

// Name and index must both match, as each member of a group field may have a row of its own. Null
// means that no row edits the field; otherwise the pointer leads into the form's own rows.
const FormRow* FormRowOf(const AreaForm& form, const AreaColumn& column) {
  auto found = std::find_if(form.rows.begin(), form.rows.end(), [&](const FormRow& row) {
    return row.field == column.field->name && row.index == column.index;
  });
  return found == form.rows.end() ? nullptr : &*found;
}

std::string UnicodeName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

std::string ByteName(std::uint8_t code) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned>(code));
  return name;
}

ColumnValue ParseNumber(const ColumnLimits& limits, std::string_view given) {
  std::int64_t number = 0;
  const char* end = given.data() + given.size();
  // Leading zeros are fine; nineteen characters and more are no level or count of ours.
  const bool plausible = !given.empty() && given.size() <= 18 && given.front() != '+';
  // from_chars takes a minus sign but skips no blanks, and it stops at the first character that
  // doesn't fit. Comparing `stop` with `end` is what refuses "12x", which would otherwise pass as
  // 12.
  const auto [stop, failure] = std::from_chars(given.data(), end, number);
  if (!plausible || failure != std::errc{} || stop != end) {
    return ColumnValue::Refusal(std::string(given) + " is not a number");
  }
  if (number < limits.lowest) {
    return ColumnValue::Refusal(std::to_string(number) + " is below " + std::to_string(limits.lowest));
  }
  if (number > limits.highest) {
    return ColumnValue::Refusal(std::to_string(number) + " is above " + std::to_string(limits.highest));
  }
  return ColumnValue::OfNumber(number);
}

// The letters of the set flags in any order and either case; dashes are passed
// over, so a flag row as the form shows it is read too.
ColumnValue ParseFlags(std::string_view given) {
  // An empty text or one of dashes alone gives 0, which clears the whole set.
  std::uint32_t flags = 0;
  for (char letter : given) {
    if (letter == '-') continue;
    // The cast keeps a byte above 0x7F from turning negative where char is signed.
    const int bit = platform::FlagBit(static_cast<std::uint8_t>(letter));
    if (bit < 0) return ColumnValue::Refusal(std::string(given) + " holds " + letter + ", no flag (A-Z, 1-6)");
    flags = platform::SetBit(flags, bit);
  }
  return ColumnValue::OfNumber(flags);
}

ColumnValue ParseText(const ColumnLimits& limits, std::string_view given) {
  platform::Cp437Text text = platform::Utf8ToCp437Text(given);
  // Malformed input is the case with no refused character to name. It has to be tested first,
  // because the next two checks dereference `refused`.
  if (!text.ok && !text.refused) return ColumnValue::Refusal("is not well-formed UTF-8");
  if (!text.ok && *text.refused < 0x20) {
    return ColumnValue::Refusal("holds the control character " + UnicodeName(*text.refused));
  }
  if (!text.ok) return ColumnValue::Refusal("holds " + UnicodeName(*text.refused) + ", which code page 437 lacks");
  // The glyph of a control code reads back as the code, which no form stores: in a
  // name it would reach the report and the terminal as a control byte.
  if (const auto control = platform::FirstControlCode(text.codes)) {
    return ColumnValue::Refusal("holds " + UnicodeName(platform::Cp437ToUnicode(*control)) +
                                ", the control code " + ByteName(*control));
  }
  // The length is counted after conversion, in code page 437 bytes: an "é" takes two bytes in
  // UTF-8 but counts as one here.
  if (text.codes.size() > limits.longest) {
    return ColumnValue::Refusal("has " + std::to_string(text.codes.size()) + " characters, at most " +
                   std::to_string(limits.longest) + " fit");
  }
  if (limits.upperCase) text.codes = platform::UpperCasedText(text.codes);
  return ColumnValue::OfText(std::move(text.codes));
}

// A code is the position of its text among the choices: with four texts, 0 to 3 have names and 4
// has none. Callers fall back to the plain number when nothing comes back.
std::optional<std::string> NameOfCode(const AreaColumn& column, std::int64_t code) {
  if (!column.choices || code < 0 || code >= static_cast<std::int64_t>(column.choices->texts.size())) {
    return std::nullopt;
  }
  return EnumerationName(column.choices->texts[static_cast<std::size_t>(code)]);
}

// "hudson, squish, fido*.msg, jam"
std::string NamesOf(const platform::ValueChoices& choices) {
  std::string names;
  for (std::string_view text : choices.texts) names += (names.empty() ? "" : ", ") + EnumerationName(text);
  return names;
}

// An enumeration's value given by its name, in any case.
std::optional<std::int64_t> CodeOfName(const AreaColumn& column, std::string_view given) {
  if (!column.choices) return std::nullopt;
  // Both sides go through EnumerationName, so "Pvt Echomail" and "pvtechomail" find the same code.
  // If two texts shrink to the same name, the lower code wins.
  const std::string name = EnumerationName(given);
  const auto& texts = column.choices->texts;
  for (std::size_t code = 0; code < texts.size(); ++code) {
    if (EnumerationName(texts[code]) == name) return static_cast<std::int64_t>(code);
  }
  return std::nullopt;
}

}  // namespace

std::vector<AreaColumn> AreaColumns(const AreaKind& kind) {
  std::vector<AreaColumn> columns;
  for (const FieldSpec& field : kind.fields) {
    if (field.storage == FieldStorage::kKept || field.name == kUnshownByte) continue;
    for (int index = 0; index < field.count; ++index) {
      // The column is added before its row is looked up, since FormRowOf matches on the field and
      // index it carries.
      columns.push_back({&field, index, MemberName(field, index)});
      const FormRow* row = kind.form ? FormRowOf(*kind.form, columns.back()) : nullptr;
      if (row) columns.back().choices = row->choices;
    }
  }
  return columns;
}

// Only A to Z are lowered, without regard to the locale; other bytes, such as code page 437
// letters, pass through unchanged.
std::string EnumerationName(std::string_view text) {
  std::string name;
  for (char c : text) {
    if (c != ' ') name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return name;
}

// The match is exact, case included. The pointer leads into the caller's columns and is good only
// while they stay in place.
const AreaColumn* FindColumn(std::span<const AreaColumn> columns, std::string_view name) {
  auto found = std::find_if(columns.begin(), columns.end(),
                            [&](const AreaColumn& column) { return column.name == name; });
  return found == columns.end() ? nullptr : &*found;
}

bool IsStringColumn(const AreaColumn& column) {
  return column.field->storage == FieldStorage::kText ||
         column.field->storage == FieldStorage::kFlags32;
}

std::string ColumnText(std::span<const std::uint8_t> record, const AreaColumn& column) {
  const FieldSpec& field = *column.field;
  if (field.storage == FieldStorage::kText) {
    return platform::Cp437TextToUtf8(ReadTextField(record, field));
  }
  const std::int64_t number = ReadNumber(record, field, column.index);
  if (field.storage == FieldStorage::kFlags32) {
    return platform::FlagLetters(static_cast<std::uint32_t>(number));
  }
  // A code without a name comes out as digits, so an odd value in a record still shows instead of
  // being hidden.
  if (const auto name = NameOfCode(column, number)) return *name;
  return std::to_string(number);
}

// Must follow the same branches as ColumnText, or a bare number would be exported as a string or a
// name as a number. The text test comes first, so ReadNumber is not called on a text field.
bool ExportedAsString(std::span<const std::uint8_t> record, const AreaColumn& column) {
  return IsStringColumn(column) ||
         (column.choices && NameOfCode(column, ReadNumber(record, *column.field, column.index)));
}

// The form's row decides where there is one, and may be narrower than the storage: a number row
// starts at 0 even over a signed field. A flag row adds nothing, so it falls through to the
// storage range.
ColumnLimits LimitsOf(const AreaKind& kind, const AreaColumn& column) {
  const ColumnLimits storage = StorageLimits(*column.field);
  const FormRow* row = kind.form ? FormRowOf(*kind.form, column) : nullptr;
  if (!row) return storage;
  switch (row->editor) {
    case FormEditor::kLine:
      return {.longest = static_cast<std::size_t>(row->limit), .upperCase = row->upperCase};
    case FormEditor::kNumber:
      return {.lowest = 0, .highest = row->limit};
    case FormEditor::kYesNo:
      return {.lowest = 0, .highest = 1};
    case FormEditor::kValuePicker:
    case FormEditor::kStepper:
      // Rows with these two editors must have choices, as the pointer is used unchecked. Four
      // texts give a highest code of 3.
      return {.lowest = 0, .highest = static_cast<std::int64_t>(row->choices->texts.size()) - 1};
    case FormEditor::kOwn:  // a position in a list, such as the AKA picker's
      // Over a signed byte this leaves 0 to 127.
      return {.lowest = 0, .highest = storage.highest};
    case FormEditor::kFlags:
      break;
  }
  return storage;
}

ColumnValue ParseColumnValue(const AreaKind& kind, const AreaColumn& column,
                             std::string_view given) {
  // Names are tried before digits, so a choice whose text is itself a number is taken by its name
  // and not as a code.
  if (const auto code = CodeOfName(column, given)) return ColumnValue::OfNumber(*code);
  // Anything but digits is refused here with the list of names, "-1" included; plain digits go on
  // to the range check as a code.
  if (column.choices && given.find_first_not_of("0123456789") != std::string_view::npos) {
    return ColumnValue::Refusal(std::string(given) + " is none of " + NamesOf(*column.choices));
  }
  const ColumnLimits limits = LimitsOf(kind, column);
  switch (column.field->storage) {
    case FieldStorage::kText:
      return ParseText(limits, given);
    case FieldStorage::kFlags32:
      return ParseFlags(given);
    default:
      return ParseNumber(limits, given);
  }
}

bool ColumnHolds(std::span<const std::uint8_t> record, const AreaColumn& column,
                 const ColumnValue& value) {
  const FieldSpec& field = *column.field;
  // Texts compare byte for byte in code page 437, so a change of case alone counts as a different
  // value.
  if (field.storage == FieldStorage::kText) return ReadTextField(record, field) == value.text;
  return ReadNumber(record, field, column.index) == value.number;
}

// The value's `error` is not looked at. A refusal carries 0 and an empty text, which would be
// written over the field, so callers must check for it first.
void StoreColumnValue(std::span<std::uint8_t> record, const AreaColumn& column,
                      const ColumnValue& value) {
  WriteFieldValue(record, *column.field, column.index, value.number, value.text);
}

}  // namespace zorvan::engine
