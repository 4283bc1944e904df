#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/area_checks.h"
#include "model/area_file_buffer.h"
#include "model/area_kind.h"
#include "model/undo.h"
#include "platform/file_identity.h"
#include "platform/file_lock.h"
#include "platform/replacement_file.h"
#include "platform/write_watch.h"

namespace zorvan::engine {

inline constexpr int kMaxAreas = 32768;
inline constexpr int kFirstListRow = 4;  // screen row of page row 0
// The areas a page of the list shows: the rows inside its frame, 20 on the least
// screen and more in a taller window.
int PageRows();

using AreaBytes = std::vector<std::uint8_t>;

// The content of the area file the editor last read or wrote, as far as it takes to
// tell it from any other: its identity, and where that cannot tell a later write
// (one within the same tick of the file clock) a hash of its bytes to compare, or
// for a file the editor wrote, a watch on it that tells of any write since.
struct KnownAreaFile {
  std::optional<platform::FileIdentity> identity;  // none before the first read
  std::uint64_t contentHash = 0;
  bool contentToCompare = false;
  std::shared_ptr<platform::WriteWatch> watch;  // none: the content is compared
};

// The check of the areas as the editor last knew them, for the row-25 note of the
// next change to compare with. It is worked on while the operator reads the screen and
// finished when a change wants it; it stands for the buffer as long as the buffer has
// not changed since it began, and every read after an outside change lets it go.
struct CheckOfKnownAreas {
  std::optional<AreaChecker> checker;  // under way
  std::optional<std::vector<AreaFinding>> findings;  // once done
  std::uint64_t bufferChanges = 0;  // the buffer's changes when it began
  // What the last change found before it, until its new errors are told.
  std::optional<std::vector<AreaFinding>> beforeLastChange;
};

// The state of the running editor, shared by the browser and every command.
// Invariant when the key loop takes a key: current holds the record at cursorIndex
// as the file holds it.
struct Editor {
  explicit Editor(const AreaKind& areaKind)
      : kind(&areaKind), current(areaKind.recordSize), editCopy(areaKind.recordSize),
        marks(kMaxAreas, 0), wholeFile(areaKind.recordSize) {}

  const AreaKind* kind;
  AreaBytes current;
  AreaBytes editCopy;
  int cursorIndex = 0;
  int cursorRow = 0;  // 0 .. PageRows() - 1; the page top is cursorIndex - cursorRow
  int lastIndex = -1;
  std::vector<std::uint8_t> marks;  // 1 = marked, one per area position
  std::string autosearchText;
  bool autosearchActive = false;
  std::uint16_t autosearchColumn = 1;
  // What the whole-file commands read the area file into, kept for the run.
  AreaFileBuffer wholeFile;
  // The area file a rebuild replaced, held open until the key loop has shown the
  // result, so that the system frees it while the operator reads the screen.
  platform::RetiredFiles retiredFiles;
  // The watch on the file the last write replaced, let go with it: taking a watch
  // away waits for the system, which the operator need not.
  std::shared_ptr<platform::WriteWatch> retiredWatch;
  KnownAreaFile known;
  CheckOfKnownAreas areaCheck;
  // The editors' lock on the area file, checked before every write; none in a test
  // that runs commands on an editor of its own.
  platform::ExclusiveLock* lock = nullptr;
  // Why the area file cannot be written here (a directory or a file the user may only
  // read); empty when it can. A read-only editor shows and searches, and every
  // command that would write refuses with this.
  std::string readOnly;
  UndoHistory undo;
  std::string lastSearchText;  // offered again by the next search

  int PageTop() const { return cursorIndex - cursorRow; }
  // An area behind the list's last place (a file grown from outside while the editor
  // runs) has no mark.
  bool IsMarked(int index) const {
    return index >= 0 && index < kMaxAreas && marks[static_cast<std::size_t>(index)] != 0;
  }
  void ClearMarks(int count) {
    std::fill(marks.begin(), marks.begin() + std::clamp(count, 0, kMaxAreas), 0);
  }
};

}  // namespace zorvan::engine
