#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_columns.h"
#include "model/editor.h"
#include "platform/byte_pieces.h"

namespace zorvan::engine {

// An exported area list (model/area_export.h) read back: the values it gives, each
// with the line it stands on, checked and written into the areas they name. Columns
// may be left out; a value the area already holds is not written, so the bytes a
// list does not show (kept bytes, bytes behind the terminators) always stay.

struct ImportError {
  int line = 0;
  std::string column;  // empty when the fault is the line's
  std::string what;
  // "line 12, readLevel: 70000 is above 65000"
  std::string Message() const;
};

// How a JSON list typed a value; every CSV value is plain text.
enum class GivenType { kPlain, kString, kNumber, kOther };

struct GivenValue {
  std::string column;
  std::string text;  // UTF-8; a JSON number as its decimal digits
  int line = 0;
  GivenType type = GivenType::kPlain;
};

struct GivenArea {
  int line = 0;
  std::vector<GivenValue> values;
};

struct ImportTable {
  std::vector<GivenArea> areas;
  // The columns a CSV header names, with its line, so a name no kind knows is
  // reported there.
  std::vector<GivenValue> header;
  std::optional<ImportError> error;  // the file is no list at all
};

// RFC 4180, lines ending in CR LF or LF; a byte order mark in front is passed over.
// The values are separated by commas, or by semicolons when the header row is (as
// spreadsheets of many languages save CSV).
// Every row must give as many values as the header names; an empty line is a row of
// one empty value, and only the line end behind the last row ends the table.
ImportTable ReadCsvTable(std::string_view text);

struct ValueChange {
  int position = 0;  // as the editor's list counts (AreaKind::firstPosition)
  std::string column;
  std::string before;  // as exported
  std::string after;
};

struct ImportOutcome {
  std::vector<ValueChange> changes;
  // Areas the list added behind the last: the last `added` records, new blank
  // records of the kind holding the rows' values.
  int added = 0;
  // By index from 0: the line the list gives the area on, 0 where it gives none.
  std::vector<int> lineOfArea;
  std::optional<ImportError> error;  // the first bad value; then nothing may be written
};

// The most bytes a list of areas is read to before it is refused: what a list of the
// most areas an area file holds may take. An exported value may be several times the
// bytes it is stored in (a control byte becomes "\u0001"), so eight times the largest
// area file.
std::size_t LargestListSize(const AreaKind& kind);

// Writes the values of a list into the records, each area addressed by its position
// column (counted as the editor's list counts) or else by its place in the list, as
// soon as it is read from its pieces. A row for the area next after the last adds
// that area (a message area numbered by its place), so that rows behind the file
// create areas in order; a row past the next is refused, as is one past the most
// areas a file holds. Rows are taken as they are read, so neither the list nor a
// table of it is held. CSV as ReadCsvTable reads it; JSON when the first character
// that is no blank is "[" or "{": an array of objects, the keys being column names,
// each once in its object, the values strings or numbers, a value nested deeper
// refused. Values are checked against the limits of the form row that edits them,
// and as in the form no Hudson area may take a board another area holds; `check` may
// refuse a value that would change an area for a reason outside the records (an
// address AKA.PRO does not hold): why, or nothing. A fault in reading the list is the
// error wherever it stands, so after a bad value the list is still read to its end (or
// its fault), nothing more applied; else the first bad value. The records are then
// partly changed and must not be written.
using ValueCheck =
    std::function<std::optional<std::string>(const AreaColumn&, const ColumnValue&)>;
ImportOutcome ImportList(const AreaKind& kind, AreaBytes& records, platform::BytePieces& list,
                         const ValueCheck& check = {});
ImportOutcome ImportList(const AreaKind& kind, AreaBytes& records, std::string_view text,
                         const ValueCheck& check = {});

}  // namespace zorvan::engine
