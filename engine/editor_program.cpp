#include "engine/editor_program.h"

#include <string>
#include <vector>

#include "engine/browser.h"
#include "platform/terminal.h"
#include "toolkit/program.h"

namespace zorvan::engine {

int EditorMain(const AreaKind&, const std::vector<std::string>&) { return 0; }

int RunEditorProgram(const AreaKind& kind, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return platform::RunOnTerminal([&](platform::Console& console, std::string& message) {
    return toolkit::RunProgram(console, [&] { return EditorMain(kind, args); }, &message);
  });
}

}  // namespace zorvan::engine
