#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/command_outcome.h"
#include "model/editor.h"

namespace zorvan::engine {

// The area file: fixed records by position, opened and closed by every operation.

// A file of more areas than the editors take is refused by every command, before
// anything is allocated for its records: exit code 1 and a line saying so.
// The most bytes an area file can hold: kMaxAreas areas and those of an incomplete one.
std::size_t LargestAreaFileSize(const AreaKind& kind);

void RefuseMoreAreasThanAnEditorTakes(const AreaKind& kind, std::int64_t areas);

// An area file of `size` bytes as it is held in memory: its whole records, and the
// bytes of an incomplete last one. The size is the system's 64-bit one and is refused
// as it is, before it is narrowed to a size in memory (32 bits on some systems).
struct AreaFileParts {
  std::size_t records = 0;
  std::size_t tail = 0;
};
AreaFileParts PartsOfAreaFile(const AreaKind& kind, std::int64_t size);

// Number of records minus 1; -1 for a file without records.
int LastAreaIndex(const AreaKind& kind);
// Reads the record at the cursor index into the current record.
[[nodiscard]] FileCheck ReadCurrentArea(Editor& editor);
// Writes the current record over the record at the cursor index.
[[nodiscard]] FileCheck WriteCurrentArea(Editor& editor);

// The record at a position of a buffer of whole records.
std::span<std::uint8_t> RecordAt(const AreaKind& kind, std::span<std::uint8_t> records, int index);
std::span<const std::uint8_t> RecordAt(const AreaKind& kind, std::span<const std::uint8_t> records,
                                       int index);
inline std::span<std::uint8_t> RecordAt(const AreaKind& kind, AreaBytes& records, int index) {
  return RecordAt(kind, std::span<std::uint8_t>(records), index);
}
inline std::span<const std::uint8_t> RecordAt(const AreaKind& kind, const AreaBytes& records,
                                              int index) {
  return RecordAt(kind, std::span<const std::uint8_t>(records), index);
}
int RecordCount(const AreaKind& kind, std::span<const std::uint8_t> records);
// The name field read as text up to its terminating zero (at most the field width).
std::string AreaName(const AreaKind& kind, std::span<const std::uint8_t> record);

// All records of the area file in one read, concatenated.
AreaBytes ReadAllAreas(const AreaKind& kind);
// The whole area file in a vector of its own, for work that adds records to it (the
// command line): its records, and the bytes of an incomplete last record, which are
// no area but are kept behind the records by every rebuild; and what tells the file
// as it was read from a later state of it.
struct AreaFileContent {
  AreaBytes records;
  AreaBytes tail;
  KnownAreaFile known;
};
AreaFileContent ReadAreaFileContent(const AreaKind& kind);
// Records first .. first + count - 1 in one read, of the file the editor knows; none
// when it is no longer that file.
[[nodiscard]] std::optional<AreaBytes> ReadKnownAreas(const Editor& editor, int first, int count);

}  // namespace zorvan::engine
