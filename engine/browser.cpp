#include "engine/browser.h"

#include <algorithm>
#include <cstdint>

#include "engine/area_file.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kListColumn = 3;
constexpr int kLineWidth = 76;
constexpr int kNumberWidth = 5;
constexpr int kNameColumns = 70;
constexpr char kMiddleDot = '\xFA';

int ScreenRowOf(int pageRow) { return kFirstListRow + pageRow; }

// Message areas show the number stored in the record, so two records may show the
// same number; file areas show their position from 0.
int ShownNumber(const AreaKind& kind, std::span<const std::uint8_t> record, int index) {
  if (!kind.numbersAreas) return index;
  return static_cast<std::int16_t>(record[0] | (record[1] << 8));
}

std::string NumberField(int number) {
  const std::string digits = std::to_string(number);
  if (digits.size() >= kNumberWidth) return digits;
  const std::string filler = std::string(" ") + std::string(4, kMiddleDot);
  return filler.substr(0, kNumberWidth - digits.size()) + digits;
}

void WriteListLine(int pageRow, LineColours colours, const std::string& text) {
  toolkit::WriteAt(kListColumn, ScreenRowOf(pageRow), colours.background, colours.foreground,
                   text);
}

}  // namespace

std::string AreaName(const AreaKind& kind, std::span<const std::uint8_t> record) {
  const auto field = record.subspan(kind.nameOffset, kind.nameWidth);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

std::string ListLineText(const AreaKind& kind, std::span<const std::uint8_t> record,
                         int index) {
  std::string name = AreaName(kind, record);
  if (name.empty()) name.assign(kNameColumns, kMiddleDot);
  name.resize(kNameColumns, ' ');
  std::string line = NumberField(ShownNumber(kind, record, index)) + ' ' + name;
  // Only a six-character number (-10000 and below) is longer than its field; the
  // line still ends inside the frame.
  line.resize(kLineWidth, ' ');
  return line;
}

LineColours ColoursOf(const Editor& editor, int index) {
  return editor.IsMarked(index) ? kMarkedLine : kNormalLine;
}

void DrawListLine(Editor& editor, LineColours colours) {
  ReadCurrentArea(editor);
  WriteListLine(editor.cursorRow, colours,
                ListLineText(*editor.kind, editor.current, editor.cursorIndex));
}

void ShowBusyLine(Editor& editor) { DrawListLine(editor, kBusyLine); }

void ShowCursorLine(Editor& editor) { DrawListLine(editor, kCursorLine); }

void DrawBlankRow(int pageRow) {
  WriteListLine(pageRow, kNormalLine, std::string(kLineWidth, ' '));
}

void DrawPageFrom(Editor& editor, int top) {
  const AreaKind& kind = *editor.kind;
  const int shown = std::clamp(editor.lastIndex - top + 1, 0, kPageRows);
  const AreaBytes records = ReadAreas(kind, top, shown);
  for (int row = 0; row < kPageRows; ++row) {
    if (row >= shown) {
      DrawBlankRow(row);
      continue;
    }
    const auto record =
        std::span(records).subspan(static_cast<std::size_t>(row) * kind.recordSize,
                                   kind.recordSize);
    WriteListLine(row, ColoursOf(editor, top + row), ListLineText(kind, record, top + row));
  }
}

void OpenBrowser(Editor& editor) {
  toolkit::SetBackground(1);
  toolkit::ClearScreen();
  toolkit::WriteAt(1, 1, 2, 0, toolkit::TitleLine());
  toolkit::DrawBox(0, 2, 2, 3, 78, 24);
  editor.lastIndex = LastAreaIndex(*editor.kind);
  std::fill(editor.marks.begin(), editor.marks.end(), std::uint8_t{0});
  editor.cursorIndex = 0;
  editor.cursorRow = 0;
  DrawPageFrom(editor, 0);
  ShowCursorLine(editor);
}

}  // namespace zorvan::engine
