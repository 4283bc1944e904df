#include "platform/file_identity.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/error_stop.h"

namespace zorvan::platform {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileIdentity IdentityFrom(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

FileIdentity IdentityOf(int fd, const std::string& name) {
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    RuntimeErrorStop(error, "size of " + name);
  }
  return IdentityFrom(info);
}

std::optional<FileIdentity> IdentityAt(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) return std::nullopt;
  return IdentityFrom(info);
}

// File times come from the coarse clock; one that has passed the change time has
// left its tick, and every later write gives a later time.
bool LaterWriteMayLeaveIdentity(const FileIdentity& identity) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const timespec& changed = identity.changed;
  // Equal times count as the same tick: a change at 10.004 s gives true while the clock reads
  // 10.004 and false once it reads 10.008.
  return changed.tv_sec > now.tv_sec ||
         (changed.tv_sec == now.tv_sec && changed.tv_nsec >= now.tv_nsec);
}

ContentHash::ContentHash() { XXH3_64bits_reset(&state_); }

void ContentHash::Add(std::span<const std::uint8_t> bytes) {
  XXH3_64bits_update(&state_, bytes.data(), bytes.size());
}

std::uint64_t ContentHash::Value() const { return XXH3_64bits_digest(&state_); }

}  // namespace zorvan::platform
