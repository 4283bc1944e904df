/*
 * Loads the addresses of AKA.PRO and turns an area's stored position into text for the form, the
 * picker and the report. Record k becomes element k, so a stored position indexes the list
 * directly once HoldsPosition has accepted it.
 */
#include "msgedit/aka.h"

#include <algorithm>

#include "model/record_bytes.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::msgedit {

bool HoldsPosition(std::span<const AkaAddress> addresses, int position) {
  return position >= 0 && static_cast<std::size_t>(position) < addresses.size();
}

// Gives 0 for an empty list, so a caller sizing a field needs its own minimum.
int LongestAddress(std::span<const AkaAddress> addresses) {
  std::size_t longest = 0;
  for (const AkaAddress& address : addresses) {
    longest = std::max(longest, AddressText(address).size());
  }
  return static_cast<int>(longest);
}

namespace {

// An area names its address by a signed 16-bit position: records behind the last
// one it can name are never read, however large the file.
constexpr std::int64_t kNameableAddresses = 32768;

}  // namespace

std::vector<AkaAddress> ReadAkaFile() {
  platform::RecordFile file = platform::RecordFile::OpenForReading(kAkaFile, kAkaRecordSize);
  // A file of 40,000 records yields 32,768 addresses, positions 0 to 32767.
  const std::int64_t count = std::min(file.SizeInRecords(), kNameableAddresses);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * kAkaRecordSize);
  file.Read(0, bytes);
  file.Close();
  std::vector<AkaAddress> addresses;
  for (std::size_t at = 0; at < bytes.size(); at += kAkaRecordSize) {
    auto word = [&](std::size_t part) { return engine::record_bytes::ReadWord(bytes, at + part); };
    addresses.push_back({word(0), word(2), word(4), word(6)});
  }
  return addresses;
}

std::optional<std::vector<AkaAddress>> ReadAkaFileIfPresent() {
  // Asked first because ReadAkaFile does not return when the file is missing.
  if (!platform::FileExists(kAkaFile)) return std::nullopt;
  return ReadAkaFile();
}

std::string AddressText(const AkaAddress& address) {
  return std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
         std::to_string(address.node) + "." + std::to_string(address.point);
}

std::string akaText(std::span<const AkaAddress> addresses, int position) {
  // Tested before the position: with no addresses even position 5 shows 0:0/0.0, while -1 against
  // two addresses shows "#-1 not in AKA.PRO".
  if (addresses.empty()) return "0:0/0.0";
  if (!HoldsPosition(addresses, position)) {
    return "#" + std::to_string(position) + " not in AKA.PRO";
  }
  return AddressText(addresses[static_cast<std::size_t>(position)]);
}

// Reads the whole file on each call; for many positions, read once and use the overload taking the
// list.
std::string akaText(int position) { return akaText(ReadAkaFile(), position); }

std::string akaReportText(const std::optional<std::vector<AkaAddress>>& addresses, int position) {
  if (!addresses) return "File AKA.PRO not found !";
  // Covers the empty list too, as no position is in it; both texts go out without the "@".
  if (!HoldsPosition(*addresses, position)) return akaText(*addresses, position);
  return "@" + AddressText((*addresses)[static_cast<std::size_t>(position)]);
}

}  // namespace zorvan::msgedit
