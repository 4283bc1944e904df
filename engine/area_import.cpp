#include "engine/area_import.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/area_columns.h"
#include "engine/area_file.h"

namespace zorvan::engine {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

ImportError LineError(int line, std::string what) { return {line, "", std::move(what)}; }

// The CSV rows as fields, each with the line it begins on.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  // The next row that is not empty; nothing at the end or on a fault.
  std::optional<CsvRow> Next() {
    while (at_ < text_.size() && AtLineEnd()) SkipLineEnd();
    if (at_ >= text_.size()) return std::nullopt;
    CsvRow row{line_, {}};
    for (;;) {
      std::optional<std::string> field = Field();
      if (!field) return std::nullopt;
      row.fields.push_back(std::move(*field));
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size()) SkipLineEnd();
      return row;
    }
  }

  const std::optional<ImportError>& error() const { return error_; }

 private:
  bool AtLineEnd() const { return text_[at_] == '\n' || text_.substr(at_, 2) == "\r\n"; }
  void SkipLineEnd() {
    at_ += text_[at_] == '\r' ? 2 : 1;
    ++line_;
  }

  std::optional<std::string> Field() {
    if (at_ < text_.size() && text_[at_] == '"') return QuotedField();
    std::string field;
    while (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
      if (text_[at_] == '"' || text_[at_] == '\r') return Fault("a quote or CR inside a field that is not quoted");
      field += text_[at_++];
    }
    return field;
  }

  std::optional<std::string> QuotedField() {
    const int opened = line_;
    std::string field;
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '"' && text_.substr(at_, 2) == "\"\"") {
        field += '"';
        ++at_;
      } else if (c == '"') {
        ++at_;
        if (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
          return Fault("text behind the closing quote of a field");
        }
        return field;
      } else {
        if (c == '\n') ++line_;
        field += c;
      }
    }
    line_ = opened;
    return Fault("a quoted field is not closed");
  }

  std::nullopt_t Fault(std::string what) {
    error_ = LineError(line_, std::move(what));
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::optional<ImportError> error_;
};

// The line of every element of the top-level array and of every key of its objects,
// told from the text itself, since the JSON reader keeps no positions.
class JsonKeyLines {
 public:
  explicit JsonKeyLines(std::string_view text) {
    int depth = 0;
    int line = 1;
    bool elementNext = false;  // the next token at depth 1 begins an element of the list
    for (std::size_t at = 0; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '\n') ++line;
      if (IsBlank(c)) continue;
      if (depth == 1 && elementNext && c != ']') {
        elements_.push_back(line);
        keys_.emplace_back();
        elementNext = false;
      }
      if (c == '"') {
        const std::size_t start = at;
        for (++at; at < text.size() && text[at] != '"'; ++at) {
          if (text[at] == '\\') ++at;
        }
        if (depth == 2 && IsFollowedByColon(text, at + 1)) {
          keys_.back().emplace_back(text.substr(start + 1, at - start - 1), line);
        }
      } else if (c == '[' || c == '{') {
        elementNext = ++depth == 1;
      } else if (c == ']' || c == '}') {
        --depth;
      } else if (c == ',' && depth == 1) {
        elementNext = true;
      }
    }
  }

  int ObjectLine(std::size_t object) const {
    return object < elements_.size() ? elements_[object] : 1;
  }
  int KeyLine(std::size_t object, const std::string& key) const {
    if (object >= keys_.size()) return ObjectLine(object);
    for (const auto& [name, line] : keys_[object]) {
      if (name == key) return line;
    }
    return ObjectLine(object);
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool IsFollowedByColon(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at < text.size() && text[at] == ':';
  }

  std::vector<int> elements_;
  std::vector<std::vector<std::pair<std::string_view, int>>> keys_;  // into the text
};

