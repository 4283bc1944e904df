#pragma once

#include "toolkit/field_editors.h"

namespace zorvan::msgedit {

// The AKA picker at a cell: the position's address as a field; Enter opens the
// list of all addresses (unless there are none) on the position, or on the first
// address when the position names none. Field and list are as wide as the longest
// address needs, at least 20 and 18 columns. Returns the position and the key as a
// picker does.
toolkit::FieldResult<int> pickAka(int column, int row, int position);

}  // namespace zorvan::msgedit
