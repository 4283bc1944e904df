// Area records of any bytes, of either kind: exported as CSV (by commas and by
// semicolons) and as JSON, the export imported back over them, and compared with the
// same records cut at another place.

#include <string>

#include "fileedit/file_area_kind.h"
#include "model/area_diff.h"
#include "model/area_export.h"
#include "model/area_import.h"
#include "msgedit/message_area_kind.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace zorvan;
  const engine::AreaKind& kind =
      data[0] & 1 ? fileedit::FileAreaKind() : msgedit::MessageAreaKind();
  const engine::AreaBytes bytes(data + 1, data + size);
  const std::size_t whole = bytes.size() - bytes.size() % kind.recordSize;
  engine::AreaBytes records(bytes.begin(), bytes.begin() + static_cast<long>(whole));
  for (const std::string& list : {engine::ExportCsv(kind, records), engine::ExportCsv(kind, records, ';'),
                                  engine::ExportJson(kind, records)}) {
    engine::AreaBytes again = records;
    engine::ImportList(kind, again, list);
  }
  const std::size_t cut = (data[0] / 2) * kind.recordSize % (whole + 1);
  engine::DiffAreaContents(kind, {bytes.data(), cut}, bytes);
  return 0;
}
