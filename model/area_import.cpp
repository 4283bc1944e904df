#include "model/area_import.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/area_columns.h"
#include "model/area_file.h"
#include "model/rebuild.h"
#include "platform/byte_pieces.h"

namespace zorvan::engine {

namespace {

ImportError LineError(int line, std::string what) { return {line, "", std::move(what)}; }

// A list is read no further than the first area no area file can hold.
ImportError PastTheLastArea(int line) {
  return LineError(line, "the list goes on past " + std::to_string(kMaxAreas) + " areas");
}

// Where the readers put what they read: the names of a CSV header, then each area as
// soon as it is complete, so that a list of any size is never held whole.
class AreaSink {
 public:
  virtual void Header(const std::vector<GivenValue>& names) = 0;
  virtual void Area(GivenArea&& area) = 0;

 protected:
  ~AreaSink() = default;
};

// The bytes of a list as they come, with the look-ahead its readers need: two bytes
// for CSV ("\r\n", a doubled quote), the header row for its separator, and for
// telling JSON from CSV the blanks up to the first character. What is read is let go, so a list of any length is held no
// further than its longest look-ahead.
class ListBytes {
 public:
  explicit ListBytes(platform::BytePieces& pieces) : pieces_(pieces) {}

  bool AtEnd() { return held_.empty() && !Fill(1); }
  char Peek() const { return held_.front(); }  // not at the end
  bool Ahead(std::string_view bytes) { return Fill(bytes.size()) && held_.starts_with(bytes); }
  void Skip(std::size_t count = 1) { held_.remove_prefix(count); }

  // The first byte that is no blank, the blanks before it held; nothing at the end.
  std::optional<char> PeekPastBlanks() {
    for (std::size_t at = 0;; ++at) {
      if (!Fill(at + 1)) return std::nullopt;
      if (!IsBlank(held_[at])) return held_[at];
    }
  }
  // Passes over the blanks; the line breaks among them.
  int SkipBlanks() {
    int breaks = 0;
    while (!AtEnd() && IsBlank(Peek())) {
      breaks += Peek() == '\n';
      Skip();
    }
    return breaks;
  }

  // All that is held, at least one byte unless the list ends; let go of here, and
  // valid until the next look-ahead.
  std::string_view TakeHeld() {
    if (!Fill(1)) return {};
    return std::exchange(held_, {});
  }

  // The separator of a CSV list, told by its header row, whose column names hold
  // neither: the first comma or semicolon of the row; a comma when it has neither.
  char HeaderSeparator() {
    for (std::size_t at = 0; Fill(at + 1) && held_[at] != '\n'; ++at) {
      if (held_[at] == ',' || held_[at] == ';') return held_[at];
    }
    return ',';
  }

  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

 private:
  // At least `wanted` bytes held, unless the list ends first.
  bool Fill(std::size_t wanted) {
    while (held_.size() < wanted && !ended_) {
      // What is held is kept before the next piece takes the place of this one.
      if (!held_.empty() && !InCarry()) {
        carry_.assign(held_);
        held_ = carry_;
      }
      const std::string_view next = pieces_.Next();
      if (next.empty()) {
        ended_ = true;
      } else if (held_.empty()) {
        held_ = next;
      } else {
        carry_.erase(0, carry_.size() - held_.size());
        carry_.append(next);
        held_ = carry_;
      }
    }
    return held_.size() >= wanted;
  }
  bool InCarry() const {
    return held_.data() >= carry_.data() && held_.data() <= carry_.data() + carry_.size();
  }

  platform::BytePieces& pieces_;
  std::string_view held_;  // read and not yet taken: in the last piece or in carry_
  std::string carry_;
  bool ended_ = false;
};

void SkipByteOrderMark(ListBytes& bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.Ahead(kByteOrderMark)) bytes.Skip(kByteOrderMark.size());
}

// The CSV rows as fields, each with the line it begins on.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

class CsvReader {
 public:
  explicit CsvReader(ListBytes& bytes) : bytes_(bytes), separator_(bytes.HeaderSeparator()) {}

  char separator() const { return separator_; }

  // The next row; nothing at the end or on a fault. An empty line is a row of one
  // empty field, so that no value of a one-column list lands on the wrong area; only
  // the line end behind the last row ends the text.
  std::optional<CsvRow> Next() {
    if (bytes_.AtEnd()) return std::nullopt;
    CsvRow row{line_, {}};
    for (;;) {
      std::optional<std::string> field = Field();
      if (!field) return std::nullopt;
      row.fields.push_back(std::move(*field));
      if (!bytes_.AtEnd() && bytes_.Peek() == separator_) {
        bytes_.Skip();
        continue;
      }
      if (!bytes_.AtEnd()) SkipLineEnd();
      return row;
    }
  }

