/*
 * Turns the whole records of an area file into CSV or JSON text. WriteCsv and WriteJson walk the
 * records by position, take their columns from AreaColumns and append to the one string a
 * PieceWriter holds. That string goes to the stream between areas once it is large enough, and
 * what remains goes when the PieceWriter is destroyed. ExportCsv and ExportJson run the same two
 * functions over a string stream, so both ways give the same text.
 */
#include "model/area_export.h"

#include <charconv>
#include <iterator>
#include <sstream>

#include "model/area_columns.h"
#include "model/area_file.h"

namespace zorvan::engine {

namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";
// The text made before it goes to the stream: an export of any size is written as it
// is made, never held whole.
constexpr std::size_t kOutputPiece = std::size_t{64} << 10;

// The destructor hands over the text still held, so a function using this may return at any point,
// as WriteJson does for an empty list. The stream has to outlive it. A copy would write the held
// text twice, hence no copying.
class PieceWriter {
 public:
  // The size is looked at only between areas, so the extra 4096 bytes leave room for the area that
  // crosses the limit; a longer one makes the string grow.
  explicit PieceWriter(std::ostream& out) : out_(out) { text_.reserve(kOutputPiece + 4096); }
  ~PieceWriter() { WriteOut(); }
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // The export functions keep this reference to their end. It stays good because WriteOut clears
  // the string and does not replace it.
  std::string& text() { return text_; }
  // Called between areas.
  void MaybeWriteOut() {
    if (text_.size() >= kOutputPiece) WriteOut();
  }

 private:
  void WriteOut() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  std::ostream& out_;
  std::string text_;
};

void AppendDecimal(std::string& text, std::int64_t number) {
  // The longest 64-bit number, -9223372036854775808, takes 20 characters, so to_chars cannot run
  // out of room. It writes no terminating zero, which is why the end it returns is used.
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  text.append(digits, end);
}

void AppendCsvField(std::string& text, std::string_view field, char separator) {
  // No terminating zero here, so the length is passed along. Only the separator in use counts:
  // with a semicolon, a,b stays unquoted, while a"b becomes "a""b".
  const char needsQuotes[] = {separator, '"', '\r', '\n'};
  if (field.find_first_of(std::string_view(needsQuotes, std::size(needsQuotes))) ==
      std::string_view::npos) {
    text += field;
    return;
  }
  text += '"';
  for (char c : field) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
}

// A JSON string as the JSON library writes one: quotes, backslashes and control
// codes escaped, every other byte as it is.
void AppendJsonString(std::string& text, std::string_view value) {
  constexpr char kHex[] = "0123456789abcdef";
  text += '"';
  for (char c : value) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
    // code below 0x20; as unsigned it is kept as it is.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      case '\b': text += "\\b"; break;
      case '\f': text += "\\f"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      default:
        if (byte < 0x20) {
          text += "\\u00";
          text += kHex[byte >> 4];
          text += kHex[byte & 0xF];
        } else {
          text += c;
        }
    }
  }
  text += '"';
}

// What stands before a value of the column in every object: the line break behind
// the value before, the indent and the key.
std::string JsonKeyLead(std::string_view name, bool first) {
  std::string lead = first ? "    " : ",\n    ";
  AppendJsonString(lead, name);
  return lead + ": ";
}

}  // namespace

std::string CsvField(std::string_view text, char separator) {
  std::string field;
  AppendCsvField(field, text, separator);
  return field;
}

void WriteCsv(const AreaKind& kind, std::span<const std::uint8_t> records, std::ostream& out,
              char separator) {
  const std::vector<AreaColumn> columns = AreaColumns(kind);
  PieceWriter writer(out);
  std::string& text = writer.text();
  text += kPositionColumn;
  for (const AreaColumn& column : columns) text += separator + column.name;
  text += kCsvLineEnd;
  // Counts whole records only, so the bytes of an incomplete last one give no row.
  const int count = RecordCount(kind, records);
  for (int position = 0; position < count; ++position) {
    const auto record = RecordAt(kind, records, position);
    AppendDecimal(text, position + kind.firstPosition);
    for (const AreaColumn& column : columns) {
      text += separator;
      AppendCsvField(text, ColumnText(record, column), separator);
    }
    text += kCsvLineEnd;
    writer.MaybeWriteOut();
  }
}

// Laid out as the JSON library lays out a document indented by two.
void WriteJson(const AreaKind& kind, std::span<const std::uint8_t> records, std::ostream& out) {
  const std::vector<AreaColumn> columns = AreaColumns(kind);
  PieceWriter writer(out);
  std::string& text = writer.text();
  const int count = RecordCount(kind, records);
  // Without this an empty list would come out as brackets with a blank line between them. The text
  // still reaches the stream, from the writer's destructor.
  if (count == 0) {
    text += "[]\n";
    return;
  }
  // The keys are the same in every object, so they are escaped once here. The position comes first
  // and is the only key without a comma before it; leads[k] belongs to columns[k].
  const std::string positionLead = JsonKeyLead(kPositionColumn, true);
  std::vector<std::string> leads;
  for (const AreaColumn& column : columns) leads.push_back(JsonKeyLead(column.name, false));
  text += "[\n";
  for (int position = 0; position < count; ++position) {
    const auto record = RecordAt(kind, records, position);
    // The comma stands before each later object, not behind each one, so that none follows the
    // last.
    text += position == 0 ? "  {\n" : ",\n  {\n";
    text += positionLead;
    AppendDecimal(text, position + kind.firstPosition);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const AreaColumn& column = columns[k];
      text += leads[k];
      // Asked for each area anew, since the answer may depend on the record as well as on the
      // column.
      if (ExportedAsString(record, column)) {
        AppendJsonString(text, ColumnText(record, column));
      } else {
        AppendDecimal(text, ReadNumber(record, *column.field, column.index));
      }
    }
    text += "\n  }";
    writer.MaybeWriteOut();
  }
  text += "\n]\n";
}

std::string ExportCsv(const AreaKind& kind, std::span<const std::uint8_t> records,
                      char separator) {
  std::ostringstream out;
  WriteCsv(kind, records, out, separator);
  // The PieceWriter inside WriteCsv is gone by now, so the stream has all the text; str() on an
  // rvalue moves it out without a copy.
  return std::move(out).str();
}

std::string ExportJson(const AreaKind& kind, std::span<const std::uint8_t> records) {
  std::ostringstream out;
  WriteJson(kind, records, out);
  return std::move(out).str();
}

}  // namespace zorvan::engine
