/*
 * Gives the commands that rearrange the area file empty bodies, so a call returns with the editor
 * and the file unchanged.
 */
#include "engine/area_commands.h"

namespace zorvan::engine {

void MoveAreaDown(Editor&) {}
void MoveAreaUp(Editor&) {}
void MoveAreaPageDown(Editor&) {}
void MoveAreaPageUp(Editor&) {}
void SwapAdjacentAreas(Editor&, int) {}
void DeleteArea(Editor&) {}
void DeleteMarkedAreas(Editor&) {}
void MoveMarkedAreas(Editor&) {}
void ClearArea(Editor&) {}
void InsertArea(Editor&) {}
void CopyArea(Editor&, const AreaBytes&) {}

}  // namespace zorvan::engine
