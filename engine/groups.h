#pragma once

#include <string>

#include "engine/editor.h"
#include "platform/key_stroke.h"

namespace zorvan::engine {

// Number of records of the kind's group file.
int countGroups(const AreaKind& kind);
// Item 0 is "EDIT SELECTED ITEMS", item n the name of group n.
std::string groupItemText(const AreaKind& kind, int item);
// The group picker at a cell; returns the chosen item.
int pickGroup(const AreaKind& kind, int column, int row, int item);
// The key (Enter or Esc) that ended the picker's last list; 0 when no list ran.
platform::KeyStroke& LastPickerKey();
// Keypad slash: replaces the marks with the areas of one group.
void selectGroup(Editor& editor);

}  // namespace zorvan::engine
