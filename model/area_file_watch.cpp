#include "model/area_file_watch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "model/area_file.h"
#include "model/area_lock.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

namespace {

std::uint64_t HashOf(std::span<const std::span<const std::uint8_t>> pieces,
                     std::span<const std::uint8_t> tail) {
  platform::ContentHash hash;
  for (const auto& piece : pieces) hash.Add(piece);
  hash.Add(tail);
  return hash.Value();
}

// The hash of the file as it is now, read a piece at a time from the open file.
std::uint64_t HashOfFile(const platform::RecordFile& file, std::int64_t size) {
  platform::ContentHash hash;
  std::vector<std::uint8_t> piece(std::size_t{1} << 20);
  for (std::int64_t done = 0; done < size;) {
    const auto left = static_cast<std::size_t>(size - done);
    const auto part = std::span(piece).first(std::min(left, piece.size()));
    file.Read(done, part);
    hash.Add(part);
    done += static_cast<std::int64_t>(part.size());
  }
  return hash.Value();
}

// Whether the file clock had passed the file's change time, looked at before the
// content is read or compared: only then does its identity alone tell from that
// comparison on. Looked at afterwards, a write in the same tick during the
// comparison would go unseen for good.
bool ClockHasPassed(const KnownAreaFile& known) {
  return !platform::LaterWriteMayLeaveIdentity(*known.identity);
}

// A message area is the same area whatever number it stores (the field that leads
// the record), since a program that removes one renumbers those behind it.
bool SameArea(const AreaKind& kind, std::span<const std::uint8_t> a,
              std::span<const std::uint8_t> b) {
  const long from = kind.areaNumber ? static_cast<long>(kind.areaNumber->End()) : 0;
  return std::equal(a.begin() + from, a.end(), b.begin() + from);
}

// The position nearest to `near` of an area that `matches`, -1 when there is none.
template <class Matches>
int NearestArea(const AreaKind& kind, std::span<const std::uint8_t> records, int near,
                Matches matches) {
  int best = -1;
  const int count = RecordCount(kind, records);
  for (int i = 0; i < count; ++i) {
    const bool nearer = best < 0 || std::abs(i - near) < std::abs(best - near);
    if (nearer && matches(RecordAt(kind, records, i))) best = i;
  }
  return best;
}

// Where the area the cursor showed is now: the same record, else an area of the same
// name, each the nearest to where it was; else the nearest position.
int WhereTheShownAreaIs(const AreaKind& kind, std::span<const std::uint8_t> records,
                        std::span<const std::uint8_t> shown, int was) {
  int found =
      NearestArea(kind, records, was, [&](auto record) { return SameArea(kind, record, shown); });
  if (found < 0) {
    const std::string name = AreaName(kind, shown);
    found = NearestArea(kind, records, was,
                        [&](auto record) { return AreaName(kind, record) == name; });
  }
  if (found < 0) found = std::clamp(was, 0, RecordCount(kind, records) - 1);
  return found;
}

// A file the editor wrote and watches needs no look at its content: the watch tells
// of any write since it was set, just before the file took the name.
bool WatchSaysUnwritten(KnownAreaFile& known, bool settled) {
  if (known.watch->Written()) return false;
  if (settled) {
    known.contentToCompare = false;
    known.watch.reset();
  }
  return true;
}

}  // namespace

// Content just read is compared once more at the next look, whatever the clock says
// now: a write in the tick of the file's change time while it was read could have
// torn it and left the identity as it was.
KnownAreaFile KnownContent(const platform::FileIdentity& identity,
                           std::span<const std::uint8_t> records, std::span<const std::uint8_t> tail,
                           std::shared_ptr<platform::WriteWatch> watch) {
  KnownAreaFile known;
  known.identity = identity;
  known.contentToCompare = true;
  if (!watch) known.contentHash = HashOf({&records, 1}, tail);
  known.watch = std::move(watch);
  return known;
}

KnownAreaFile KnownFileContent(const platform::FileIdentity& identity,
                               const platform::RecordFile& file,
                               std::shared_ptr<platform::WriteWatch> watch) {
  KnownAreaFile known{identity, 0, true, std::move(watch)};
  if (!known.watch) known.contentHash = HashOfFile(file, identity.size);
  return known;
}

bool StillAsKnown(KnownAreaFile& known, const AreaKind& kind) {
  if (!known.identity) return true;
  const std::string name = platform::ResolveFileName(kind.areaFile);
  const auto found = platform::IdentityAt(name);
  if (!found || !(*found == *known.identity)) return false;
  if (!known.contentToCompare) return true;
  const bool settled = ClockHasPassed(known);
  if (known.watch) return WatchSaysUnwritten(known, settled);
  const platform::RecordFile file = platform::RecordFile::OpenForReading(name, 1);
  const platform::FileIdentity opened = platform::IdentityOf(file.descriptor(), name);
  if (!(opened == *known.identity) || HashOfFile(file, opened.size) != known.contentHash) return false;
  if (settled) known.contentToCompare = false;
  return true;
}