  const std::optional<ImportError>& error() const { return error_; }

 private:
  bool AtLineEnd() { return bytes_.Peek() == '\n' || bytes_.Ahead("\r\n"); }
  void SkipLineEnd() {
    bytes_.Skip(bytes_.Peek() == '\r' ? 2 : 1);
    ++line_;
  }

  std::optional<std::string> Field() {
    if (!bytes_.AtEnd() && bytes_.Peek() == '"') return QuotedField();
    std::string field;
    while (!bytes_.AtEnd() && bytes_.Peek() != separator_ && !AtLineEnd()) {
      const char c = bytes_.Peek();
      if (c == '"' || c == '\r') return Fault("a quote or CR inside a field that is not quoted");
      field += c;
      bytes_.Skip();
    }
    return field;
  }

  std::optional<std::string> QuotedField() {
    const int opened = line_;
    std::string field;
    for (bytes_.Skip(); !bytes_.AtEnd();) {
      const char c = bytes_.Peek();
      if (c == '"' && bytes_.Ahead("\"\"")) {
        field += '"';
        bytes_.Skip(2);
      } else if (c == '"') {
        bytes_.Skip();
        if (!bytes_.AtEnd() && bytes_.Peek() != separator_ && !AtLineEnd()) {
          return Fault("text behind the closing quote of a field");
        }
        return field;
      } else {
        if (c == '\n') ++line_;
        field += c;
        bytes_.Skip();
      }
    }
    line_ = opened;
    return Fault("a quoted field is not closed");
  }

  std::nullopt_t Fault(std::string what) {
    error_ = LineError(line_, std::move(what));
    return std::nullopt;
  }

  ListBytes& bytes_;
  char separator_;
  int line_ = 1;
  std::optional<ImportError> error_;
};

// Hands the list to the JSON reader from the pieces themselves, counting the line
// breaks it has taken: the line of the place it stands at, which is where the key,
// the value or the bracket just read ends (no line break is ever inside one).
class JsonInput {
 public:
  using Ch = char;

  JsonInput(ListBytes& bytes, int breaksBefore) : bytes_(&bytes), breaks_(breaksBefore) {}

  // A NUL byte, which no JSON holds outside a string, is the reader's end; Left says
  // whether it was the true end.
  Ch Peek() { return at_ != end_ || Refill() ? *at_ : '\0'; }
  Ch Take() {
    if (at_ == end_ && !Refill()) return '\0';
    const char c = *at_++;
    breaks_ += c == '\n';
    ++taken_;
    return c;
  }
  std::size_t Tell() const { return taken_; }
  bool Left() { return at_ != end_ || Refill(); }
  int Line() const { return breaks_ + 1; }

  // Never written to; the reader asks for these of any stream.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  bool Refill() {
    const std::string_view next = bytes_->TakeHeld();
    at_ = next.data();
    end_ = next.data() + next.size();
    return !next.empty();
  }

  ListBytes* bytes_;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
  int breaks_;
  std::size_t taken_ = 0;
};

// A number as written, as its value: a whole number as its digits (without a sign
// for zero), anything else as written; nothing for a number beyond any double.
std::optional<GivenValue> NumberValue(std::string_view written) {
  const char* end = written.data() + written.size();
  if (written.find_first_of(".eE") == std::string_view::npos) {
    const bool sign = written.front() == '-';
    std::int64_t negative = 0;
    std::uint64_t positive = 0;
    const auto read = sign ? std::from_chars(written.data(), end, negative)
                           : std::from_chars(written.data(), end, positive);
    if (read.ec == std::errc{} && read.ptr == end) {
      const std::string digits = sign ? std::to_string(negative) : std::to_string(positive);
      return GivenValue{"", digits, 0, GivenType::kNumber};
    }
  }
  if (std::isinf(std::strtod(std::string(written).c_str(), nullptr))) return std::nullopt;
  return GivenValue{"", std::string(written), 0, GivenType::kOther};
}

// Reads the list as the JSON reader's events come, so that no value is ever built
// or printed as a tree: an array of objects whose values are single strings or
// numbers, and nothing nested deeper, which a list of any size keeps to; each key
// once in its object. Each area goes to the sink as soon as its object ends. The
// first thing that does not fit stops the reading: its fault, or nothing.
class JsonListReader {
 public:
  // `breaksBefore`: the line breaks of the list in front of the bytes given.
  JsonListReader(ListBytes& bytes, int breaksBefore, AreaSink& sink)
      : sink_(sink), input_(bytes, breaksBefore) {}

