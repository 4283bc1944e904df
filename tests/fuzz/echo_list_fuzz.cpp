// An echo list, read as the command line reads it, and its tags added behind an area
// of the same name, with a {TAG8} path so that every naming rule is taken.

#include <string_view>

#include "msgedit/echo_areas.h"
#include "msgedit/echo_list.h"
#include "msgedit/message_area_kind.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorvan;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const msgedit::EchoList list = msgedit::ReadEchoList(text, /*everyFault=*/true);
  if (!list.faults.empty()) return 0;
  const engine::AreaKind& kind = msgedit::MessageAreaKind();
  engine::AreaBytes records(kind.recordSize, 0);
  msgedit::EchoAreaSettings settings;
  settings.pathTemplate = "C:\\PB\\{TAG8}";
  msgedit::AppendEchoAreas(kind, records, list, settings);
  return 0;
}
