#pragma once

#include "engine/editor.h"

namespace zorvan::engine {

// The area file: fixed records by position, opened and closed by every operation.

// Number of records minus 1; -1 for a file without records.
int LastAreaIndex(const AreaKind& kind);
// Reads the record at the cursor index into the current record.
void ReadCurrentArea(Editor& editor);
// Writes the current record over the record at the cursor index.
void WriteCurrentArea(Editor& editor);
// Copies the area file to the kind's backup, under a wait notice.
void BackUpAreaFile(Editor& editor);

// All records of the area file in one read, concatenated.
AreaBytes ReadAllAreas(const AreaKind& kind);
// Records first .. first + count - 1 in one read.
AreaBytes ReadAreas(const AreaKind& kind, int first, int count);

}  // namespace zorvan::engine
