#include "toolkit/key_line.h"

#include <cstdint>
#include <string>

#include "toolkit/screen.h"

namespace zorvan::toolkit {

namespace {

constexpr int kRow = platform::kScreenRows;
constexpr int kFirstColumn = 2;
constexpr int kLastColumn = platform::kScreenColumns - 1;
// Quiet: the row keeps the blue of the screens' empty rows, the words light grey,
// the key names light cyan.
constexpr std::uint8_t kWordAttribute = 0x17;
constexpr std::uint8_t kKeyAttribute = 0x1B;

std::string_view KeyName(const KeyLineEntry& entry, bool keypad) {
  return keypad && !entry.keypadKey.empty() ? entry.keypadKey : entry.key;
}

int EntryWidth(const KeyLineEntry& entry, bool keypad) {
  return static_cast<int>(KeyName(entry, keypad).size() + 1 + entry.word.size());
}

int LineWidth(std::span<const KeyLineEntry> entries, bool keypad, int gap) {
  int width = 0;
  for (const KeyLineEntry& entry : entries) width += EntryWidth(entry, keypad) + gap;
  return width - gap;
}

}  // namespace

void DrawKeyLine(std::span<const KeyLineEntry> entries) {
  const bool keypad = KeypadTellsApart();
  const int room = kLastColumn - kFirstColumn + 1;
  const int gap = LineWidth(entries, keypad, 2) <= room ? 2 : 1;
  PutGlyphs(1, kRow, kWordAttribute, std::string(platform::kScreenColumns, ' '));
  int column = kFirstColumn;
  for (const KeyLineEntry& entry : entries) {
    const std::string_view name = KeyName(entry, keypad);
    if (column + EntryWidth(entry, keypad) - 1 > kLastColumn) break;
    PutGlyphs(column, kRow, kKeyAttribute, name);
    PutGlyphs(column + static_cast<int>(name.size()) + 1, kRow, kWordAttribute, entry.word);
    column += EntryWidth(entry, keypad) + gap;
  }
}

bool KeypadTellsApart() { return CurrentConsole().TellsKeypadApart(); }

}  // namespace zorvan::toolkit
