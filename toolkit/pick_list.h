#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/field_editors.h"
#include "toolkit/key_line.h"

namespace zorvan::toolkit {

// The list a picker opens below its field: a box from (column, row + 1) to
// (column + lineWidth, row + 6) whose four rows show lineWidth-wide lines, each a
// blank and the item's text; a taller screen gives a list of more items as many
// rows more. A click highlights an item, a double click takes it, the wheel moves. The current item is highlighted in black on light
// grey, the others in yellow on the box's background. Down and Up move the
// highlight and scroll the list by one item at its edges; the list does not wrap.
struct PickList {
  int column;
  int row;
  int lineWidth;
  int background;
  int count;                                // items 0 .. count - 1
  std::function<std::string(int)> textOf;   // read each time an item is drawn
};

// The keys of a list in which Down and Up choose, Enter takes and Esc keeps the old.
std::vector<KeyLineEntry> PickListKeyLine();

// Runs the list from the current item shown on the top row (or from the given top
// item). Enter ends it with the highlighted item and the Enter key; Esc ends it with
// the item kept on Esc and no key, so the Esc goes no further.
FieldResult<int> RunPickList(const PickList& list, int current, int top, int keptOnEsc);

}  // namespace zorvan::toolkit
