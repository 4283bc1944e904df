#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/replacement_file.h"

namespace zorvan::platform {

RecordFile::RecordFile(int fd, std::string name, std::size_t recordSize)
    : fd_(fd), name_(std::move(name)), recordSize_(recordSize) {}

namespace {

[[noreturn]] void StopOnNotRegular(const std::string& name, const struct stat& info) {
  RuntimeErrorStop(S_ISDIR(info.st_mode) ? EISDIR : kNotARegularFile, "open " + name);
}

}  // namespace

// Only regular files hold records. A FIFO or a device in place of a data file is
// refused before it is opened, and O_NONBLOCK keeps the open itself from waiting
// should one be put there in the meantime. A link in its place is followed only as
// RealFileName allows, and one put there after that look is not followed at all.
static int OpenOrStop(const std::string& name, int flags) {
  const std::string path = RealFileName(name);
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) StopOnNotRegular(name, info);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    const int error = errno;
    RuntimeErrorStop(error, "open " + name);
  }
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    RuntimeErrorStop(error, "open " + name);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    StopOnNotRegular(name, info);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

RecordFile RecordFile::Open(std::string_view name, std::size_t recordSize) {
  std::string found = ResolveFileName(name);
  return RecordFile(OpenOrStop(found, O_RDWR), found, recordSize);
}

RecordFile RecordFile::OpenForReading(std::string_view name, std::size_t recordSize) {
  std::string found = ResolveFileName(name);
  return RecordFile(OpenOrStop(found, O_RDONLY), found, recordSize);
}

std::optional<RecordFile> RecordFile::CreateNew(const std::string& path, std::size_t recordSize) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    if (error == EEXIST) return std::nullopt;
    RuntimeErrorStop(error, "create " + path);
  }
  return RecordFile(fd, path, recordSize);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)),
      recordSize_(other.recordSize_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    recordSize_ = other.recordSize_;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t RecordFile::SizeInRecords() const {
  struct stat info;
  if (fstat(fd_, &info) != 0) {
    const int error = errno;
    RuntimeErrorStop(error, "size of " + name_);
  }
  return static_cast<std::int64_t>(info.st_size) / static_cast<std::int64_t>(recordSize_);
}

namespace {

// The most one write call takes: a single call of many megabytes can be many times
// slower than the same bytes in pieces of this size on a virtual machine that hands
// free memory back to its host, and pieces cost nothing elsewhere.
constexpr std::size_t kLargestWrite = std::size_t{512} << 10;
// Pieces smaller than this are copied together and written as one: a write of many
// small pieces costs several times the same bytes in one.
constexpr std::size_t kGatheredPiece = std::size_t{64} << 10;

// Moves size bytes in as many calls as it takes, after a signal again. A call that
// moves nothing, or fails once part of the records has moved, is a short read or
// write, and so is a file-size limit, wherever it falls; a failure before anything
// moved stops with the call's errno.
template <class Call, class Place>
void MoveAll(std::size_t size, int shortCode, Call call, Place place) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t moved = call(done);
    const int error = errno;
    if (moved < 0 && error == EINTR) continue;
    if (moved < 0 && done == 0 && error != EFBIG) RuntimeErrorStop(error, place());
    if (moved <= 0) RuntimeErrorStop(shortCode, place());
    done += static_cast<std::size_t>(moved);
  }
}

}  // namespace

void RecordFile::Read(std::int64_t index, std::span<std::uint8_t> records) const {
  const off_t start = static_cast<off_t>(index) * static_cast<off_t>(recordSize_);
  MoveAll(
      records.size(), kShortRead,
      [&](std::size_t done) {
        return ::pread(fd_, records.data() + done, records.size() - done,
                       start + static_cast<off_t>(done));
      },
      [&] { return "read " + name_ + " record " + std::to_string(index); });
}

void RecordFile::Write(std::int64_t index, std::span<const std::uint8_t> records,
                       ContentHash* hash) {
  WriteAt(static_cast<off_t>(index) * static_cast<off_t>(recordSize_), records, index, hash);
}

void RecordFile::WriteAt(off_t start, std::span<const std::uint8_t> bytes, std::int64_t index,
                         ContentHash* hash) {
  std::size_t hashed = 0;
  MoveAll(
      bytes.size(), kShortWrite,
      [&](std::size_t done) {
        const std::size_t part = std::min(bytes.size() - done, kLargestWrite);
        if (hash && done + part > hashed) {
          hash->Add(bytes.subspan(hashed, done + part - hashed));
          hashed = done + part;
        }
        return TheReplacementCalls().write(fd_, bytes.data() + done, part,
                                           start + static_cast<off_t>(done));
      },
      [&] { return "write " + name_ + " record " + std::to_string(index); });
}

void RecordFile::WritePieces(std::int64_t index,
                             std::span<const std::span<const std::uint8_t>> pieces,
                             ContentHash* hash) {
  off_t at = static_cast<off_t>(index) * static_cast<off_t>(recordSize_);
  std::vector<std::uint8_t> gathered;
  auto writeOut = [&](std::span<const std::uint8_t> bytes) {
    WriteAt(at, bytes, index, hash);
    at += static_cast<off_t>(bytes.size());
  };
  auto writeGathered = [&] {
    writeOut(gathered);
    gathered.clear();
  };
  for (const auto& piece : pieces) {
    if (piece.size() >= kGatheredPiece) {
      writeGathered();
      writeOut(piece);
      continue;
    }
    if (gathered.empty()) gathered.reserve(kLargestWrite);
    if (gathered.size() + piece.size() > kLargestWrite) writeGathered();
    gathered.insert(gathered.end(), piece.begin(), piece.end());
  }
  writeGathered();
}

void RecordFile::Sync() {
  if (::fsync(fd_) != 0) {
    const int error = errno;
    RuntimeErrorStop(error, "flush " + name_);
  }
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    const int error = errno;
    RuntimeErrorStop(error, "close " + name_);
  }
}

}  // namespace zorvan::platform
