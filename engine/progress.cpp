#include "engine/progress.h"

namespace zorvan::engine {

void ShowProgressWindow(std::string_view) {}
void ShowProgress(int, int) {}

}  // namespace zorvan::engine
