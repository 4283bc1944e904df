// The editors' settings file holding any bytes, read at the start as the editors read
// it, in a directory of their own.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fileedit/file_area_kind.h"
#include "model/editor.h"
#include "model/settings.h"
#include "msgedit/message_area_kind.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The directory the files are put in, made once for the run.
void EnterScratchDirectory() {
  static const bool entered = [] {
    char name[] = "/tmp/zorvan-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    std::filesystem::current_path(name);
    return true;
  }();
  (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace zorvan;
  EnterScratchDirectory();
  const engine::AreaKind& kind =
      data[0] & 1 ? fileedit::FileAreaKind() : msgedit::MessageAreaKind();
  Write(kind.settingsFile, data + 1, size - 1);
  engine::Editor editor(kind);
  engine::LoadSettings(editor);
  return 0;
}
