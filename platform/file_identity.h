#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

namespace zorvan::platform {

// What tells one state of a file from another without reading it: the file itself
// (device and inode: a rename over the name makes another file) and what every write
// changes (size, modification and change times to the nanosecond).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileIdentity& other) const;
};

// The file open at fd. A failure ends the program with the run-time error stop.
FileIdentity IdentityOf(int fd, const std::string& name);
// The file the name leads to, links followed; nothing when there is none.
std::optional<FileIdentity> IdentityAt(const std::string& name);

// The times of a file are those of a clock that moves in ticks: a write within the
// tick of the last one leaves them as they were. True while the file's change time
// is not yet behind the clock, so that a later write could leave the identity alone.
bool LaterWriteMayLeaveIdentity(const FileIdentity& identity);

// A 64-bit hash of a stream of bytes, the same however the stream is cut into pieces:
// what settles whether a file whose identity cannot tell still holds what was read.
class ContentHash {
 public:
  void Add(std::span<const std::uint8_t> bytes);
  std::uint64_t Value() const;

 private:
  void AddWord(std::uint64_t word);
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
  std::uint64_t pending_ = 0;
  int pendingBytes_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace zorvan::platform
