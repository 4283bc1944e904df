#pragma once

#include "model/area_kind.h"

namespace zorvan::msgedit {

inline constexpr const char* kLaunchWord = "ZORMA-FROM-ZORVAN";

// What makes the engine the message-area editor.
const engine::AreaKind& MessageAreaKind();

}  // namespace zorvan::msgedit
