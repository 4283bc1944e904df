#include "engine/rebuild.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/record_bytes.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

using platform::RecordFile;

std::int16_t StoredAreaNumber(std::span<const std::uint8_t> record) {
  return record_bytes::ReadInt16(record, 0);
}

void SetStoredAreaNumber(std::span<std::uint8_t> record, int number) {
  record_bytes::WriteWord(record, 0, static_cast<std::uint16_t>(number));
}

void AdjustStoredAreaNumber(std::span<std::uint8_t> record, int delta) {
  SetStoredAreaNumber(record, StoredAreaNumber(record) + delta);
}

void RenumberAreas(const AreaKind& kind, AreaBytes& records) {
  if (!kind.numbersAreas) return;
  const int count = RecordCount(kind, records);
  for (int i = 0; i < count; ++i) SetStoredAreaNumber(RecordAt(kind, records, i), i + 1);
}

namespace {

// Best effort only: the run-time error of the failure that brought us here is the
// one the operator must see.
void RemoveScratchFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
}

// A scratch file left by a failed run is dropped rather than written through, so a
// symbolic link of that name can never lead the rebuild into another file. A
// directory of that name stays and makes the creation fail.
void DropLeftoverScratchFile(const std::string& name) {
  std::error_code error;
  auto status = std::filesystem::symlink_status(name, error);
  if (!error && status.type() != std::filesystem::file_type::directory) {
    RemoveScratchFile(name);
  }
}

}  // namespace

void ReplaceFileContent(std::string_view target, std::string_view scratchName,
                        std::size_t recordSize, std::span<const std::uint8_t> records,
                        std::span<const std::uint8_t> tail) {
  // Beside the file a symbolic link leads to, so the rename replaces that file.
  const std::string real = platform::RealFileName(target);
  const std::size_t slash = real.rfind('/');
  const std::string scratch = slash == std::string::npos
                                  ? platform::ResolveFileName(scratchName)
                                  : real.substr(0, slash + 1) + std::string(scratchName);
  DropLeftoverScratchFile(scratch);
  bool created = false;
  try {
    RecordFile file = RecordFile::Create(scratch, recordSize);
    created = true;
    if (!records.empty()) file.Write(0, records);
    if (!tail.empty()) file.Write(static_cast<std::int64_t>(records.size() / recordSize), tail);
    file.Sync();
    file.Close();
    platform::ReplaceFile(scratch, real);
  } catch (const platform::ProgramExit&) {
    if (created) RemoveScratchFile(scratch);
    throw;
  }
}

void ReplaceAreaFile(const AreaKind& kind, std::span<const std::uint8_t> records,
                     std::span<const std::uint8_t> tail) {
  ReplaceFileContent(kind.areaFile, kScratchFile, kind.recordSize, records, tail);
}

}  // namespace zorvan::engine
