#include "engine/groups.h"

namespace zorvan::engine {

int countGroups(const AreaKind&) { return 0; }
std::string groupItemText(const AreaKind&, int) { return "EDIT SELECTED ITEMS"; }
int pickGroup(const AreaKind&, int, int, int item) { return item; }
platform::KeyStroke& LastPickerKey() {
  static platform::KeyStroke key;
  return key;
}
void selectGroup(Editor&) {}

}  // namespace zorvan::engine
