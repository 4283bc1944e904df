#include "engine/area_file.h"

#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/replacement_file.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

using platform::RecordFile;

std::span<std::uint8_t> RecordAt(const AreaKind& kind, AreaBytes& records, int index) {
  return std::span(records).subspan(static_cast<std::size_t>(index) * kind.recordSize,
                                    kind.recordSize);
}

std::span<const std::uint8_t> RecordAt(const AreaKind& kind, const AreaBytes& records, int index) {
  return std::span(records).subspan(static_cast<std::size_t>(index) * kind.recordSize,
                                    kind.recordSize);
}

int RecordCount(const AreaKind& kind, const AreaBytes& records) {
  return static_cast<int>(records.size() / kind.recordSize);
}

int LastAreaIndex(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  auto count = file.SizeInRecords();
  file.Close();
  return static_cast<int>(count) - 1;
}

void ReadCurrentArea(Editor& editor) {
  RecordFile file = RecordFile::Open(editor.kind->areaFile, editor.kind->recordSize);
  file.Read(editor.cursorIndex, editor.current);
  file.Close();
}

void WriteCurrentArea(Editor& editor) {
  RecordFile file = RecordFile::Open(editor.kind->areaFile, editor.kind->recordSize);
  file.Write(editor.cursorIndex, editor.current);
  file.Close();
}

AreaBytes ReadAreas(const AreaKind& kind, int first, int count) {
  AreaBytes records(static_cast<std::size_t>(count) * kind.recordSize);
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  if (count > 0) file.Read(first, records);
  file.Close();
  return records;
}

AreaBytes ReadAllAreas(const AreaKind& kind) {
  RecordFile file = RecordFile::Open(kind.areaFile, kind.recordSize);
  AreaBytes records(static_cast<std::size_t>(file.SizeInRecords()) * kind.recordSize);
  if (!records.empty()) file.Read(0, records);
  file.Close();
  return records;
}

void BackUpAreaFile(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  toolkit::PushScreen();
  toolkit::ShowWaitNotice("Backing up areas ! Please wait ...");
  const AreaBytes records = ReadAllAreas(kind);
  platform::ReplacementFile backup(kind.backupFile, platform::LinkRule::kReplaceTheLink);
  backup.Append(records);
  backup.Commit();
  if (!records.empty()) {
    std::copy(records.begin(), records.begin() + static_cast<long>(kind.recordSize),
              editor.current.begin());
  }
  toolkit::PopScreen();
}

}  // namespace zorvan::engine
