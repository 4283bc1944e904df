// The editors' settings file holding any bytes, read at the start as the editors read
// it, in a directory of their own.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// The directory the files are put in: made once for the run under the system's
// temporary directory, and removed with what is in it when the run ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string name = (std::filesystem::temp_directory_path() / "zorvan-fuzz-XXXXXX").string();
    if (!mkdtemp(name.data())) std::abort();
    path_ = name;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(path_.parent_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

void EnterScratchDirectory() { static const ScratchDirectory directory; }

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
