#include "engine/area_import.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/area_columns.h"
#include "engine/area_file.h"
#include "platform/utf8.h"

namespace zorvan::engine {

namespace {

using platform::WithoutByteOrderMark;

ImportError LineError(int line, std::string what) { return {line, "", std::move(what)}; }

// A list is read no further than the first area no area file can hold.
ImportError PastTheLastArea(int line) {
  return LineError(line, "the list goes on past " + std::to_string(kMaxAreas) + " areas");
}

// The CSV rows as fields, each with the line it begins on.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  // The next row; nothing at the end or on a fault. An empty line is a row of one
  // empty field, so that no value of a one-column list lands on the wrong area; only
  // the line end behind the last row ends the text.
  std::optional<CsvRow> Next() {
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
// in the order they stand, told from the text itself, since the JSON reader gives no
// positions.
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
        for (++at; at < text.size() && text[at] != '"'; ++at) {
          if (text[at] == '\\') ++at;
        }
        if (depth == 2 && IsFollowedByColon(text, at + 1)) keys_.back().push_back(line);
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
  // The line of the object's key that stands as the key-th, from 0.
  int KeyLine(std::size_t object, std::size_t key) const {
    if (object >= keys_.size() || key >= keys_[object].size()) return ObjectLine(object);
    return keys_[object][key];
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool IsFollowedByColon(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at < text.size() && text[at] == ':';
  }

  std::vector<int> elements_;
  std::vector<std::vector<int>> keys_;
};

int LineOfByte(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

// Reads the list as the JSON reader's events come, so that no value is ever built
// or printed as a tree: an array of objects whose values are single strings or
// numbers, and nothing nested deeper, which a list of any size keeps to; each key
// once in its object. The first thing that does not fit stops the reading.
class JsonListReader {
 public:
  using Json = nlohmann::json;

  explicit JsonListReader(std::string_view text) : text_(text), lines_(text) {}

  ImportTable Read() {
    try {
      Json::sax_parse(text_.begin(), text_.end(), this);
    } catch (const Json::exception&) {
      Stop(LineError(1, "no well-formed JSON"));
    }
    return std::move(table_);
  }

  // The events of the JSON reader.
  bool null() { return Scalar("null", GivenType::kOther); }
  bool boolean(bool value) { return Scalar(value ? "true" : "false", GivenType::kOther); }
  bool number_integer(Json::number_integer_t value) {
    return Scalar(std::to_string(value), GivenType::kNumber);
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Scalar(std::to_string(value), GivenType::kNumber);
  }
  bool number_float(Json::number_float_t, const Json::string_t& written) {
    return Scalar(written, GivenType::kOther);
  }
  bool string(Json::string_t& value) { return Scalar(std::move(value), GivenType::kString); }
  bool binary(Json::binary_t&) { return Scalar("binary data", GivenType::kOther); }
  bool start_array(std::size_t) { return Open(false); }
  bool start_object(std::size_t) { return Open(true); }
  bool end_array() {
    --depth_;
    return true;
  }
  bool end_object() {
    --depth_;
    table_.areas.push_back(std::move(area_));
    return true;
  }
  bool key(Json::string_t& name) {
    const int line = lines_.KeyLine(table_.areas.size(), keysRead_++);
    if (!keysOfArea_.insert(name).second) return Stop({line, name, "is named twice"});
    key_ = {std::move(name), "", line, GivenType::kOther};
    return true;
  }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& fault) {
    // A number beyond what the reader holds (1e400) is well-formed JSON, but no value
    // of ours.
    const bool tooLarge = fault.id == 406;
    return Stop(LineError(LineOfByte(text_, byte), tooLarge ? "a number too large for any column"
                                                            : "no well-formed JSON"));
  }

 private:
  enum Depth { kOutside, kInList, kInArea };

  bool Open(bool object) {
    switch (depth_) {
      case kOutside:
        if (object) return NoList();
        break;
      case kInList:
        if (!object) return NoObject();
        if (table_.areas.size() == kMaxAreas) {
          return Stop(PastTheLastArea(lines_.ObjectLine(table_.areas.size())));
        }
        area_ = {lines_.ObjectLine(table_.areas.size()), {}};
        keysOfArea_.clear();
        keysRead_ = 0;
        break;
      default:
        return Stop({key_.line, key_.column, object ? "is an object, no single value"
                                                    : "is an array, no single value"});
    }
    ++depth_;
    return true;
  }

  bool Scalar(std::string text, GivenType type) {
    if (depth_ == kOutside) return NoList();
    if (depth_ == kInList) return NoObject();
    key_.text = std::move(text);
    key_.type = type;
    area_.values.push_back(std::move(key_));
    return true;
  }

  bool NoList() { return Stop(LineError(1, "the JSON is no array of areas")); }
  bool NoObject() {
    const std::size_t area = table_.areas.size();
    return Stop(
        LineError(lines_.ObjectLine(area), "area " + std::to_string(area + 1) + " is no object"));
  }
  bool Stop(ImportError error) {
    if (!table_.error) table_.error = std::move(error);
    return false;
  }

  std::string_view text_;
  JsonKeyLines lines_;
  ImportTable table_;
  int depth_ = kOutside;
  GivenArea area_;
  GivenValue key_;  // the key read last, waiting for its value
  std::unordered_set<std::string> keysOfArea_;
  std::size_t keysRead_ = 0;
};

// Why a JSON value cannot be meant for the column; nothing for CSV.
std::optional<std::string> TypeFault(const AreaColumn& column, const GivenValue& value) {
  const bool wantsString = IsStringColumn(column);
  if (value.type == GivenType::kPlain) return std::nullopt;
  if (value.type == GivenType::kString && wantsString) return std::nullopt;
  if (value.type == GivenType::kNumber && !wantsString) return std::nullopt;
  if (value.type == GivenType::kString && column.choices) return std::nullopt;  // a name
  return value.text + (wantsString ? " is not a string" : " is not a whole number");
}

// The area a row is about, by its index in the file (from 0). The list's position
// counts as the editor's list does, from `first`.
struct Addressed {
  int index = 0;
  std::optional<ImportError> error;

  static Addressed At(int index) { return {index, std::nullopt}; }
  static Addressed Fault(ImportError error) { return {0, std::move(error)}; }
};

Addressed PositionOf(const GivenArea& area, int ordinal, int count, int first) {
  auto given = std::find_if(area.values.begin(), area.values.end(),
                            [](const GivenValue& value) { return value.column == kPositionColumn; });
  if (given == area.values.end()) {
    if (ordinal < count) return Addressed::At(ordinal);
    return Addressed::Fault(LineError(area.line, "area " + std::to_string(ordinal + first) +
                                                     " does not exist, the file holds " +
                                                     std::to_string(count)));
  }
  int position = 0;
  const char* end = given->text.data() + given->text.size();
  const auto [stop, failure] = std::from_chars(given->text.data(), end, position);
  const bool number = given->type != GivenType::kString && given->type != GivenType::kOther;
  if (!number || failure != std::errc{} || stop != end || position < first || position - first >= count) {
    return Addressed::Fault({given->line, std::string(kPositionColumn),
                             given->text + " is no area of the file (" + std::to_string(first) + " to " +
                                 std::to_string(count - 1 + first) + ")"});
  }
  return Addressed::At(position - first);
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
  if (!kind.hudsonBase || hudsonEdits.empty()) return std::nullopt;
  const FieldSpec& board = FieldNamed(kind.fields, "hudsonBase");
  const FieldSpec& base = FieldNamed(kind.fields, "msgBase");
  std::map<std::int64_t, int> holders;
  const int count = RecordCount(kind, records);
  for (int k = 0; k < count; ++k) ++holders[ReadNumber(RecordAt(kind, records, k), board)];
  for (const auto& [index, given] : hudsonEdits) {
    const auto record = RecordAt(kind, records, index);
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
  if (!header || header->fields == std::vector<std::string>{""}) {
    table.error = reader.error() ? reader.error() : LineError(1, "no header row");
    return table;
  }
  for (const std::string& name : header->fields) table.header.push_back({name, "", header->line});
  while (std::optional<CsvRow> row = reader.Next()) {
    if (table.areas.size() == kMaxAreas) {
      table.error = PastTheLastArea(row->line);
      return table;
    }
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

ImportTable ReadJsonTable(std::string_view text) { return JsonListReader(text).Read(); }

ImportTable ReadImportTable(std::string_view text) {
  const std::string_view body = WithoutByteOrderMark(text);
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && (body[first] == '[' || body[first] == '{')) {
    return ReadJsonTable(body);
  }
  return ReadCsvTable(text);
}

ImportOutcome ApplyImport(const AreaKind& kind, AreaBytes& records, const ImportTable& table,
                          const ValueCheck& check) {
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
  std::map<int, const GivenValue*> hudsonEdits;  // by index: the value that changed it
  std::vector<int> lineOfArea(static_cast<std::size_t>(count), 0);
  for (std::size_t ordinal = 0; ordinal < table.areas.size(); ++ordinal) {
    const GivenArea& area = table.areas[ordinal];
    const Addressed addressed = PositionOf(area, static_cast<int>(ordinal), count, kind.firstPosition);
    const int position = addressed.index + kind.firstPosition;
    if ((outcome.error = addressed.error)) return outcome;
    int& seen = lineOfArea[static_cast<std::size_t>(addressed.index)];
    if (seen != 0) {
      outcome.error = LineError(area.line, "area " + std::to_string(position) +
                                               " is given on line " + std::to_string(seen) + " already");
      return outcome;
    }
    seen = area.line;
    const auto record = RecordAt(kind, records, addressed.index);
    for (const GivenValue& given : area.values) {
      if ((outcome.error = UnknownColumn(columns, given))) return outcome;
      if (given.column == kPositionColumn) continue;
      const AreaColumn& column = *columns.Find(given.column);
      const std::string before = ColumnText(record, column);
      std::optional<std::string> fault = TypeFault(column, given);
      // What the area holds is taken as it is, even where the form would not allow it.
      if (given.text == before && !fault) continue;
      const ColumnValue value = fault ? ColumnValue{} : ParseColumnValue(kind, column, given.text);
      if (!fault) fault = value.error;
      const bool holds = !fault && ColumnHolds(record, column, value);
      if (!fault && check && !holds) fault = check(column, value);
      if (fault) {
        outcome.error = ImportError{given.line, given.column, *fault};
        return outcome;
      }
      if (holds) continue;
      StoreColumnValue(record, column, value);
      outcome.changes.push_back({position, column.name, before, ColumnText(record, column)});
      if (column.name == "hudsonBase" || column.name == "msgBase") hudsonEdits[addressed.index] = &given;
    }
  }
  outcome.error = SharedHudsonBoard(kind, records, hudsonEdits);
  return outcome;
}

}  // namespace zorvan::engine
