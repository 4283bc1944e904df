#pragma once

#include "model/area_kind.h"

namespace zorvan::fileedit {

inline constexpr const char* kLaunchWord = "ZORDA-FROM-ZORVAN";

// What makes the engine the file-area editor.
const engine::AreaKind& FileAreaKind();

}  // namespace zorvan::fileedit
