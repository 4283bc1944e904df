#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_kind.h"
#include "platform/value_texts.h"

namespace zorvan::engine {

// The areas as a table for other programs: one column per field of the kind's table
// (the members of a group field each in a column of their own), the kept bytes left
// out (keptTail, and keptByte, which no form shows), and in front the area's
// position, which says which area a row is about.

// The position counts as the editor's list does, from AreaKind::firstPosition.
inline constexpr std::string_view kPositionColumn = "position";

struct AreaColumn {
  const FieldSpec* field;
  int index;  // the member of a group field: "groups2" is index 1
  std::string name;
  // The texts of an enumeration, as the form's picker shows them; null for others.
  const platform::ValueChoices* choices = nullptr;
};

// The field columns of the kind, in file order; kPositionColumn stands before them.
std::vector<AreaColumn> AreaColumns(const AreaKind& kind);
const AreaColumn* FindColumn(std::span<const AreaColumn> columns, std::string_view name);

// Texts and flag sets go as strings, every other column as a number.
bool IsStringColumn(const AreaColumn& column);

// A column's value as exported: a text as UTF-8, a flag set as the letters of its
// flags, an enumeration by its name (EnumerationName), a number as stored, with its
// sign; so is a code no name has.
std::string ColumnText(std::span<const std::uint8_t> record, const AreaColumn& column);
// True when the value is exported as a string: a text, a flag set, a named code.
bool ExportedAsString(std::span<const std::uint8_t> record, const AreaColumn& column);

// The name of an enumeration's value in a list: the form's text in lower case without
// blanks ("Pvt Echomail" is "pvtechomail").
std::string EnumerationName(std::string_view text);

// What a column takes: the limits of the form row that edits the field, or for a
// field no form edits the range of its storage.
struct ColumnLimits {
  std::int64_t lowest = 0;
  std::int64_t highest = 0;
  std::size_t longest = 0;  // characters of a text
  bool upperCase = false;   // a text is stored upper-cased, as the form types it
};
ColumnLimits LimitsOf(const AreaKind& kind, const AreaColumn& column);

// A value given for a column, checked against its limits and turned into what the
// record stores; `error` says why not, after the column name ("70000 is above 65000").
struct ColumnValue {
  std::int64_t number = 0;
  std::string text;  // CP437
  std::optional<std::string> error;

  static ColumnValue OfNumber(std::int64_t number) { return {number, {}, {}}; }
  static ColumnValue OfText(std::string text) { return {0, std::move(text), {}}; }
  static ColumnValue Refusal(std::string why) { return {0, {}, std::move(why)}; }
};
ColumnValue ParseColumnValue(const AreaKind& kind, const AreaColumn& column,
                             std::string_view given);

// True when the record already holds the value, so that nothing is written.
bool ColumnHolds(std::span<const std::uint8_t> record, const AreaColumn& column,
                 const ColumnValue& value);
void StoreColumnValue(std::span<std::uint8_t> record, const AreaColumn& column,
                      const ColumnValue& value);

}  // namespace zorvan::engine