  // Numbers come as written; strings must be well-formed UTF-8.
  std::optional<ImportError> Read() {
    constexpr unsigned kFlags =
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(input_, *this);
    if (!result && !error_) {
      // A number beyond what a double holds (1e400) is well-formed JSON, but no value
      // of ours.
      const bool tooLarge = result.Code() == rapidjson::kParseErrorNumberTooBig;
      Stop(LineError(input_.Line(), tooLarge ? "a number too large for any column" : "no well-formed JSON"));
    }
    if (result && input_.Left()) Stop(LineError(input_.Line(), "no well-formed JSON"));
    return std::move(error_);
  }

  // The events of the JSON reader.
  bool Null() { return Scalar("null", GivenType::kOther); }
  bool Bool(bool value) { return Scalar(value ? "true" : "false", GivenType::kOther); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    std::optional<GivenValue> value = NumberValue({text, length});
    if (!value) return Stop(LineError(input_.Line(), "a number too large for any column"));
    return Scalar(std::move(value->text), value->type);
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return Scalar(std::string(text, length), GivenType::kString);
  }
  bool StartArray() { return Open(false); }
  bool StartObject() { return Open(true); }
  bool EndArray(rapidjson::SizeType) {
    --depth_;
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    --depth_;
    ++areasRead_;
    sink_.Area(std::move(area_));
    return true;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    const int line = input_.Line();
    std::string name(text, length);
    const std::size_t hash = std::hash<std::string>{}(name);
    if (NamedBefore(name, hash)) return Stop({line, name, "is named twice"});
    key_ = {std::move(name), "", line, GivenType::kOther};
    keyHash_ = hash;
    return true;
  }
  // Never called with numbers taken as written.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }

 private:
  enum Depth { kOutside, kInList, kInArea };

