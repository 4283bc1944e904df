#include "model/area_file_buffer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "model/area_file.h"
#include "model/editor.h"
#include "platform/record_file.h"

namespace zorvan::engine {

AreaFileBuffer::AreaFileBuffer(std::size_t recordSize)
    : recordSize_(recordSize), region_(static_cast<std::size_t>(kMaxAreas) * recordSize),
      tail_(recordSize) {}

void AreaFileBuffer::Refresh(const AreaKind& kind) {
  if (held_ && platform::IdentityAt(kind.areaFile) == identity_) return;
  Read(kind);
}

namespace {

using Piece = std::span<const std::uint8_t>;

// A piece and where it goes in the laid-out records.
struct Placed {
  Piece piece;
  std::size_t at;
};

bool Within(std::span<const std::uint8_t> room, Piece piece) {
  return !piece.empty() && std::less_equal<>()(room.data(), piece.data()) &&
         std::less_equal<>()(piece.data() + piece.size(), room.data() + room.size());
}

// Laid front to back, no piece is written over a piece of the room still to be laid:
// each ends before every later one in the room begins.
bool LaysFrontToBack(std::span<const std::uint8_t> room, std::span<const Placed> placed) {
  std::size_t laterStart = room.size();
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (it->at + it->piece.size() > laterStart) return false;
    if (Within(room, it->piece)) laterStart = std::min(laterStart, static_cast<std::size_t>(it->piece.data() - room.data()));
  }
  return true;
}

// The same back to front: each begins behind every earlier one in the room.
bool LaysBackToFront(std::span<const std::uint8_t> room, std::span<const Placed> placed) {
  std::size_t earlierEnd = 0;
  for (const Placed& one : placed) {
    if (one.at < earlierEnd) return false;
    if (Within(room, one.piece)) {
      earlierEnd = std::max(earlierEnd, static_cast<std::size_t>(one.piece.data() - room.data()) + one.piece.size());
    }
  }
  return true;
}

void Lay(std::span<std::uint8_t> room, const Placed& one) {
  if (!one.piece.empty() && one.piece.data() != room.data() + one.at) {
    std::memmove(room.data() + one.at, one.piece.data(), one.piece.size());
  }
}

}  // namespace

std::span<std::uint8_t> AreaFileBuffer::spareRoom() {
  if (!spare_) spare_.emplace(region_.bytes().size());
  return spare_->bytes();
}

bool AreaFileBuffer::FaultInSpareRoom(std::size_t bytes) {
  const std::size_t wanted = std::min(records().size() + recordSize_, region_.bytes().size());
  if (spareFaultedIn_ >= wanted) return true;
  spareRoom();
  const std::size_t to = std::min(wanted, spareFaultedIn_ + bytes);
  spare_->FaultIn(spareFaultedIn_, to);
  spareFaultedIn_ = to;
  return to == wanted;
}

namespace {

// Each piece with where it goes when they are laid one after the other.
std::vector<Placed> PlacedOneAfterTheOther(std::span<const Piece> pieces) {
  std::vector<Placed> placed;
  placed.reserve(pieces.size());
  std::size_t size = 0;
  for (const Piece piece : pieces) {
    placed.push_back({piece, size});
    size += piece.size();
  }
  return placed;
}

std::size_t SizeOf(std::span<const Placed> placed) {
  return placed.empty() ? 0 : placed.back().at + placed.back().piece.size();
}

bool LaysInPlace(std::span<const std::uint8_t> room, std::span<const Placed> placed) {
  return LaysFrontToBack(room, placed) || LaysBackToFront(room, placed);
}

}  // namespace

bool AreaFileBuffer::InSpareRoom(std::span<const Piece> pieces) const {
  return spare_ && pieces.size() == 1 && pieces[0].data() == spare_->bytes().data();
}

std::optional<Piece> AreaFileBuffer::GatheredIfScattered(std::span<const Piece> pieces) {
  const std::vector<Placed> placed = PlacedOneAfterTheOther(pieces);
  const std::size_t size = SizeOf(placed);
  if (InSpareRoom(pieces) || size > region_.bytes().size() || LaysInPlace(region_.bytes(), placed)) {
    return std::nullopt;
  }
  const std::span<std::uint8_t> gathered = spareRoom();
  for (const Placed& one : placed) std::memcpy(gathered.data() + one.at, one.piece.data(), one.piece.size());
  return gathered.first(size);
}

void AreaFileBuffer::HoldWritten(std::span<const Piece> pieces, const platform::FileIdentity& written) {
  ++changes_;
  const std::span<std::uint8_t> room = region_.bytes();
  const std::vector<Placed> placed = PlacedOneAfterTheOther(pieces);
  const std::size_t size = SizeOf(placed);
  if (size > room.size() || size % recordSize_ != 0) {
    Forget();
    return;
  }
  // Content built in the spare room is taken as it lies; deletes lay the file front
  // to back and inserts back to front in place; an order that scatters the records
  // (a sort) is gathered in the spare room.
  if (InSpareRoom(pieces)) {
    std::swap(region_, *spare_);
  } else if (LaysFrontToBack(room, placed)) {
    for (const Placed& one : placed) Lay(room, one);
  } else if (LaysBackToFront(room, placed)) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) Lay(room, *it);
  } else {
    const Piece gathered = *GatheredIfScattered(pieces);
    HoldWritten({&gathered, 1}, written);
    return;
  }
  count_ = static_cast<int>(size / recordSize_);
  identity_ = written;
  held_ = true;
}

platform::FileIdentity AreaFileBuffer::Read(const AreaKind& kind,
                                            std::shared_ptr<platform::WriteWatch>* watch) {
  platform::RecordFile file = platform::RecordFile::OpenForReading(kind.areaFile, 1);
  ++changes_;
  for (;;) {
    if (watch) *watch = platform::WriteWatch::On(file.descriptor(), file.name());
    const platform::FileIdentity before = platform::IdentityOf(file.descriptor(), file.name());
    const AreaFileParts parts = PartsOfAreaFile(kind, before.size);
    const std::size_t whole = parts.records;
    count_ = static_cast<int>(whole / recordSize_);
    tailSize_ = parts.tail;
    if (whole > 0) file.Read(0, region_.bytes().first(whole));
    if (tailSize_ > 0) {
      file.Read(static_cast<std::int64_t>(whole), std::span(tail_).first(tailSize_));
    }
    if (platform::IdentityOf(file.descriptor(), file.name()) == before) {
      file.Close();
      identity_ = before;
      held_ = true;
      return before;
    }
  }
}

}  // namespace zorvan::engine
