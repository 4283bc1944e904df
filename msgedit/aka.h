#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>


namespace zorvan::msgedit {

// AKA.PRO holds the network addresses, 8-byte records without a header: zone, net,
// node and point, unsigned 16 bits each. A message area names its address by the
// record's position from 0.
inline constexpr std::size_t kAkaRecordSize = 8;
inline constexpr std::string_view kAkaFile = "AKA.PRO";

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
