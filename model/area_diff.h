#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/area_kind.h"
#include "platform/record_file.h"

namespace zorvan::engine {

// What differs between two contents of an area file (an earlier and a later one):
// the areas added, removed, moved and changed, each once. Areas carry no identity,
// so they are paired by what they hold: first the ones of equal content, then those
// of one name, in file order. The pairs whose order both lists share stay in place
// (an insertion ahead of them is no move); any other pair moved. The areas left over
// between two areas in place are paired in order and count as changed; the rest were
// added or removed.

// One value of an area, before and after, as the export writes it (texts as UTF-8,
// flag sets as their letters, numbers as stored), or the bytes of a part no column
// shows in hexadecimal.
struct FieldChange {
  std::string column;
  std::string before;
  std::string after;
  bool isText = false;  // else before and after are numbers
};

struct AreaChange {
  int before = -1;  // position from 0 in the earlier content; -1 for an added area
  int after = -1;   // in the later content; -1 for a removed area
  bool moved = false;
  std::string name;  // UTF-8: the later name, the earlier one of a removed area
  std::vector<FieldChange> fields;
};

struct AreaDiff {
  std::vector<AreaChange> areas;  // in the order of the later content
  bool tailDiffers = false;       // the bytes of an incomplete record behind the last area
  int firstPosition = 1;          // the number of the first area, as the editor's list counts
  bool sameBytes = false;         // the two contents are equal to the last byte
  bool Empty() const { return areas.empty() && !tailDiffers; }
};

// Both are whole file contents: records, then maybe an incomplete one. Only the areas
// between the equal ones at the front and at the back are held at once.
AreaDiff DiffAreaContents(const AreaKind& kind, std::span<const std::uint8_t> earlier,
                          std::span<const std::uint8_t> later);
// The same for two open files (of record size 1), read in pieces.
AreaDiff DiffAreaFiles(const AreaKind& kind, const platform::RecordFile& earlier,
                       const platform::RecordFile& later);

// One line per area, positions counted as the editor's list counts:
//   added: area 7 "Name"
//   removed: area 4 "Name"
//   moved: area 3 -> 5 "Name"
//   changed: area 5 "Name": readLevel 10 -> 20, path "A" -> "B"
// (a moved area that also changed says "moved, changed"), and a line for the tail.
std::string DiffText(const AreaDiff& diff);
// {"areas": [{"change": ..., "before": 3, "after": 5, "name": ..., "fields": [{"column":
// ..., "before": ..., "after": ...}]}], "tailDiffers": false}; positions as the list
// counts them, a side an area lacks left out.
std::string DiffJson(const AreaDiff& diff);

}  // namespace zorvan::engine
