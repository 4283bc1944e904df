#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/editor.h"
#include "model/settings.h"

namespace zorvan::engine {

// Jumps to the first area, from the top of the file, whose upper-cased name holds
// text at the autosearch column: its page is shown from row 0 with the cursor on it
// and the text cursor on its last matched letter. False, with cursor, current
// record and screen untouched, when no area matches or the text is empty.
bool Autosearch(Editor& editor, const std::string& text);
// The F4 search: the first area whose name contains the text typed in its dialog,
// from the top; the last text is offered again, and searched again it finds the next
// match after the cursor's area, going round past the last. "Not found" and the bell
// when no name holds it.
void SearchAreas(Editor& editor);

// The F3 dialog; anything but Esc stores the column, 1 to 80 (anything else as 1),
// replacing the file in one rename.
void EditAutosearchColumn(Editor& editor);

// True when the characters of the name from column on (counted from 1) begin with
// the upper-cased text, the name's a-z taken as A-Z; a name that ends before the text
// does never matches.
bool MatchesAtColumn(std::string_view name, int column, std::string_view text);
// True when the upper-cased text occurs in the name, a-z taken as A-Z; an empty text
// occurs nowhere.
bool ContainsText(std::string_view name, std::string_view text);

}  // namespace zorvan::engine
