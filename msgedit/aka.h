#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/lookup_files.h"

namespace zorvan::msgedit {

using engine::kAkaFile;
using engine::kAkaRecordSize;

struct AkaAddress {
  std::uint16_t zone, net, node, point;
};

// The whole records of AKA.PRO, read at once; a missing file ends the program with
// the run-time error stop.
std::vector<AkaAddress> ReadAkaFile();

// The same for the report, which goes on without the file: nothing when there is
// no AKA.PRO (found ignoring case).
std::optional<std::vector<AkaAddress>> ReadAkaFileIfPresent();

// zone:net/node.point with every digit, so 1:2/3.0 and 2:280/12345.0.
std::string AddressText(const AkaAddress& address);
// Whether a stored position names one of the addresses.
bool HoldsPosition(std::span<const AkaAddress> addresses, int position);
// The width of the longest address text.
int LongestAddress(std::span<const AkaAddress> addresses);

// What the form and the picker show for a stored position: its address;
// "0:0/0.0" when the file holds no address; "#N not in AKA.PRO" for a position
// that names no record.
std::string akaText(std::span<const AkaAddress> addresses, int position);
std::string akaText(int position);

// The report's text: "@" and the address, "File AKA.PRO not found !" when there is
// no such file, "0:0/0.0" for an empty one, and the form's text for a position
// that names no record. A report reads the file once and renders every area from
// what it read.
std::string akaReportText(const std::optional<std::vector<AkaAddress>>& addresses, int position);

}  // namespace zorvan::msgedit
