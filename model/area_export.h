#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "model/editor.h"

namespace zorvan::engine {

// Every area of the records with every column (model/area_columns.h), for
// spreadsheets and scripts.

// A header row of the column names, then one row per area, the values separated by
// commas, or by semicolons as spreadsheets of many languages save CSV; fields holding
// the separator, a quote or a line break are quoted with their quotes doubled, lines
// end in CR LF. Written to the stream as it is made.
void WriteCsv(const AreaKind& kind, std::span<const std::uint8_t> records, std::ostream& out,
              char separator = ',');

// An array of one object per area, the column names as keys in column order; texts
// and flag letters as strings, numbers as numbers. Written to the stream as it is
// made, indented by two.
void WriteJson(const AreaKind& kind, std::span<const std::uint8_t> records, std::ostream& out);

// The same lists as text.
std::string ExportCsv(const AreaKind& kind, std::span<const std::uint8_t> records,
                      char separator = ',');
std::string ExportJson(const AreaKind& kind, std::span<const std::uint8_t> records);

// One CSV field as written: quoted only when it has to be.
std::string CsvField(std::string_view text, char separator = ',');

}  // namespace zorvan::engine
