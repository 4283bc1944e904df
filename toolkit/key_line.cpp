#include "toolkit/key_line.h"

#include <cstdint>
#include <string>

#include "toolkit/screen.h"

namespace zorvan::toolkit {

namespace {

constexpr int kFirstColumn = 2;
constexpr int kLastColumn = platform::kScreenColumns - 1;
// Quiet: the row keeps the blue of the screens' empty rows, the words light grey,
// the key names light cyan.
constexpr std::uint8_t kWordAttribute = 0x17;
constexpr std::uint8_t kKeyAttribute = 0x1B;

// How the entries are written: full or short names, one or two blanks between.
struct LineForm {
  bool compact;
  int gap;
};

bool IsCompact(const KeyLineEntry& entry, const LineForm& form) {
  return form.compact && !entry.compactKey.empty();
}

std::string_view KeyName(const KeyLineEntry& entry, const LineForm& form) {
  return IsCompact(entry, form) ? entry.compactKey : entry.key;
}

// The column of the word, counted from the key name's.
int WordOffset(const KeyLineEntry& entry, const LineForm& form) {
  return static_cast<int>(KeyName(entry, form).size()) + (IsCompact(entry, form) ? 0 : 1);
}

int EntryWidth(const KeyLineEntry& entry, const LineForm& form) {
  return WordOffset(entry, form) + static_cast<int>(entry.word.size());
}

int LineWidth(std::span<const KeyLineEntry> entries, const LineForm& form) {
  int width = 0;
  for (const KeyLineEntry& entry : entries) width += EntryWidth(entry, form) + form.gap;
  return width - form.gap;
}

LineForm FormThatFits(std::span<const KeyLineEntry> entries, int room) {
  for (const LineForm form : {LineForm{false, 2}, LineForm{true, 2}}) {
    if (LineWidth(entries, form) <= room) return form;
  }
  return {true, 1};
}

}  // namespace

void DrawKeyLine(std::span<const KeyLineEntry> entries) {
  const LineForm form = FormThatFits(entries, kLastColumn - kFirstColumn + 1);
  const int row = ScreenRows();
  PutGlyphs(1, row, kWordAttribute, std::string(static_cast<std::size_t>(ScreenColumns()), ' '));
  int column = kFirstColumn;
  for (const KeyLineEntry& entry : entries) {
    if (column + EntryWidth(entry, form) - 1 > kLastColumn) break;
    PutGlyphs(column, row, kKeyAttribute, KeyName(entry, form));
    PutGlyphs(column + WordOffset(entry, form), row, kWordAttribute, entry.word);
    column += EntryWidth(entry, form) + form.gap;
  }
}

bool KeypadTellsApart() { return CurrentConsole().TellsKeypadApart(); }

}  // namespace zorvan::toolkit
