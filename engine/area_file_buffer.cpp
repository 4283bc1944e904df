/*
 * Holds the whole area file in memory and reads it again only when the file on disk has changed.
 * Refresh compares the file's device, inode, size and two times with those noted by the last Read,
 * and calls Read if they differ or none are held. Read splits the bytes into whole records and a
 * tail.
 */
#include "engine/area_file_buffer.h"

#include <sys/stat.h>

#include "engine/editor.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

AreaFileBuffer::AreaFileBuffer(std::size_t recordSize)
    : recordSize_(recordSize), region_(static_cast<std::size_t>(kMaxAreas) * recordSize),
      tail_(recordSize) {}

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim),
          Nanoseconds(info.st_ctim)};
}

}  // namespace

void AreaFileBuffer::Refresh(const AreaKind& kind) {
  struct stat info;
  if (held_ && ::stat(platform::ResolveFileName(kind.areaFile).c_str(), &info) == 0 &&
      IdentityOf(info) == identity_) {
    return;
  }
  Read(kind);
}

void AreaFileBuffer::Read(const AreaKind& kind) {
  platform::RecordFile file = platform::RecordFile::Open(kind.areaFile, 1);
  // Taken before the read: a change while the file is read makes the next Refresh
  // read it again.
  struct stat info;
  // Without an identity the next Refresh cannot skip its read.
  held_ = fstat(file.descriptor(), &info) == 0;
  if (held_) identity_ = IdentityOf(info);
  const auto size = static_cast<std::size_t>(file.SizeInRecords());
  // With 500-byte records, a file of 1,234 bytes gives 1,000 bytes for the region, a count of 2
  // and a tail of 234.
  const std::size_t whole = size - size % recordSize_;
  if (whole > region_.bytes().size()) region_ = platform::PageRegion(whole);
  count_ = static_cast<int>(whole / recordSize_);
  tailSize_ = size - whole;
  if (whole > 0) file.Read(0, region_.bytes().first(whole));
  if (tailSize_ > 0) file.Read(static_cast<std::int64_t>(whole), std::span(tail_).first(tailSize_));
  file.Close();
}

}  // namespace zorvan::engine
