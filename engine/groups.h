#pragma once

#include <span>
#include <string>

#include "engine/editor.h"
#include "platform/key_stroke.h"

namespace zorvan::engine {

// Group files hold 100-byte records without a header; record p is group p + 1.
inline constexpr std::size_t kGroupRecordSize = 100;
inline constexpr std::string_view kSelectedItemsText = "EDIT SELECTED ITEMS";

// Number of records of the kind's group file.
int countGroups(const AreaKind& kind);
// Item 0 is "EDIT SELECTED ITEMS", item n the name of group n; empty for an item
// the file does not hold.
std::string groupItemText(const AreaKind& kind, int item);
// The name in a group record: up to its first zero within the 80-byte name field,
// so the level and flags behind it never show.
std::string GroupName(std::span<const std::uint8_t> record);
// The group picker at a cell. Its list opens only when the last key is Tab or Enter;
// returns the chosen item (the given one on Esc) and clears the last key.
int pickGroup(const AreaKind& kind, int column, int row, int item);
// The key (Enter or Esc) that ended the picker's last list; 0 when no list ran.
platform::KeyStroke& LastPickerKey();
// Keypad slash: replaces the marks with the areas of one group.
void selectGroup(Editor& editor);

}  // namespace zorvan::engine
