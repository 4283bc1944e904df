#include "engine/groups.h"

#include <algorithm>
#include <array>

#include "engine/area_file.h"
#include "engine/browser.h"
#include "platform/record_file.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

using platform::RecordFile;

namespace {

constexpr std::size_t kGroupNameWidth = 80;
constexpr int kFieldWidth = 58;
constexpr int kListTextWidth = 55;
constexpr int kListRows = 4;
using namespace platform::codes;

constexpr toolkit::KeyLineEntry kGroupListKeyLine[] = {
    {"\x18\x19", "Choose"},
    {"Enter", "Take"},
    {"Esc", "Cancel"},
};
constexpr toolkit::KeyLineEntry kGroupPromptKeyLine[] = {
    {"Enter", "Choose group"},
    {"Esc", "Cancel"},
};

std::string PadTo(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The open list of the picker: a box below the field with four rows of items.
class PickerList {
 public:
  PickerList(const AreaKind& kind, int column, int row, int item)
      : kind_(kind), column_(column), row_(row), count_(countGroups(kind)), top_(item),
        current_(item) {}

  // Returns the chosen item; the key that ended the list is the last picker key.
  int Run() {
    toolkit::DrawKeyLine(kGroupListKeyLine);
    toolkit::DrawBox(5, 15, column_, row_ + 1, column_ + 56, row_ + 6);
    DrawRows();
    const int initial = current_;
    for (;;) {
      toolkit::ReadKeyStroke();
      platform::KeyStroke& key = toolkit::LastKey();
      if (key.ascii == kEnter || key.ascii == kEsc) {
        LastPickerKey() = key;
        if (key.ascii == kEnter) return current_;
        key.ascii = 0;
        return initial;
      }
      if (key.scan == kDownScan && current_ < count_) MoveDown();
      if (key.scan == kUpScan && current_ > 0) MoveUp();
    }
  }

 private:
  void MoveDown() {
    if (current_ - top_ == kListRows - 1) {
      top_ = current_ - 2;
      ++current_;
      DrawRows();
      return;
    }
    ++current_;
    DrawItem(current_ - 1);
    DrawItem(current_);
  }

  void MoveUp() {
    if (current_ == top_) {
      top_ = current_ - 1;
      --current_;
      DrawRows();
      return;
    }
    --current_;
    DrawItem(current_ + 1);
    DrawItem(current_);
  }

  // Rows without an item keep the box's blank interior.
  void DrawRows() {
    for (int item = top_; item < top_ + kListRows && item <= count_; ++item) DrawItem(item);
  }

  void DrawItem(int item) {
    const bool highlighted = item == current_;
    const std::string text = groupItemText(kind_, item).substr(0, kListTextWidth);
    toolkit::WriteGlyphsAt(column_ + 1, row_ + 2 + item - top_, highlighted ? 7 : 5,
                           highlighted ? 0 : 14, " " + PadTo(text, kListTextWidth));
  }

  const AreaKind& kind_;
  int column_;
  int row_;
  int count_;
  int top_;  // item on the list's top row
  int current_;
};

// A group field is one byte, so no area belongs to a group numbered above 255.
bool InGroup(std::span<const std::uint8_t> groups, int group) {
  if (group > 0xFF) return false;
  return std::find(groups.begin(), groups.end(), static_cast<std::uint8_t>(group)) != groups.end();
}

int MarkableAreas(const Editor& editor) { return std::min(editor.lastIndex + 1, kMaxAreas); }

// Marks exactly the areas holding the group in any of their four group fields;
// item 0 marks every area. The page is redrawn in the new colours.
void ReplaceMarksByGroup(Editor& editor, int item) {
  const auto marks = editor.marks.begin();
  std::fill(marks, marks + MarkableAreas(editor), static_cast<std::uint8_t>(item == 0 ? 1 : 0));
  if (item != 0) {
    const AreaKind& kind = *editor.kind;
    const AreaBytes records = ReadAllAreas(kind);
    const int count = std::min(static_cast<int>(records.size() / kind.recordSize), kMaxAreas);
    for (int index = 0; index < count; ++index) {
      std::span<const std::uint8_t> groups(
          records.data() + static_cast<std::size_t>(index) * kind.recordSize + kind.groupOffset, 4);
      if (InGroup(groups, item)) editor.marks[static_cast<std::size_t>(index)] = 1;
    }
  }
  DrawPageFrom(editor, editor.PageTop());
  ShowCursorLine(editor);
}

// Waits for Enter or Tab, which open the picker's list at item 0, or Esc; other keys
// are ignored. The last picker key tells a pick (Enter) from a cancel.
int AskForGroup(const AreaKind& kind) {
  for (;;) {
    toolkit::ReadKeyStroke();
    const std::uint8_t key = toolkit::LastKey().ascii;
    if (key == kEsc) return 0;
    if (key == kEnter || key == kTab) return pickGroup(kind, 12, 12, 0);
  }
}

}  // namespace

int countGroups(const AreaKind& kind) {
  RecordFile file = RecordFile::OpenForReading(kind.groupFile, kGroupRecordSize);
  const auto count = file.SizeInRecords();
  file.Close();
  return static_cast<int>(count);
}

std::string GroupName(std::span<const std::uint8_t> record) {
  std::span<const std::uint8_t> field = record.first(std::min(record.size(), kGroupNameWidth));
  return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

std::string groupItemText(const AreaKind& kind, int item) {
  if (item == 0) return std::string(kSelectedItemsText);
  RecordFile file = RecordFile::OpenForReading(kind.groupFile, kGroupRecordSize);
  std::string name;
  if (item <= file.SizeInRecords()) {
    std::array<std::uint8_t, kGroupRecordSize> record{};
    file.Read(item - 1, record);
    name = GroupName(record);
  }
  file.Close();
  return name;
}

platform::KeyStroke& LastPickerKey() {
  static platform::KeyStroke key;
  return key;
}

int pickGroup(const AreaKind& kind, int column, int row, int item) {
  toolkit::PushScreen();
  toolkit::DrawActiveField(column, row, kFieldWidth, groupItemText(kind, item));
  const std::uint8_t calledBy = toolkit::LastKey().ascii;
  if (calledBy == kTab || calledBy == kEnter) item = PickerList(kind, column, row, item).Run();
  toolkit::PopScreen();
  toolkit::WriteGlyphsAt(column, row, 1, 15, PadTo(groupItemText(kind, item), kFieldWidth));
  toolkit::LastKey() = {};
  return item;
}

void selectGroup(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  toolkit::PushScreen();
  toolkit::DrawKeyLine(kGroupPromptKeyLine);
  LastPickerKey() = {};
  toolkit::DrawBox(1, 15, 11, 11, 69, 13);
  // A group file that cannot be read stops the editor here, before the prompt.
  countGroups(kind);
  // Called by "/", the picker shows only its field until Enter or Tab opens the list.
  pickGroup(kind, 12, 12, 0);
  const int item = AskForGroup(kind);
  toolkit::PopScreen();
  if (LastPickerKey().ascii != kEnter) return;
  ReplaceMarksByGroup(editor, item);
}

}  // namespace zorvan::engine
