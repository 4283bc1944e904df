#include "model/settings.h"

#include <array>

#include "model/record_bytes.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/replacement_file.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

using platform::RecordFile;

namespace {

constexpr std::size_t kSettingsRecordSize = 2;
using namespace platform::codes;
constexpr int kMaxColumn = 80;

// Esc leaves the file alone; the column typed stays in use until the file is read again.
constexpr toolkit::KeyLineEntry kColumnPromptKeyLine[] = {
    {"0-9", "Column"},
    {"BkSp", "Erase"},
    {"Enter", "Save"},
    {"Esc", "Don't save"},
};

}  // namespace

void LoadSettings(Editor& editor) {
  editor.autosearchColumn = 1;
  const std::string& name = editor.kind->settingsFile;
  if (!platform::FileExists(name)) return;
  RecordFile file = RecordFile::OpenForReading(name, kSettingsRecordSize);
  if (file.SizeInRecords() > 0) {
    std::array<std::uint8_t, kSettingsRecordSize> record{};
    file.Read(0, record);
    editor.autosearchColumn = record_bytes::ReadWord(record, 0);
  }
  file.Close();
}

void EditAutosearchColumn(Editor& editor) {
  LoadSettings(editor);
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kColumnPromptKeyLine);
  toolkit::DrawBox(1, 14, 20, 10, 60, 14);
  toolkit::WriteAt(25, 12, 1, 14, " Column to start autosearch :");
  const auto column = toolkit::EditNumber(55, 12, editor.autosearchColumn, 2, kMaxColumn);
  editor.autosearchColumn = static_cast<std::uint16_t>(column.value);
  toolkit::PopScreen();
  // Esc keeps the column in use for this run but leaves the file as it was.
  if (toolkit::IsEsc(column.key)) return;
  // Only a column the autosearch can use is stored: a 0, or a column beyond the name
  // read from a damaged file and left as it was, is stored as 1.
  if (editor.autosearchColumn < 1 || editor.autosearchColumn > kMaxColumn) {
    editor.autosearchColumn = 1;
  }
  std::array<std::uint8_t, kSettingsRecordSize> record{};
  record_bytes::WriteWord(record, 0, editor.autosearchColumn);
  platform::ReplacementFile file(editor.kind->settingsFile, platform::LinkRule::kReplaceTheLink);
  file.Append(record);
  file.Commit();
}

}  // namespace zorvan::engine
