#pragma once

#include <string>

#include "engine/editor.h"

namespace zorvan::engine {

// Reads the autosearch column from the kind's settings file.
void LoadSettings(Editor& editor);
// The F3 dialog.
void EditAutosearchColumn(Editor& editor);
// Jumps to the first area whose upper-cased name holds text at the autosearch
// column; false, with nothing changed, when no area matches.
bool Autosearch(Editor& editor, const std::string& text);
// The F4 search.
void SearchAreas(Editor& editor);

}  // namespace zorvan::engine
