#include "msgedit/message_area_record.h"

namespace zorvan::msgedit {

void BlankMessageArea(std::span<std::uint8_t>) {}

}  // namespace zorvan::msgedit