// Without a watch the file is looked at once it is in place: another program that
// writes it between the rename and that look would go unseen by the identity, so its
// content is compared once, at the next check. With one, the identity is that of the
// file written, and the watch tells of any write to it since before the rename.
void NoteAreaFileWritten(Editor& editor, std::uint64_t contentHash,
                         std::shared_ptr<platform::WriteWatch> watch) {
  KnownAreaFile& known = editor.known;
  known.identity = watch ? std::optional(watch->Identity())
                         : platform::IdentityAt(platform::ResolveFileName(editor.kind->areaFile));
  known.contentToCompare = known.identity.has_value();
  known.contentHash = contentHash;
  editor.retiredWatch = std::exchange(known.watch, std::move(watch));
}

bool AreaFileIsAsKnown(Editor& editor) { return StillAsKnown(editor.known, *editor.kind); }

std::string ReadOnlyNotice(const Editor& editor) {
  return editor.kind->areaFile + " is read only here (" + editor.readOnly + "). Nothing was written.";
}

FileCheck RefuseToWrite(Editor& editor) {
  if (FileCheck stop = ReadCurrentArea(editor)) return stop;
  return WriteRefused(ReadOnlyNotice(editor));
}

FileCheck LastLookBeforeWrite(Editor& editor) {
  if (editor.lock) {
    if (auto lost = LockLost(*editor.lock, *editor.kind)) return WriteRefused(std::move(*lost));
  }
  if (!AreaFileIsAsKnown(editor)) return FileChanged();
  return std::nullopt;
}

FileCheck ReadKnownAreaFile(Editor& editor, BufferUse use) {
  if (editor.known.identity && editor.wholeFile.Holds(*editor.known.identity)) {
    if (!StillAsKnown(editor.known, *editor.kind) || editor.wholeFile.count() != editor.lastIndex + 1) {
      return FileChanged();
    }
    if (use == BufferUse::kChangedInPlace) editor.wholeFile.Forget();
    return std::nullopt;
  }
  const bool settled = editor.known.identity && ClockHasPassed(editor.known);
  KnownAreaFile& known = editor.known;
  std::shared_ptr<platform::WriteWatch> watch;
  const platform::FileIdentity found =
      editor.wholeFile.Read(*editor.kind, known.identity ? nullptr : &watch);
  const std::span<const std::uint8_t> records = editor.wholeFile.records();
  const auto tail = editor.wholeFile.tail();
  if (!known.identity) {
    known = KnownContent(found, records, tail, std::move(watch));
    return std::nullopt;
  }
  // The list's positions end with the file the editor knows.
  if (!(found == *known.identity) || editor.wholeFile.count() != editor.lastIndex + 1) {
    return FileChanged();
  }
  if (!known.contentToCompare) return std::nullopt;
  if (known.watch) {
    if (!WatchSaysUnwritten(known, settled)) return FileChanged();
    return std::nullopt;
  }
  if (HashOf({&records, 1}, tail) != known.contentHash) return FileChanged();
  if (settled) known.contentToCompare = false;
  return std::nullopt;
}

void ReadAreaFileAnew(Editor& editor) {
  std::shared_ptr<platform::WriteWatch> watch;
  const platform::FileIdentity found = editor.wholeFile.Read(*editor.kind, &watch);
  editor.known = KnownContent(found, editor.wholeFile.records(), editor.wholeFile.tail(), std::move(watch));
  editor.areaCheck = {};
}

std::optional<platform::RecordFile> OpenKnownAreaFile(const Editor& editor) {
  platform::RecordFile file = platform::RecordFile::OpenForReading(editor.kind->areaFile, editor.kind->recordSize);
  if (editor.known.identity &&
      !(platform::IdentityOf(file.descriptor(), file.name()) == *editor.known.identity)) {
    return std::nullopt;
  }
  return file;
}

bool ReReadAreaFile(Editor& editor, std::span<const std::uint8_t> shown) {
  const AreaKind& kind = *editor.kind;
  const bool undoLost = !editor.undo.empty();
  editor.undo.ForgetAfterOutsideChange();
  ReadAreaFileAnew(editor);
  const auto records = editor.wholeFile.records();
  const int count = editor.wholeFile.count();
  if (count == 0) {
    throw platform::ProgramExit{1, kind.areaFile + " was emptied by another program; nothing was written."};
  }
  const int index = WhereTheShownAreaIs(kind, records, shown, editor.cursorIndex);
  editor.lastIndex = count - 1;
  editor.ClearMarks(kMaxAreas);
  editor.cursorRow = std::min(editor.cursorRow, index);
  editor.cursorIndex = index;
  const auto record = RecordAt(kind, records, index);
  std::copy(record.begin(), record.end(), editor.current.begin());
  editor.autosearchActive = false;
  editor.autosearchText.clear();
  return undoLost;
}

}  // namespace zorvan::engine
