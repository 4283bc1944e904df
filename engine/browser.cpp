#include "engine/browser.h"

namespace zorvan::engine {

int EditorMain(const AreaKind&, const std::vector<std::string>&) { return 0; }

}  // namespace zorvan::engine
