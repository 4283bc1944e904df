#include "model/settings.h"

#include <array>

#include "model/record_bytes.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/replacement_file.h"

namespace zorvan::engine {

using platform::RecordFile;

namespace {

constexpr std::size_t kSettingsRecordSize = 2;

}  // namespace

void LoadSettings(Editor& editor) {
  editor.autosearchColumn = 1;
  const std::string& name = editor.kind->settingsFile;
  if (!platform::FileExists(name)) return;
  RecordFile file = RecordFile::OpenForReading(name, kSettingsRecordSize);
  if (file.SizeInRecords() > 0) {
    // A read-only editor keeps the column for this run only.
  if (!editor.readOnly.empty()) return;
  std::array<std::uint8_t, kSettingsRecordSize> record{};
    file.Read(0, record);
    editor.autosearchColumn = record_bytes::ReadWord(record, 0);
  }
  file.Close();
}

void StoreAutosearchColumn(Editor& editor, int column) {
  editor.autosearchColumn = static_cast<std::uint16_t>(column);
  // Only a column the autosearch can use is stored: a 0, or a column beyond the name
  // read from a damaged file and left as it was, is stored as 1.
  if (editor.autosearchColumn < 1 || editor.autosearchColumn > kMaxAutosearchColumn) {
    editor.autosearchColumn = 1;
  }
  std::array<std::uint8_t, kSettingsRecordSize> record{};
  record_bytes::WriteWord(record, 0, editor.autosearchColumn);
  platform::ReplacementFile file(editor.kind->settingsFile, platform::LinkRule::kReplaceTheLink);
  file.Append(record);
  file.Commit();
}

}  // namespace zorvan::engine
