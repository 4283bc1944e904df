/*
 * Turns a buffer of area records into CSV or JSON text, returned as a string. Both exports walk
 * the records in buffer order and take their columns from AreaColumns, so they agree on columns
 * and positions. An empty buffer gives the CSV header line alone, or an empty JSON array.
 */
#include "engine/area_export.h"

#include <nlohmann/json.hpp>

#include "engine/area_columns.h"
#include "engine/area_file.h"

namespace zorvan::engine {

namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";

}  // namespace

std::string CsvField(std::string_view text) {
  // Text without a comma, quote, CR or LF goes out bare; otherwise it is wrapped and inner quotes
  // doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string ExportCsv(const AreaKind& kind, const AreaBytes& records) {
  const std::vector<AreaColumn> columns = AreaColumns(kind);
  std::string out(kPositionColumn);
  for (const AreaColumn& column : columns) out += ',' + column.name;
  out += kCsvLineEnd;
  // The division rounds down, so a partial record at the end is left out.
  const int count = RecordCount(kind, records);
  for (int position = 0; position < count; ++position) {
    const auto record = RecordAt(kind, records, position);
    out += std::to_string(position + kind.firstPosition);
    for (const AreaColumn& column : columns) out += ',' + CsvField(ColumnText(record, column));
    out += kCsvLineEnd;
  }
  return out;
}

std::string ExportJson(const AreaKind& kind, const AreaBytes& records) {
  const std::vector<AreaColumn> columns = AreaColumns(kind);
  nlohmann::ordered_json areas = nlohmann::ordered_json::array();
  const int count = RecordCount(kind, records);
  for (int position = 0; position < count; ++position) {
    const auto record = RecordAt(kind, records, position);
    // The ordered type keeps insertion order, so the position stays first; plain json would sort
    // the keys.
    nlohmann::ordered_json area;
    area[std::string(kPositionColumn)] = position + kind.firstPosition;
    for (const AreaColumn& column : columns) {
      if (ExportedAsString(record, column)) {
        area[column.name] = ColumnText(record, column);
      } else {
        area[column.name] = ReadNumber(record, *column.field, column.index);
      }
    }
    areas.push_back(std::move(area));
  }
  // dump throws on strings that are not valid UTF-8, so ColumnText must deliver UTF-8.
  return areas.dump(2) + '\n';
}

}  // namespace zorvan::engine
