#include "engine/search.h"

namespace zorvan::engine {

void LoadSettings(Editor&) {}
void EditAutosearchColumn(Editor&) {}
bool Autosearch(Editor&, const std::string&) { return false; }
void SearchAreas(Editor&) {}

}  // namespace zorvan::engine
