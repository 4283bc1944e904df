/*
 * Takes a file's identity from its stat data, by descriptor or by name, and compares two such
 * snapshots field by field. Because a write may leave the times unchanged, a clock check tells
 * when equality is not yet conclusive, and ContentHash then gives a value to compare by content.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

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

void ContentHash::AddWord(std::uint64_t word) {
  state_ = (state_ ^ word) * 0x100000001B3ull;
  // Multiplication carries bits only upwards; the shift brings high bits back down to the low
  // ones.
  state_ ^= state_ >> 29;
}

void ContentHash::Add(std::span<const std::uint8_t> bytes) {
  length_ += bytes.size();
  std::size_t at = 0;
  // Completes the word an earlier call left unfinished, first byte lowest. After a call with 3
  // bytes, one with 10 uses 5 here and leaves 5 pending.
  while (pendingBytes_ > 0 && at < bytes.size()) {
    pending_ |= std::uint64_t{bytes[at++]} << (8 * pendingBytes_);
    if (++pendingBytes_ == 8) {
      AddWord(pending_);
      pending_ = 0;
      pendingBytes_ = 0;
    }
  }
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    AddWord(word);
  }
  for (; at < bytes.size(); ++at) pending_ |= std::uint64_t{bytes[at]} << (8 * pendingBytes_++);
}

std::uint64_t ContentHash::Value() const {
  // Finishing a copy lets more bytes be added later. The length tells 01 from 01 00, whose pending
  // words are equal.
  ContentHash last = *this;
  last.AddWord(last.pending_);
  last.AddWord(length_);
  return last.state_;
}

}  // namespace zorvan::platform
