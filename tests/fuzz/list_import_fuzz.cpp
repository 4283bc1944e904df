// An import list, CSV or JSON as its first character says, applied to three areas of
// either kind (chosen by the first byte): a list the reader refuses leaves a reason,
// never a crash.

#include <string_view>

#include "fileedit/file_area_kind.h"
#include "model/area_import.h"
#include "msgedit/message_area_kind.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace zorvan;
  const engine::AreaKind& kind =
      data[0] & 1 ? fileedit::FileAreaKind() : msgedit::MessageAreaKind();
  engine::AreaBytes records(3 * kind.recordSize, 0);
  const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);
  engine::ImportList(kind, records, list);
  return 0;
}
