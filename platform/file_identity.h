#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

// The state's layout, so that a hash is a plain value rather than an allocation.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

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
// XXH3, streamed: it runs at the speed memory delivers the bytes.
class ContentHash {
 public:
  ContentHash();
  void Add(std::span<const std::uint8_t> bytes);
  std::uint64_t Value() const;

 private:
  XXH3_state_t state_;
};

}  // namespace zorvan::platform
