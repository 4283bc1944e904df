#pragma once

#include <cstdint>

#include "model/editor.h"

namespace zorvan::engine {

// The autosearch column is the editor's only setting, one 2-byte record in the
// kind's settings file.

// Reads the settings file into the autosearch column. A missing file, or one too
// short to hold the column, reads as column 1 and is left as it is.
void LoadSettings(Editor& editor);
inline constexpr int kMaxAutosearchColumn = 80;
// The column from now on, stored as 1 to 80 (anything else as 1), replacing the file
// in one rename.
void StoreAutosearchColumn(Editor& editor, int column);

// The column the autosearch compares at: a stored 0 acts as 1.
inline int EffectiveColumn(std::uint16_t column) { return column == 0 ? 1 : column; }

}  // namespace zorvan::engine
