#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/area_kind.h"
#include "platform/file_identity.h"
#include "platform/page_region.h"
#include "platform/write_watch.h"

namespace zorvan::engine {

// The buffer every whole-file command reads the area file into, one for the run of
// the editor: room for the largest list (32768 records), in which a layout that grows
// to that size is made too. It is mapped rather than allocated, so nothing is
// zero-filled before a read; the backup at the start faults its pages in, and every
// later command finds them there. Each command that rewrites the file reads it
// afresh; the searches take it as it is held while the file is still the one read.
class AreaFileBuffer {
 public:
  explicit AreaFileBuffer(std::size_t recordSize);

  // The whole area file of the kind: its records to the front of the buffer, the
  // bytes of an incomplete last record, which are no area, aside. A file another
  // program writes while it is read is read again, so that what is returned is the
  // identity of the content the buffer holds. A file of more areas than an editor
  // takes is refused before anything is read. With `watch`, a watch for writes to the
  // file set just before the read of the content returned goes there (none where the
  // system gives none).
  platform::FileIdentity Read(const AreaKind& kind,
                              std::shared_ptr<platform::WriteWatch>* watch = nullptr);
  // The same, unless the buffer still holds the file: nothing written by the editor
  // since the last read (Forget) and the file the same one with the same size and
  // the same times of change, which is what a stat can tell.
  void Refresh(const AreaKind& kind);
  // Whether the buffer still stands for the file of that identity: read or written
  // as it, and changed since by no command.
  bool Holds(const platform::FileIdentity& identity) const { return held_ && identity_ == identity; }
  // The buffer no longer stands for the file: the editor has written the file, or
  // changed the records here in place.
  void Forget() {
    held_ = false;
    ++changes_;
  }
  // The editor has written the file as these pieces, one after the other, and the
  // file is now `written`: the buffer takes them as its records, so that what looks at
  // the areas after a command needs no read. Pieces may lie in the buffer itself, in
  // any order. The tail is the one the buffer holds.
  void HoldWritten(std::span<const std::span<const std::uint8_t>> pieces,
                   const platform::FileIdentity& written);
  // Pieces that lie scattered over the buffer (a sort's order) gathered in the spare
  // room, to be written from there as one piece and then held with no copy; none
  // where they can be laid in place, or lie in the spare room already.
  std::optional<std::span<const std::uint8_t>> GatheredIfScattered(
      std::span<const std::span<const std::uint8_t>> pieces);

  int count() const { return count_; }
  // How often the records may have changed: every read, every write the buffer
  // takes and every Forget counts one.
  std::uint64_t changes() const { return changes_; }
  std::span<std::uint8_t> records() const { return room().first(static_cast<std::size_t>(count_) * recordSize_); }
  std::span<const std::uint8_t> tail() const { return {tail_.data(), tailSize_}; }
  // All the buffer's room for records, records() at its front.
  std::span<std::uint8_t> room() const { return region_.bytes(); }
  // A second room of the same size, for content built beside the records (undo's
  // file before a change): written from its front as one piece, it becomes the
  // buffer's records with no copy. A sort's order is gathered there too.
  std::span<std::uint8_t> spareRoom();
  // Brings up to `bytes` more of the spare room into memory, as far as the records
  // and one more record reach, for the first command that builds there to find it
  // so; true once that is done.
  bool FaultInSpareRoom(std::size_t bytes);
  std::size_t ResidentBytes() const { return region_.ResidentBytes(); }

 private:
  std::size_t recordSize_;
  platform::PageRegion region_;
  bool InSpareRoom(std::span<const std::span<const std::uint8_t>> pieces) const;

  std::optional<platform::PageRegion> spare_;  // made when first wanted
  std::size_t spareFaultedIn_ = 0;  // bytes from its front
  int count_ = 0;
  std::vector<std::uint8_t> tail_;
  std::size_t tailSize_ = 0;
  // What a stat said of the file just before the last read, and whether that read
  // still stands.
  platform::FileIdentity identity_{};
  bool held_ = false;
  std::uint64_t changes_ = 0;
};

}  // namespace zorvan::engine
