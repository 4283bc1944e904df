#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "model/command_outcome.h"
#include "model/editor.h"
#include "platform/file_identity.h"
#include "platform/record_file.h"

namespace zorvan::engine {

// The editor never acts on a picture of the area file that another program has made
// stale: it knows the file it last read or wrote (Editor::known), checks before every
// key and before every write that the file is still that one, and when it is not,
// writes nothing, reads the file again and says so.

// What tells this content of the area file, read with this identity, from any later
// state of the file; and whether the file is still in that state: one look at the
// file, and after a read or a write, until the file clock has passed the file's
// change time, a look at the watch set before the content was read or written, or
// where there is none, a read of its content.
KnownAreaFile KnownContent(const platform::FileIdentity& identity,
                           std::span<const std::uint8_t> records, std::span<const std::uint8_t> tail,
                           std::shared_ptr<platform::WriteWatch> watch = nullptr);
// The same for a file read in pieces, whose content is not held: without a watch, its
// hash is taken from the open file.
KnownAreaFile KnownFileContent(const platform::FileIdentity& identity,
                               const platform::RecordFile& file,
                               std::shared_ptr<platform::WriteWatch> watch);
bool StillAsKnown(KnownAreaFile& known, const AreaKind& kind);

// The editor has just put bytes of that hash in place of the area file, watched
// from before the rename when the system gave a watch.
void NoteAreaFileWritten(Editor& editor, std::uint64_t contentHash,
                         std::shared_ptr<platform::WriteWatch> watch);

// True while the area file is the one the editor knows.
bool AreaFileIsAsKnown(Editor& editor);
// The last look before a write: the editor still holds its lock and the file is the
// one it knows; else what stops the write.
[[nodiscard]] FileCheck LastLookBeforeWrite(Editor& editor);
// What a command does with the records of the buffer: most change them where they
// lie (renumbered, edited) before they write them.
enum class BufferUse { kChangedInPlace, kOnlyRead };
// The whole area file in the editor's buffer; a stop unless it is the content the
// editor knows (an editor that knows none yet knows this one from now on). A buffer
// that holds that file already (what the editor read or last wrote) is not read
// again: only the file is looked at. A buffer to be changed in place stands for the
// file no longer, until the command's write.
[[nodiscard]] FileCheck ReadKnownAreaFile(Editor& editor,
                                          BufferUse use = BufferUse::kChangedInPlace);
// Forgets the file the editor knew and reads the whole file, which it knows from now
// on.
void ReadAreaFileAnew(Editor& editor);
// Opens the area file for a read of some of its records; none when it is no longer
// the file the editor knows.
[[nodiscard]] std::optional<platform::RecordFile> OpenKnownAreaFile(const Editor& editor);
// What a read-only editor says to a command that would write: "MESSAGES.PB is read
// only here (Permission denied). Nothing was written."
std::string ReadOnlyNotice(const Editor& editor);
// Its refusal of a write: the current record is read again, since the command may
// have changed it for the write, and the stop says why.
[[nodiscard]] FileCheck RefuseToWrite(Editor& editor);

// Reads the changed file again: the cursor stays on the area it showed (`shown`) when
// that is still in the file (else at the nearest position), marks and the autosearch
// are cleared, and undo forgets what it held. True when undo held steps, which are
// lost. A file of more areas than the editor takes ends the program, nothing written.
bool ReReadAreaFile(Editor& editor, std::span<const std::uint8_t> shown);

}  // namespace zorvan::engine
