#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/area_file_buffer.h"
#include "model/area_kind.h"

namespace zorvan::engine {

// The area file as it was before a command, told by what the command left: runs of
// the records it wrote (with the stored area number moved by a constant, as the
// renumbering of a move, an insert or a delete does), records it wrote with a few
// bytes put back, and the records it dropped, kept whole. A sort of 32,768 areas
// takes one piece per area; a form save three pieces and its few changed bytes.
class EarlierContent {
 public:
  // What takes `after` (the records in the order written) back to `before`.
  static EarlierContent Between(const AreaKind& kind, std::span<const std::uint8_t> before,
                                std::span<const std::span<const std::uint8_t>> after);
  // The records before, built from the records the file holds after into `room`
  // (which must not overlap them): the part of the room they fill.
  std::span<std::uint8_t> RecordsBefore(const AreaKind& kind, std::span<const std::uint8_t> after,
                                        std::span<std::uint8_t> room) const;
  std::size_t MemoryHeld() const;

 private:
  struct Piece {
    std::int32_t from = -1;  // first record of the file after; -1: records kept whole
    std::int32_t count = 0;
    std::int16_t numberShift = 0;  // added to each stored area number of the run
    std::uint32_t bytesAt = 0;     // the kept records, or the patches of one record
    std::uint32_t bytesLength = 0;
  };
  void AddRun(int from, std::int16_t numberShift);
  void AddPatched(int from, std::span<const std::uint8_t> patch);
  void AddWhole(std::span<const std::uint8_t> record);

  std::vector<Piece> pieces_;
  std::vector<std::uint8_t> bytes_;
};

// One command that changed the area file: what the screen and row 25 call it, where
// the cursor stood when it started, and the content before it.
struct UndoStep {
  std::string what;
  int cursorIndex = 0;
  int cursorRow = 0;
  EarlierContent before;
};

// The most memory the steps kept may take.
inline constexpr std::size_t kUndoBudget = std::size_t{64} << 20;

// The changes the editor made to the area file since it started, newest last. The
// key loop opens a step for each key; the writes of that key (a move-mode carry makes
// many) make one step, from the file before its first write to the file after its last.
// The steps kept take no more than the budget: once a step is worked out, the oldest
// go until the rest fit.
class UndoHistory {
 public:
  UndoHistory() = default;
  explicit UndoHistory(std::size_t budget) : budget_(budget) {}

  // A key is about to run with the cursor here; what it writes is named after `what`
  // until the command names itself.
  void StartKey(int cursorIndex, int cursorRow);
  void EndKey();
  void Name(std::string what) { what_ = std::move(what); }

  // Around each write of the area file: the content it replaces, and that the file
  // holds another now. Writes outside a key (the first area of an empty file) and the
  // writes of undo itself are no step.
  void BeforeWrite(const AreaKind& kind);
  void AfterWrite();
  // What takes the file back to the content before the newest step is worked out here,
  // from the file as the step left it, which the editor's buffer holds once the store
  // has written it (read again only where it does not), and the file as it now is kept
  // for the next step: the key loop calls it once the screen shows the result, so the
  // operator does not wait for it, and undo before it takes a step.
  void Settle(const AreaKind& kind, AreaFileBuffer& file);

  // The records the area file holds now, where undo knows them (within a key, before
  // its first write, or once settled); nothing where it does not.
  std::optional<std::span<const std::uint8_t>> RecordsNow() const {
    if (!currentKnown_) return std::nullopt;
    return std::span<const std::uint8_t>(current_);
  }

  bool empty() const { return steps_.empty(); }
  const UndoStep& Newest() const { return steps_.back(); }
  void DropNewest();
  std::size_t size() const { return steps_.size(); }
  // True once after steps were let go for the budget, for the screen to say so.
  bool TakeOldestLetGo() { return std::exchange(oldestLetGo_, false); }
  // Another program changed the file: no step can be taken back over its change.
  void ForgetAfterOutsideChange();
  bool forgotten() const { return forgotten_; }
  std::size_t MemoryHeld() const;

  // While undo writes, nothing is recorded.
  bool replaying = false;

 private:
  std::deque<UndoStep> steps_;
  std::size_t budget_ = kUndoBudget;
  std::size_t stepsHeld_ = 0;  // what the steps take
  bool oldestLetGo_ = false;
  std::string what_;
  int cursorIndex_ = 0;
  int cursorRow_ = 0;
  bool keyOpen_ = false;
  bool stepOfThisKey_ = false;
  bool forgotten_ = false;
  // The newest step's way back is still to be worked out.
  bool unsettled_ = false;
  // The records of the file as the editor last wrote or settled it, which are those
  // before the next key's first write; kept for the run, so that its pages are in
  // memory already.
  std::vector<std::uint8_t> current_;
  bool currentKnown_ = false;

  // The file as it now is: the newest step's way back, if still to be worked out,
  // and the file kept for the next step.
  void Take(const AreaKind& kind, std::span<const std::uint8_t> written);
  void LetOldestGoBeyondBudget();
};

}  // namespace zorvan::engine
