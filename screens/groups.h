#pragma once

#include <span>
#include <string>

#include "model/editor.h"
#include "model/group_file.h"
#include "toolkit/field_editors.h"

namespace zorvan::engine {

inline constexpr std::string_view kSelectedItemsText = "EDIT SELECTED ITEMS";

// Item 0 is "EDIT SELECTED ITEMS", item n the name of group n; empty for an item
// the file does not hold.
std::string groupItemText(const AreaKind& kind, int item);
// The group picker at a cell: the item's field, and when openList is set the list of
// items below it. Returns the chosen item with Enter, or the given item with no key
// when Esc closed the list or no list was opened.
toolkit::FieldResult<int> pickGroup(const AreaKind& kind, int column, int row, int item,
                                    bool openList);
// Keypad slash: replaces the marks with the areas of one group.
void selectGroup(Editor& editor);

}  // namespace zorvan::engine
