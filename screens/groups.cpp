#include "screens/groups.h"

#include <algorithm>
#include <optional>

#include "model/area_file.h"
#include "screens/browser.h"
#include "platform/record_file.h"
#include "toolkit/commands.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

namespace zorvan::engine {


namespace {

constexpr int kFieldWidth = 58;
constexpr int kListLineWidth = 56;  // a blank and 55 characters of the item
constexpr int kListBackground = 5;
namespace keys = platform::keys;


std::string PadTo(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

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
          records.data() + static_cast<std::size_t>(index) * kind.recordSize + kind.groups->offset,
          kind.groups->End() - kind.groups->offset);
      if (InGroup(groups, item)) editor.marks[static_cast<std::size_t>(index)] = 1;
    }
  }
  DrawPageFrom(editor, editor.PageTop());
  ShowCursorLine(editor);
}

// Waits for Enter or Tab, which open the picker's list at item 0, or Esc; other keys
// are ignored. Only Enter in the list is a pick; Esc at the prompt or in the list
// ends with no key.
struct GroupPrompt {
  const AreaKind& kind;
  std::optional<toolkit::FieldResult<int>> answer;
};

void OpenGroupList(GroupPrompt& prompt) { prompt.answer = pickGroup(prompt.kind, 12, 12, 0, true); }

constexpr toolkit::Command<GroupPrompt> kGroupPromptCommands[] = {
    {toolkit::ByAscii(keys::kEnter), OpenGroupList, {"Enter", "Choose group"}},
    {toolkit::ByAscii(keys::kTab), OpenGroupList},
    {toolkit::ByAscii(keys::kEsc),
     [](GroupPrompt& p) { p.answer = toolkit::FieldResult<int>{0, {}}; },
     {"Esc", "Cancel"}},
};

toolkit::FieldResult<int> AskForGroup(const AreaKind& kind) {
  GroupPrompt prompt{kind, std::nullopt};
  while (!prompt.answer) {
    toolkit::RunCommand<GroupPrompt>(kGroupPromptCommands, prompt, toolkit::ReadKey());
  }
  return *prompt.answer;
}

}  // namespace

std::string groupItemText(const AreaKind& kind, int item) {
  if (item == 0) return std::string(kSelectedItemsText);
  return GroupNameAt(kind, item);
}

toolkit::FieldResult<int> pickGroup(const AreaKind& kind, int column, int row, int item,
                                    bool openList) {
  toolkit::PushScreen();
  toolkit::DrawActiveField(column, row, kFieldWidth, groupItemText(kind, item));
  toolkit::FieldResult<int> picked{item, {}};
  if (openList) {
    const toolkit::PickList list{column, row, kListLineWidth, kListBackground,
                                 countGroups(kind) + 1,
                                 [&](int shown) { return groupItemText(kind, shown); }};
    picked = toolkit::RunPickList(list, item, item, item);
  }
  toolkit::PopScreen();
  toolkit::WriteGlyphsAt(column, row, 1, 15, PadTo(groupItemText(kind, picked.value), kFieldWidth));
  return picked;
}

void selectGroup(Editor& editor) {
  const AreaKind& kind = *editor.kind;
  toolkit::PushScreen();
  toolkit::DrawKeyLineOf<GroupPrompt>(kGroupPromptCommands);
  toolkit::DrawBox(1, 15, 11, 11, 69, 13);
  // A group file that cannot be read stops the editor here, before the prompt.
  countGroups(kind);
  // The picker shows only its field until Enter or Tab opens the list.
  pickGroup(kind, 12, 12, 0, false);
  const toolkit::FieldResult<int> picked = AskForGroup(kind);
  toolkit::PopScreen();
  if (!toolkit::IsEnter(picked.key)) return;
  ReplaceMarksByGroup(editor, picked.value);
}

}  // namespace zorvan::engine
