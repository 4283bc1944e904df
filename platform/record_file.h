#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_identity.h"

namespace zorvan::platform {

// A file of fixed-size records addressed by position, with no header. Every failed
// call ends the program with the run-time error stop: errno of the call, 100 for a
// short read, 101 for a short write. Names are resolved as ResolveFileName says.
class RecordFile {
 public:
  // Opens an existing file for reading and writing.
  static RecordFile Open(std::string_view name, std::size_t recordSize);
  // Opens an existing file for reading only (lookups such as group files).
  static RecordFile OpenForReading(std::string_view name, std::size_t recordSize);
  // Creates a new file at exactly this path: exclusively and never through a
  // symbolic link (O_CREAT | O_EXCL | O_NOFOLLOW), readable by its owner alone
  // (0600). Nothing when the name is taken by any file or link; any other failure
  // stops.
  static std::optional<RecordFile> CreateNew(const std::string& path, std::size_t recordSize);

  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Whole records in the file; the bytes of an incomplete last record are no area.
  std::int64_t SizeInRecords() const;
  // Reads records.size() / recordSize records starting at index.
  void Read(std::int64_t index, std::span<std::uint8_t> records) const;
  // Writes records.size() / recordSize records starting at index, in calls of at
  // most 512 KiB each.
  // With `hash`, each part of the bytes is added to it just before it is written, while
  // it is in the cache anyway.
  void Write(std::int64_t index, std::span<const std::uint8_t> records, ContentHash* hash = nullptr);
  // Writes the pieces one behind the other from record index on, in calls of at
  // most 512 KiB: large pieces straight from where they lie, small ones (records in a
  // new order) copied together first.
  void WritePieces(std::int64_t index, std::span<const std::span<const std::uint8_t>> pieces,
                   ContentHash* hash = nullptr);
  // Makes what was written durable (fsync).
  void Sync();
  void Close();

  const std::string& name() const { return name_; }
  int descriptor() const { return fd_; }
  std::size_t recordSize() const { return recordSize_; }

 private:
  RecordFile(int fd, std::string name, std::size_t recordSize);
  // Writes at a byte offset; index is the record the failure names.
  void WriteAt(off_t start, std::span<const std::uint8_t> bytes, std::int64_t index,
               ContentHash* hash);
  int fd_ = -1;
  std::string name_;
  std::size_t recordSize_ = 1;
};

}  // namespace zorvan::platform
