#pragma once

#include <memory>

#include "engine/area_kind.h"
#include "platform/file_lock.h"

namespace zorvan::engine {

// One editor, or one command that writes, per area file at a time: the lock lies
// beside the file a link leads to, so two directories linking one file share it, and
// its name stays while rebuilds replace the area file. While another holds it, the
// program is refused with one line (exit code 1) before it touches a file.
std::unique_ptr<platform::ExclusiveLock> LockAreaFile(const AreaKind& kind);

}  // namespace zorvan::engine
