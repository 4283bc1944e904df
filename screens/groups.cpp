#include "screens/groups.h"

#include <algorithm>
#include <array>

#include "model/area_file.h"
#include "screens/browser.h"
#include "platform/record_file.h"
#include "toolkit/commands.h"
#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"
#include "toolkit/screen_loop.h"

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

bool InGroup(std::span<const std::uint8_t> groups, int group) {
  if (group > kLargestGroup) return false;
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
  toolkit::FieldResult<int> answer = {0, {}};
};

toolkit::Reaction OpenGroupList(GroupPrompt& prompt) {
  prompt.answer = pickGroup(prompt.kind, 12, 12, 0, true);
  return toolkit::Reaction::kClose;
}

constexpr toolkit::Command<GroupPrompt> kGroupPromptCommands[] = {
    {.key = toolkit::ByAscii(keys::kEnter),
     .run = OpenGroupList,
     .keyLine = {"Enter", "Choose group"}},
    {.key = toolkit::ByAscii(keys::kTab), .run = OpenGroupList},
    {.key = toolkit::ByAscii(keys::kEsc),
     .run = [](GroupPrompt&) { return toolkit::Reaction::kClose; },
     .keyLine = {"Esc", "Cancel"}},
};

// The prompt in its box over the list.
toolkit::FieldResult<int> AskForGroup(const AreaKind& kind) {
  const toolkit::Overlay overlay;
  toolkit::DrawKeyLineOf<GroupPrompt>(kGroupPromptCommands);
  toolkit::DrawBox(1, 15, 11, 11, 69, 13);
  // A group file that cannot be read stops the editor here, before the prompt.
  countGroups(kind);
  // The picker shows only its field until Enter or Tab opens the list.
  pickGroup(kind, 12, 12, 0, false);
  GroupPrompt prompt{kind};
  toolkit::RunScreen(prompt, toolkit::ScreenLoop<GroupPrompt>{.keys = kGroupPromptCommands});
  return prompt.answer;
}

// The field over the screen, and the list below it when it opens.
toolkit::FieldResult<int> PickGroupOverField(const AreaKind& kind, int column, int row, int item,
                                             bool openList) {
  const toolkit::Overlay overlay;
  toolkit::DrawActiveField(column, row, kFieldWidth, groupItemText(kind, item));
  if (!openList) return {item, {}};
  const toolkit::PickList list{column, row, kListLineWidth, kListBackground, countGroups(kind) + 1,
                               [&](int shown) { return groupItemText(kind, shown); }};
  return toolkit::RunPickList(list, item, item, item);
}

}  // namespace

std::string groupItemText(const AreaKind& kind, int item) {
  if (item == 0) return std::string(kSelectedItemsText);
  return GroupNameAt(kind, item);
}

toolkit::FieldResult<int> pickGroup(const AreaKind& kind, int column, int row, int item,
                                    bool openList) {
  const toolkit::FieldResult<int> picked = PickGroupOverField(kind, column, row, item, openList);
  toolkit::WriteGlyphsAt(column, row, 1, 15, PadTo(groupItemText(kind, picked.value), kFieldWidth));
  return picked;
}

void selectGroup(Editor& editor) {
  const toolkit::FieldResult<int> picked = AskForGroup(*editor.kind);
  if (!toolkit::IsEnter(picked.key)) return;
  ReplaceMarksByGroup(editor, picked.value);
}

}  // namespace zorvan::engine
