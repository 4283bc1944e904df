#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/area_kind.h"
#include "model/lookup_files.h"

namespace zorvan::engine {

// The group file (kGroupRecordSize), read only.

// The groups the kind's group file names: its records, up to kLargestGroup.
int countGroups(const AreaKind& kind);
// The name in a group record: up to its first zero within the 80-byte name field,
// so the level and flags behind it never show.
std::string GroupName(std::span<const std::uint8_t> record);
// The name of group n (from 1) of the kind's group file; empty for a group the file
// does not hold.
std::string GroupNameAt(const AreaKind& kind, int group);
// Whether each group the kind's group file holds, up to kLargestGroup, has a name, in
// one read of those records; none without the file.
std::vector<bool> GroupsNamed(const AreaKind& kind);

}  // namespace zorvan::engine
