/*
 * Finds records in buffers of whole records, and reads and writes the area file by position. The
 * functions that take an Editor first check that the file is still the one it knows and otherwise
 * give up, with FileChanged() or no records; those that take only a kind accept the file as they
 * find it. A count of areas above kMaxAreas ends the command with a ProgramExit.
 */
#include "model/area_file.h"

#include <algorithm>
#include <utility>

#include "model/area_file_watch.h"
#include "model/area_store.h"
#include "model/rebuild.h"
#include "platform/error_stop.h"
#include "platform/record_file.h"

namespace zorvan::engine {

using platform::RecordFile;

// A view into the buffer, not a copy: writing to it changes the buffer. The index has to be from 0
// to RecordCount - 1, as subspan does not check it.
std::span<std::uint8_t> RecordAt(const AreaKind& kind, std::span<std::uint8_t> records, int index) {
  return records.subspan(static_cast<std::size_t>(index) * kind.recordSize, kind.recordSize);
}

std::span<const std::uint8_t> RecordAt(const AreaKind& kind, std::span<const std::uint8_t> records,
                                       int index) {
  return records.subspan(static_cast<std::size_t>(index) * kind.recordSize, kind.recordSize);
}

int RecordCount(const AreaKind& kind, std::span<const std::uint8_t> records) {
  return static_cast<int>(records.size() / kind.recordSize);
}

std::string AreaName(const AreaKind& kind, std::span<const std::uint8_t> record) {
  return ReadTextField(record, *kind.name);
}

int LastAreaIndex(const AreaKind& kind) {
  RecordFile file = RecordFile::OpenForReading(kind.areaFile, kind.recordSize);
  const auto count = file.SizeInRecords();
  file.Close();
  // Checked before the count is narrowed to int, so the cast below cannot cut it.
  RefuseMoreAreasThanAnEditorTakes(kind, count);
  return static_cast<int>(count) - 1;
}

std::size_t LargestAreaFileSize(const AreaKind& kind) {
  // One byte more would complete another area: with records of 100 bytes and a limit of 3 areas,
  // 399 bytes are 3 areas and 99 bytes over.
  return kind.recordSize * (kMaxAreas + 1) - 1;
}

void RefuseMoreAreasThanAnEditorTakes(const AreaKind& kind, std::int64_t areas) {
  if (areas <= kMaxAreas) return;
  throw platform::ProgramExit{1, kind.areaFile + " holds " + std::to_string(areas) +
                                     " areas; at most " + std::to_string(kMaxAreas) +
                                     " can be edited."};
}

AreaFileParts PartsOfAreaFile(const AreaKind& kind, std::int64_t size) {
  const auto recordSize = static_cast<std::int64_t>(kind.recordSize);
  RefuseMoreAreasThanAnEditorTakes(kind, size / recordSize);
  // With records of 100 bytes, a file of 250 gives 200 bytes of records and 50 of tail.
  return {static_cast<std::size_t>(size - size % recordSize),
          static_cast<std::size_t>(size % recordSize)};
}

FileCheck ReadCurrentArea(Editor& editor) {
  std::optional<RecordFile> file = OpenKnownAreaFile(editor);
  // The current record is left as it was when the file has changed.
  if (!file) return FileChanged();
  file->Read(editor.cursorIndex, editor.current);
  file->Close();
  return std::nullopt;
}

// One record changed is a rebuild like any other: the file is the old content or the
// new one at every moment, and on disk once the editor shows the change.
FileCheck WriteCurrentArea(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  // The rebuild needs every other record too, so the whole file has to be in the editor's buffer
  // first.
  if (FileCheck stop = ReadKnownAreaFile(editor)) return stop;
  // A cursor behind the last record would make RecordAt reach outside the records.
  if (editor.cursorIndex >= editor.wholeFile.count()) return FileChanged();
  const auto records = editor.wholeFile.records();
  // The records are a view of the editor's buffer, so this changes the area there; the file gets
  // it from ReplaceAreaFile, as one piece with the rest.
  std::ranges::copy(editor.current, RecordAt(kind, records, editor.cursorIndex).begin());
  NewAreaOrder order(kind);
  order.Add(records);
  return ReplaceAreaFile(editor, order);
}

std::optional<AreaBytes> ReadKnownAreas(const Editor& editor, int first, int count) {
  AreaBytes records(static_cast<std::size_t>(count) * editor.kind->recordSize);
  std::optional<RecordFile> file = OpenKnownAreaFile(editor);
  if (!file) return std::nullopt;
  // A count of 0 still has the file checked: the result is then an empty list, distinct from none
  // for a changed file.
  if (count > 0) file->Read(first, records);
  file->Close();
  return records;
}

// Gives the records alone; ReadAreaFileContent also gives the tail and what a later state of the
// file is compared with.
AreaBytes ReadAllAreas(const AreaKind& kind) {
  RecordFile file = RecordFile::OpenForReading(kind.areaFile, kind.recordSize);
  RefuseMoreAreasThanAnEditorTakes(kind, file.SizeInRecords());
  AreaBytes records(static_cast<std::size_t>(file.SizeInRecords()) * kind.recordSize);
  if (!records.empty()) file.Read(0, records);
  file.Close();
  return records;
}

// A file another program writes while it is read is read again.
AreaFileContent ReadAreaFileContent(const AreaKind& kind) {
  // With a record size of 1, positions are bytes, so the tail can be read from its offset.
  RecordFile file = RecordFile::OpenForReading(kind.areaFile, 1);
  for (;;) {
    // Set before the identity is taken and the content read, so that it covers writes made during
    // the read.
    auto watch = platform::WriteWatch::On(file.descriptor(), file.name());
    const platform::FileIdentity before = platform::IdentityOf(file.descriptor(), file.name());
    const AreaFileParts parts = PartsOfAreaFile(kind, before.size);
    AreaFileContent content;
    content.records.resize(parts.records);
    content.tail.resize(parts.tail);
    if (parts.records > 0) file.Read(0, content.records);
    if (parts.tail > 0) file.Read(static_cast<std::int64_t>(parts.records), content.tail);
    // An identity unlike the one before the read means the sizes or bytes may be out of date: the
    // next round starts with a new watch and empty content.
    if (platform::IdentityOf(file.descriptor(), file.name()) == before) {
      file.Close();
      content.known = KnownContent(before, content.records, content.tail, std::move(watch));
      return content;
    }
  }
}

}  // namespace zorvan::engine