  bool Open(bool object) {
    switch (depth_) {
      case kOutside:
        if (object) return NoList();
        break;
      case kInList:
        if (!object) return NoObject();
        if (areasRead_ == static_cast<std::size_t>(kMaxAreas)) return Stop(PastTheLastArea(input_.Line()));
        area_ = {input_.Line(), {}};
        keyHashes_.clear();
        keysOfArea_.clear();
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
    keyHashes_.push_back(keyHash_);
    return true;
  }

  bool NoList() { return Stop(LineError(1, "the JSON is no array of areas")); }
  bool NoObject() {
    return Stop(
        LineError(input_.Line(), "area " + std::to_string(areasRead_ + 1) + " is no object"));
  }
  bool Stop(ImportError error) {
    if (!error_) error_ = std::move(error);
    return false;
  }

  // The keys of an area are looked through one by one while they are few, as they
  // are in every list we write (by their hashes, the names compared only where the
  // hashes agree), and through a set once an object has many.
  bool NamedBefore(const std::string& name, std::size_t hash) {
    constexpr std::size_t kFewKeys = 64;
    const std::vector<GivenValue>& values = area_.values;
    if (values.size() < kFewKeys) {
      for (std::size_t i = 0; i < keyHashes_.size(); ++i) {
        if (keyHashes_[i] == hash && values[i].column == name) return true;
      }
      return false;
    }
    if (keysOfArea_.empty()) {
      for (const GivenValue& value : values) keysOfArea_.insert(value.column);
    }
    return !keysOfArea_.insert(name).second;
  }

  AreaSink& sink_;
  JsonInput input_;
  std::optional<ImportError> error_;
  int depth_ = kOutside;
  std::size_t areasRead_ = 0;
  GivenArea area_;
  GivenValue key_;  // the key read last, waiting for its value
  std::size_t keyHash_ = 0;
  std::vector<std::size_t> keyHashes_;  // of the values' keys, in their order
  std::unordered_set<std::string> keysOfArea_;  // of an area with many keys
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

// The area a row's position names: one of the file's, or the next after its last,
// which the row adds; a gap or an area past the most a file holds is refused.
Addressed PositionOf(const GivenArea& area, int ordinal, int count, int first) {
  auto given = std::find_if(area.values.begin(), area.values.end(),
                            [](const GivenValue& value) { return value.column == kPositionColumn; });
  int index = ordinal;
  int line = area.line;
  if (given != area.values.end()) {
    int position = 0;
    const char* end = given->text.data() + given->text.size();
    const auto [stop, failure] = std::from_chars(given->text.data(), end, position);
    const bool number = given->type != GivenType::kString && given->type != GivenType::kOther;
    if (!number || failure != std::errc{} || stop != end || position < first) {
      return Addressed::Fault({given->line, std::string(kPositionColumn),
                               given->text + " is no area of the file (" + std::to_string(first) +
                                   " to " + std::to_string(count - 1 + first) + ")"});
    }
    index = position - first;
    line = given->line;
  }
  const std::string column = given == area.values.end() ? "" : std::string(kPositionColumn);
  if (index > count) {
    return Addressed::Fault({line, column,
                             "area " + std::to_string(index + first) + " would leave a gap: the file holds " +
                                 std::to_string(count) + ", the next area is " + std::to_string(count + first)});
  }
  if (index == kMaxAreas) return Addressed::Fault({line, column, "a file holds no more than " +
                                                                      std::to_string(kMaxAreas) + " areas"});
  return Addressed::At(index);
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
// The value that last changed an area's base or board, for the message.
struct HudsonEdit {
  int line;
  std::string column;
};

std::optional<ImportError> SharedHudsonBoard(const AreaKind& kind, const AreaBytes& records,
                                             const std::map<int, HudsonEdit>& hudsonEdits) {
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
      return ImportError{given.line, given.column,
                         "Hudson board " + std::to_string(number) + " is held by another area"};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ImportError::Message() const {
  return "line " + std::to_string(line) + (column.empty() ? "" : ", " + column) + ": " + what;
}

namespace {

// After its byte order mark.
std::optional<ImportError> ReadCsvAreas(ListBytes& bytes, AreaSink& sink) {
  CsvReader reader(bytes);
  const std::optional<CsvRow> header = reader.Next();
  if (!header || header->fields == std::vector<std::string>{""}) {
    return reader.error() ? reader.error() : LineError(1, "no header row");
  }
  std::vector<GivenValue> names;
  for (const std::string& name : header->fields) names.push_back({name, "", header->line});
  sink.Header(names);
  int areasRead = 0;
  while (std::optional<CsvRow> row = reader.Next()) {
    if (areasRead++ == kMaxAreas) return PastTheLastArea(row->line);
    if (row->fields.size() != header->fields.size()) {
      return LineError(row->line, std::to_string(row->fields.size()) + " values, the header names " +
                                      std::to_string(header->fields.size()) + " separated by '" +
                                      reader.separator() + "'");
    }
    GivenArea area{row->line, {}};
    area.values.reserve(row->fields.size());
    for (std::size_t k = 0; k < row->fields.size(); ++k) {
      area.values.push_back({header->fields[k], std::move(row->fields[k]), row->line});
    }
    sink.Area(std::move(area));
  }
  return reader.error();
}

bool OpensJson(std::optional<char> first) { return first == '[' || first == '{'; }

// JSON when the first character that is no blank opens an array or object, else CSV.
std::optional<ImportError> ReadAreas(platform::BytePieces& pieces, AreaSink& sink) {
  ListBytes bytes(pieces);
  SkipByteOrderMark(bytes);
  if (!bytes.AtEnd() && (bytes.Peek() == '\n' || bytes.Ahead("\r\n"))) {
    // As CSV such a list has no header row; as JSON the blank lines in front are only
    // counted, so that a list of nothing but line ends is never held.
    const int breaks = bytes.SkipBlanks();
    if (!bytes.AtEnd() && OpensJson(bytes.Peek())) return JsonListReader(bytes, breaks, sink).Read();
    return LineError(1, "no header row");
  }
  if (OpensJson(bytes.PeekPastBlanks())) return JsonListReader(bytes, 0, sink).Read();
  return ReadCsvAreas(bytes, sink);
}

// The whole table, for a caller that looks at the rows themselves.
class TableSink : public AreaSink {
 public:
  void Header(const std::vector<GivenValue>& names) override { table.header = names; }
  void Area(GivenArea&& area) override { table.areas.push_back(std::move(area)); }

  ImportTable table;
};


// Writes the values into the records area by area, as they come; after the first
// bad value it takes nothing more.
class ImportApplier : public AreaSink {
 public:
  ImportApplier(const AreaKind& kind, AreaBytes& records, const ValueCheck& check)
      : kind_(kind), records_(records), check_(check), kindColumns_(AreaColumns(kind)),
        columns_(kindColumns_), count_(RecordCount(kind, records)) {
    outcome_.lineOfArea.assign(static_cast<std::size_t>(count_), 0);
  }

  void Header(const std::vector<GivenValue>& names) override {
    std::set<std::string> named;
    for (const GivenValue& name : names) {
      if (Failed(UnknownColumn(columns_, name))) return;
      if (!named.insert(name.column).second) {
        Failed(ImportError{name.line, name.column, "is named twice"});
        return;
      }
    }
  }

  void Area(GivenArea&& area) override {
    if (outcome_.error) return;
    const Addressed addressed = PositionOf(area, ordinal_++, count_, kind_.firstPosition);
    if (Failed(addressed.error)) return;
    const int position = addressed.index + kind_.firstPosition;
    if (addressed.index == count_) AddBlankArea(position);
    int& seen = outcome_.lineOfArea[static_cast<std::size_t>(addressed.index)];
    if (seen != 0) {
      Failed(LineError(area.line, "area " + std::to_string(position) +
                                      " is given on line " + std::to_string(seen) + " already"));
      return;
    }
    seen = area.line;
    const auto record = RecordAt(kind_, records_, addressed.index);
    for (const GivenValue& given : area.values) {
      if (given.column == kPositionColumn) continue;
      const AreaColumn* found = columns_.Find(given.column);
      if (!found) {
        Failed(ImportError{given.line, given.column, "no such column"});
        return;
      }
      const AreaColumn& column = *found;
      const std::string before = ColumnText(record, column);
      std::optional<std::string> fault = TypeFault(column, given);
      // What the area holds is taken as it is, even where the form would not allow it.
      if (given.text == before && !fault) continue;
      const ColumnValue value = fault ? ColumnValue{} : ParseColumnValue(kind_, column, given.text);
      if (!fault) fault = value.error;
      const bool holds = !fault && ColumnHolds(record, column, value);
      if (!fault && check_ && !holds) fault = check_(column, value);
      if (fault) {
        Failed(ImportError{given.line, given.column, *fault});
        return;
      }
      if (holds) continue;
      StoreColumnValue(record, column, value);
      outcome_.changes.push_back({position, column.name, before, ColumnText(record, column)});
      if (column.name == "hudsonBase" || column.name == "msgBase") {
        hudsonEdits_[addressed.index] = {given.line, given.column};
      }
    }
  }

  ImportOutcome Finish() {
    if (!outcome_.error) outcome_.error = SharedHudsonBoard(kind_, records_, hudsonEdits_);
    return std::move(outcome_);
  }

 private:
  // A blank record of the kind behind the last, numbered by its place.
  void AddBlankArea(int position) {
    records_.resize(records_.size() + kind_.recordSize, 0);
    const auto record = RecordAt(kind_, records_, count_);
    kind_.blankRecord(record);
    if (kind_.areaNumber) SetStoredAreaNumber(kind_, record, position);
    outcome_.lineOfArea.push_back(0);
    ++outcome_.added;
    ++count_;
  }

  bool Failed(std::optional<ImportError> error) {
    if (error && !outcome_.error) outcome_.error = std::move(error);
    return outcome_.error.has_value();
  }

  const AreaKind& kind_;
  AreaBytes& records_;
  const ValueCheck& check_;
  const std::vector<AreaColumn> kindColumns_;
  const ColumnsByName columns_;
  int count_;  // of the file as the list has made it so far
  int ordinal_ = 0;  // the place in the list of the next area, from 0
  std::map<int, HudsonEdit> hudsonEdits_;  // by index: the value that changed it
  ImportOutcome outcome_;
};

}  // namespace

ImportTable ReadCsvTable(std::string_view text) {
  TableSink sink;
  platform::WholeText pieces(text);
  ListBytes bytes(pieces);
  SkipByteOrderMark(bytes);
  sink.table.error = ReadCsvAreas(bytes, sink);
  return std::move(sink.table);
}

// A fault in reading the list comes first, wherever it stands: a list that cannot be
// read is reported as such, not by a value before the fault.
ImportOutcome ImportList(const AreaKind& kind, AreaBytes& records, platform::BytePieces& list,
                         const ValueCheck& check) {
  ImportApplier applier(kind, records, check);
  if (std::optional<ImportError> fault = ReadAreas(list, applier)) {
    ImportOutcome refused;
    refused.error = std::move(fault);
    return refused;
  }
  return applier.Finish();
}

ImportOutcome ImportList(const AreaKind& kind, AreaBytes& records, std::string_view text,
                         const ValueCheck& check) {
  platform::WholeText list(text);
  return ImportList(kind, records, list, check);
}

std::size_t LargestListSize(const AreaKind& kind) { return 8 * LargestAreaFileSize(kind); }

}  // namespace zorvan::engine