int LineOfByte(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

GivenValue JsonValue(const std::string& key, const nlohmann::json& value, int line) {
  if (value.is_string()) return {key, value.get<std::string>(), line, GivenType::kString};
  if (value.is_number_integer()) return {key, value.dump(), line, GivenType::kNumber};
  return {key, value.dump(), line, GivenType::kOther};
}

// Why a JSON value cannot be meant for the column; nothing for CSV.
std::optional<std::string> TypeFault(const AreaColumn& column, const GivenValue& value) {
  const bool wantsString = IsStringColumn(column);
  if (value.type == GivenType::kPlain) return std::nullopt;
  if (value.type == GivenType::kString && wantsString) return std::nullopt;
  if (value.type == GivenType::kNumber && !wantsString) return std::nullopt;
  return value.text + (wantsString ? " is not a string" : " is not a whole number");
}

// The position a list gives for an area, from 1.
struct Addressed {
  int position = 0;
  std::optional<ImportError> error;

  static Addressed At(int position) { return {position, std::nullopt}; }
  static Addressed Fault(ImportError error) { return {0, std::move(error)}; }
};

Addressed PositionOf(const GivenArea& area, int ordinal, int count) {
  auto given = std::find_if(area.values.begin(), area.values.end(),
                            [](const GivenValue& value) { return value.column == kPositionColumn; });
  if (given == area.values.end()) {
    if (ordinal <= count) return Addressed::At(ordinal);
    return Addressed::Fault(LineError(area.line, "area " + std::to_string(ordinal) + " does not exist, the file holds " +
                                         std::to_string(count)));
  }
  int position = 0;
  const char* end = given->text.data() + given->text.size();
  const auto [stop, failure] = std::from_chars(given->text.data(), end, position);
  const bool number = given->type != GivenType::kString && given->type != GivenType::kOther;
  if (!number || failure != std::errc{} || stop != end || position < 1 || position > count) {
    return Addressed::Fault({given->line, std::string(kPositionColumn),
                             given->text + " is no area of the file (1 to " + std::to_string(count) + ")"});
  }
  return Addressed::At(position);
}

// The kind's columns by name, looked up once per value of a list of 32768 areas.
class ColumnsByName {
 public:
  explicit ColumnsByName(const std::vector<AreaColumn>& columns) {
    for (const AreaColumn& column : columns) byName_.emplace(column.name, &column);
  }
  const AreaColumn* Find(const std::string& name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<std::string, const AreaColumn*> byName_;
};

std::optional<ImportError> UnknownColumn(const ColumnsByName& columns, const GivenValue& value) {
  if (value.column == kPositionColumn || columns.Find(value.column)) return std::nullopt;
  return ImportError{value.line, value.column, "no such column"};
}

// Hudson areas share one message base, whose boards they are told apart by: as in the
// form, an area made or kept a Hudson area may not take a board another area holds.
std::optional<ImportError> SharedHudsonBoard(const AreaKind& kind, const AreaBytes& records,
                                             const std::map<int, const GivenValue*>& hudsonEdits) {
  if (!kind.hasHudsonAreas || hudsonEdits.empty()) return std::nullopt;
  const FieldSpec& board = FieldNamed(kind.fields, "hudsonBase");
  const FieldSpec& base = FieldNamed(kind.fields, "msgBase");
  std::map<std::int64_t, int> holders;
  const int count = RecordCount(kind, records);
  for (int k = 0; k < count; ++k) ++holders[ReadNumber(RecordAt(kind, records, k), board)];
  for (const auto& [position, given] : hudsonEdits) {
    const auto record = RecordAt(kind, records, position - 1);
    const std::int64_t number = ReadNumber(record, board);
    if (ReadNumber(record, base) == 0 && number > 0 && holders[number] > 1) {
      return ImportError{given->line, given->column,
                         "Hudson board " + std::to_string(number) + " is held by another area"};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ImportError::Message() const {
  return "line " + std::to_string(line) + (column.empty() ? "" : ", " + column) + ": " + what;
}

ImportTable ReadCsvTable(std::string_view text) {
  CsvReader reader(WithoutByteOrderMark(text));
  ImportTable table;
  const std::optional<CsvRow> header = reader.Next();
  if (!header) {
    table.error = reader.error() ? reader.error() : LineError(1, "no header row");
    return table;
  }
  for (const std::string& name : header->fields) table.header.push_back({name, "", header->line});
  while (std::optional<CsvRow> row = reader.Next()) {
    if (row->fields.size() != header->fields.size()) {
      table.error = LineError(row->line, std::to_string(row->fields.size()) + " values, the header names " +
                                             std::to_string(header->fields.size()));
      return table;
    }
    GivenArea area{row->line, {}};
    area.values.reserve(row->fields.size());
    for (std::size_t k = 0; k < row->fields.size(); ++k) {
      area.values.push_back({header->fields[k], std::move(row->fields[k]), row->line});
    }
    table.areas.push_back(std::move(area));
  }
  table.error = reader.error();
  return table;
}

ImportTable ReadJsonTable(std::string_view text) {
  ImportTable table;
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& fault) {
    table.error = LineError(LineOfByte(text, fault.byte), "no well-formed JSON");
    return table;
  }
  if (!list.is_array()) {
    table.error = LineError(1, "the JSON is no array of areas");
    return table;
  }
  const JsonKeyLines lines(text);
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (!list[k].is_object()) {
      table.error = LineError(lines.ObjectLine(k), "area " + std::to_string(k + 1) + " is no object");
      return table;
    }
    GivenArea area{lines.ObjectLine(k), {}};
    for (const auto& [key, value] : list[k].items()) {
      area.values.push_back(JsonValue(key, value, lines.KeyLine(k, key)));
    }
    table.areas.push_back(std::move(area));
  }
  return table;
}

ImportTable ReadImportTable(std::string_view text) {
  const std::string_view body = WithoutByteOrderMark(text);
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && body[first] == '[') return ReadJsonTable(body);
  return ReadCsvTable(text);
}

ImportOutcome ApplyImport(const AreaKind& kind, AreaBytes& records, const ImportTable& table) {
  ImportOutcome outcome;
  if (table.error) {
    outcome.error = table.error;
    return outcome;
  }
  const std::vector<AreaColumn> kindColumns = AreaColumns(kind);
  const ColumnsByName columns(kindColumns);
  std::set<std::string> named;
  for (const GivenValue& name : table.header) {
    if ((outcome.error = UnknownColumn(columns, name))) return outcome;
    if (!named.insert(name.column).second) {
      outcome.error = ImportError{name.line, name.column, "is named twice"};
      return outcome;
    }
  }
  const int count = RecordCount(kind, records);
  std::map<int, const GivenValue*> hudsonEdits;  // by position: the value that changed it
  std::vector<int> lineOfArea(static_cast<std::size_t>(count), 0);
  for (std::size_t ordinal = 0; ordinal < table.areas.size(); ++ordinal) {
    const GivenArea& area = table.areas[ordinal];
    const Addressed addressed = PositionOf(area, static_cast<int>(ordinal) + 1, count);
    if ((outcome.error = addressed.error)) return outcome;
    int& seen = lineOfArea[static_cast<std::size_t>(addressed.position - 1)];
    if (seen != 0) {
      outcome.error = LineError(area.line, "area " + std::to_string(addressed.position) +
                                               " is given on line " + std::to_string(seen) + " already");
      return outcome;
    }
    seen = area.line;
    const auto record = RecordAt(kind, records, addressed.position - 1);
    for (const GivenValue& given : area.values) {
      if ((outcome.error = UnknownColumn(columns, given))) return outcome;
      if (given.column == kPositionColumn) continue;
      const AreaColumn& column = *columns.Find(given.column);
      const std::string before = ColumnText(record, column);
      // What the area holds is taken as it is, even where the form would not allow it.
      if (given.text == before && !TypeFault(column, given)) continue;
      std::optional<std::string> fault = TypeFault(column, given);
      const ColumnValue value = fault ? ColumnValue{} : ParseColumnValue(kind, column, given.text);
      if (!fault) fault = value.error;
      if (fault) {
        outcome.error = ImportError{given.line, given.column, *fault};
        return outcome;
      }
      if (ColumnHolds(record, column, value)) continue;
      StoreColumnValue(record, column, value);
      outcome.changes.push_back({addressed.position, column.name, before, ColumnText(record, column)});
      if (column.name == "hudsonBase" || column.name == "msgBase") hudsonEdits[addressed.position] = &given;
    }
  }
  outcome.error = SharedHudsonBoard(kind, records, hudsonEdits);
  return outcome;
}

}  // namespace zorvan::engine
