#include "model/undo.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <xxhash.h>

#include "model/area_file.h"
#include "model/rebuild.h"
#include "platform/record_file.h"

namespace zorvan::engine {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Where the stored area number ends: an area is the same area whatever number it
// stores, since moves, inserts and deletes renumber those they pass.
std::size_t NumberEnd(const AreaKind& kind) {
  return kind.areaNumber ? kind.areaNumber->End() : 0;
}

bool SameBesidesNumber(const AreaKind& kind, Bytes a, Bytes b) {
  const std::size_t from = NumberEnd(kind);
  return std::equal(a.begin() + static_cast<long>(from), a.end(), b.begin() + static_cast<long>(from));
}

// A hash (XXH3) of the record's bytes behind the number: a sort looks up every area
// of the file.
std::uint64_t KeyOf(const AreaKind& kind, Bytes record) {
  const Bytes bytes = record.subspan(NumberEnd(kind));
  return XXH3_64bits(bytes.data(), bytes.size());
}

std::int16_t NumberOf(const AreaKind& kind, Bytes record) {
  return kind.areaNumber ? StoredAreaNumber(kind, record) : std::int16_t{0};
}

// The records written, one span each, wherever their pieces lie.
std::vector<Bytes> RecordsOf(const AreaKind& kind, std::span<const Bytes> pieces) {
  std::vector<Bytes> records;
  for (Bytes piece : pieces) {
    for (int i = 0; i < RecordCount(kind, piece); ++i) records.push_back(RecordAt(kind, piece, i));
  }
  return records;
}

// A record's bytes that differ from another's, as (offset, length, bytes) entries of
// two little-endian 16-bit numbers and the bytes; blanks of under four equal bytes
// are taken into the entry around them.
std::vector<std::uint8_t> PatchFrom(Bytes written, Bytes before) {
  std::vector<std::uint8_t> patch;
  const std::size_t size = before.size();
  for (std::size_t at = 0; at < size;) {
    if (written[at] == before[at]) {
      ++at;
      continue;
    }
    // The entry runs on over gaps of fewer than four equal bytes.
    std::size_t end = at + 1;
    for (;;) {
      std::size_t gap = end;
      while (gap < size && gap < end + 4 && written[gap] == before[gap]) ++gap;
      if (gap == size || gap == end + 4) break;
      end = gap + 1;
    }
    const std::size_t length = end - at;
    for (std::size_t value : {at, length}) {
      patch.push_back(static_cast<std::uint8_t>(value & 0xFF));
      patch.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    patch.insert(patch.end(), before.begin() + static_cast<long>(at), before.begin() + static_cast<long>(end));
    at = end;
  }
  return patch;
}

void ApplyPatch(std::span<std::uint8_t> record, Bytes patch) {
  for (std::size_t at = 0; at + 4 <= patch.size();) {
    const std::size_t offset = patch[at] | static_cast<std::size_t>(patch[at + 1]) << 8;
    const std::size_t length = patch[at + 2] | static_cast<std::size_t>(patch[at + 3]) << 8;
    std::copy_n(patch.begin() + static_cast<long>(at + 4), length, record.begin() + static_cast<long>(offset));
    at += 4 + length;
  }
}

// The first written record with these bytes (the number aside), found by a table
// of the written records built on the first look that may build it.
class WrittenRecords {
 public:
  WrittenRecords(const AreaKind& kind, const std::vector<Bytes>& records)
      : kind_(kind), records_(records) {}

  std::optional<int> Find(Bytes record, bool mayBuild = true) {
    if (table_.empty() && !records_.empty()) {
      if (!mayBuild) return std::nullopt;
      Build();
    }
    const auto found = table_.find(KeyOf(kind_, record));
    if (found == table_.end()) return std::nullopt;
    const int index = found->second;
    if (!SameBesidesNumber(kind_, records_[static_cast<std::size_t>(index)], record)) return std::nullopt;
    return index;
  }

 private:
  void Build() {
    table_.reserve(records_.size());
    for (std::size_t i = records_.size(); i-- > 0;) table_[KeyOf(kind_, records_[i])] = static_cast<int>(i);
  }

  const AreaKind& kind_;
  const std::vector<Bytes>& records_;
  std::unordered_map<std::uint64_t, int> table_;
};

// Where an area before the command is among the records written after it, if it is
// there; or that it was taken out. Most commands change one place of the file: an
// area put in (the next one written is this one), taken out, or changed where it
// stands (the one behind it is the next one written). Only what moved further is
// looked up.
struct Match {
  std::optional<int> at;
  bool dropped = false;
};

class Matcher {
 public:
  Matcher(const AreaKind& kind, Bytes before, const std::vector<Bytes>& written)
      : kind_(kind), before_(before), written_(written), total_(RecordCount(kind, before)),
        lookUp_(kind, written) {}

  int total() const { return total_; }

  Match Of(int old, int next) {
    if (SameAt(old, next)) return {next};
    if (SameAt(old, next + 1)) return {next + 1};
    const Bytes record = RecordAt(kind_, before_, old);
    if (SameAt(old + 1, next)) {
      // Taken out, unless a command that scatters the areas (a sort) has it elsewhere.
      const std::optional<int> at = lookUp_.Find(record, false);
      return {at, !at};
    }
    // Changed where it stands when the area behind it follows as written.
    return {lookUp_.Find(record, !SameAt(old + 1, next + 1))};
  }

 private:
  bool SameAt(int old, int at) const {
    return old < total_ && at >= 0 && at < static_cast<int>(written_.size()) &&
           SameBesidesNumber(kind_, RecordAt(kind_, before_, old), written_[static_cast<std::size_t>(at)]);
  }

  const AreaKind& kind_;
  Bytes before_;
  const std::vector<Bytes>& written_;
  int total_;
  WrittenRecords lookUp_;
};

}  // namespace

void EarlierContent::AddRun(int from, std::int16_t numberShift) {
  if (!pieces_.empty()) {
    Piece& last = pieces_.back();
    if (last.from >= 0 && last.bytesLength == 0 && last.from + last.count == from &&
        last.numberShift == numberShift) {
      ++last.count;
      return;
    }
  }
  pieces_.push_back({from, 1, numberShift, 0, 0});
}

void EarlierContent::AddPatched(int from, Bytes patch) {
  pieces_.push_back({from, 1, 0, static_cast<std::uint32_t>(bytes_.size()),
                     static_cast<std::uint32_t>(patch.size())});
  bytes_.insert(bytes_.end(), patch.begin(), patch.end());
}

void EarlierContent::AddWhole(Bytes record) {
  if (pieces_.empty() || pieces_.back().from >= 0) {
    pieces_.push_back({-1, 0, 0, static_cast<std::uint32_t>(bytes_.size()), 0});
  }
  bytes_.insert(bytes_.end(), record.begin(), record.end());
  pieces_.back().count += 1;
  pieces_.back().bytesLength += static_cast<std::uint32_t>(record.size());
}

EarlierContent EarlierContent::Between(const AreaKind& kind, Bytes before,
                                       std::span<const Bytes> after) {
  const std::vector<Bytes> written = RecordsOf(kind, after);
  const int count = static_cast<int>(written.size());
  Matcher matcher(kind, before, written);
  EarlierContent earlier;
  int next = 0;  // the written record that follows the last one used
  for (int i = 0; i < matcher.total(); ++i) {
    const Bytes record = RecordAt(kind, before, i);
    const Match match = matcher.Of(i, next);
    if (match.at) {
      const Bytes to = written[static_cast<std::size_t>(*match.at)];
      earlier.AddRun(*match.at, static_cast<std::int16_t>(NumberOf(kind, record) - NumberOf(kind, to)));
      next = *match.at + 1;
      continue;
    }
    // Changed in place (a form save, a clear, a global edit) when few bytes differ
    // from the record written at its place; else taken out, and kept whole.
    std::vector<std::uint8_t> patch;
    if (!match.dropped && next < count) patch = PatchFrom(written[static_cast<std::size_t>(next)], record);
    if (!match.dropped && next < count && patch.size() < record.size() / 2) {
      earlier.AddPatched(next++, patch);
    } else {
      earlier.AddWhole(record);
    }
  }
  earlier.pieces_.shrink_to_fit();
  earlier.bytes_.shrink_to_fit();
  return earlier;
}

std::span<std::uint8_t> EarlierContent::RecordsBefore(const AreaKind& kind, Bytes after,
                                                      std::span<std::uint8_t> room) const {
  const int count = RecordCount(kind, after);
  std::size_t filled = 0;
  const auto place = [&](Bytes bytes) {
    if (bytes.size() > room.size() - filled) throw std::logic_error("undo has no room for the file");
    if (!bytes.empty()) std::memcpy(room.data() + filled, bytes.data(), bytes.size());
    filled += bytes.size();
    return room.subspan(filled - bytes.size(), bytes.size());
  };
  for (const Piece& piece : pieces_) {
    const Bytes kept = std::span(bytes_).subspan(piece.bytesAt, piece.bytesLength);
    if (piece.from < 0) {
      place(kept);
      continue;
    }
    if (piece.from + piece.count > count) throw std::logic_error("undo refers past the file");
    // A run of records comes back in one copy; then each record's number and patch.
    const std::span<std::uint8_t> run = place(after.subspan(
        static_cast<std::size_t>(piece.from) * kind.recordSize,
        static_cast<std::size_t>(piece.count) * kind.recordSize));
    for (std::size_t at = 0; at < run.size(); at += kind.recordSize) {
      const auto placed = run.subspan(at, kind.recordSize);
      if (piece.numberShift != 0) AdjustStoredAreaNumber(kind, placed, piece.numberShift);
      ApplyPatch(placed, kept);
    }
  }
  return room.first(filled);
}

std::size_t EarlierContent::MemoryHeld() const {
  return sizeof(*this) + pieces_.capacity() * sizeof(Piece) + bytes_.capacity();
}

namespace {

std::size_t HeldBy(const UndoStep& step) {
  return sizeof(UndoStep) + step.what.size() + step.before.MemoryHeld();
}

}  // namespace

void UndoHistory::StartKey(int cursorIndex, int cursorRow) {
  keyOpen_ = true;
  stepOfThisKey_ = false;
  what_.clear();
  cursorIndex_ = cursorIndex;
  cursorRow_ = cursorRow;
}

void UndoHistory::EndKey() { keyOpen_ = false; }

namespace {

// The whole records of the area file; a file of more areas than an editor takes is
// refused.
void ReadRecordsInto(const AreaKind& kind, std::vector<std::uint8_t>& records) {
  platform::RecordFile file = platform::RecordFile::OpenForReading(kind.areaFile, kind.recordSize);
  const std::int64_t count = file.SizeInRecords();
  RefuseMoreAreasThanAnEditorTakes(kind, count);
  records.resize(static_cast<std::size_t>(count) * kind.recordSize);
  if (count > 0) file.Read(0, records);
  file.Close();
}

}  // namespace

// The buffer holds the new order's records now, so a file not taken yet (no key
// loop ran since the last write) is read into a buffer of its own.
void UndoHistory::BeforeWrite(const AreaKind& kind) {
  if (!keyOpen_ || replaying || stepOfThisKey_) return;
  if (!unsettled_ && currentKnown_) return;
  std::vector<std::uint8_t> written;
  ReadRecordsInto(kind, written);
  Take(kind, written);
}

void UndoHistory::AfterWrite() {
  currentKnown_ = false;
  if (!keyOpen_ || replaying) return;
  if (!stepOfThisKey_) {
    steps_.push_back({{}, cursorIndex_, cursorRow_, {}});
    stepsHeld_ += HeldBy(steps_.back());
    stepOfThisKey_ = true;
  }
  stepsHeld_ -= HeldBy(steps_.back());
  steps_.back().what = what_.empty() ? "last change" : what_;
  stepsHeld_ += HeldBy(steps_.back());
  unsettled_ = true;
}

// `current_` holds the file before the step's first write until the step settles;
// then the file the step left takes its place. The editor's buffer holds what the
// store wrote, so it is read only where it no longer stands for the file. A file not
// known yet (at the start, after undo wrote, after another program's change) is taken
// here too, so that the next command's first write need not read it.
void UndoHistory::Settle(const AreaKind& kind, AreaFileBuffer& file) {
  if (!unsettled_ && currentKnown_) return;
  file.Refresh(kind);
  Take(kind, file.records());
}

void UndoHistory::Take(const AreaKind& kind, std::span<const std::uint8_t> written) {
  if (unsettled_) {
    const std::span<const std::uint8_t> after[] = {written};
    stepsHeld_ -= HeldBy(steps_.back());
    steps_.back().before = EarlierContent::Between(kind, current_, after);
    stepsHeld_ += HeldBy(steps_.back());
    unsettled_ = false;
    LetOldestGoBeyondBudget();
  }
  current_.assign(written.begin(), written.end());
  currentKnown_ = true;
}

// The newest step may go too, when it alone takes more than the budget.
void UndoHistory::LetOldestGoBeyondBudget() {
  while (stepsHeld_ > budget_ && !steps_.empty()) {
    stepsHeld_ -= HeldBy(steps_.front());
    steps_.pop_front();
    oldestLetGo_ = true;
  }
}

void UndoHistory::DropNewest() {
  stepsHeld_ -= HeldBy(steps_.back());
  steps_.pop_back();
}

void UndoHistory::ForgetAfterOutsideChange() {
  if (!steps_.empty()) forgotten_ = true;
  steps_.clear();
  stepsHeld_ = 0;
  stepOfThisKey_ = false;
  unsettled_ = false;
  currentKnown_ = false;
}

std::size_t UndoHistory::MemoryHeld() const { return sizeof(*this) + stepsHeld_; }

}  // namespace zorvan::engine
