#include "fileedit/file_area_record.h"

namespace zorvan::fileedit {

void BlankFileArea(std::span<std::uint8_t>) {}

}  // namespace zorvan::fileedit
