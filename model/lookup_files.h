#pragma once

#include <cstddef>
#include <string_view>

namespace zorvan::engine {

// The files the areas' numbers are looked up in, read only.

// Group files hold 100-byte records without a header; record p is group p + 1.
inline constexpr std::size_t kGroupRecordSize = 100;
// An area's group field is one byte, so no area belongs to a group above 255, and
// the records of a group file behind that one name no group.
inline constexpr int kLargestGroup = 255;

// AKA.PRO holds the network addresses, 8-byte records without a header: zone, net,
// node and point, unsigned 16 bits each. A message area names its address by the
// record's position from 0.
inline constexpr std::size_t kAkaRecordSize = 8;
inline constexpr std::string_view kAkaFile = "AKA.PRO";

}  // namespace zorvan::engine
