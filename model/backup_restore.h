#pragma once

#include <string>

#include "model/area_diff.h"
#include "model/editor.h"
#include "platform/file_lock.h"

namespace zorvan::engine {

// The way back to a backup generation, for the command line.

// The whole content of a backup generation (0 to 9). No regular file of that name,
// or one larger than any area file, ends the command with exit code 1 and a line
// naming it.
AreaBytes ReadBackupGeneration(const AreaKind& kind, int generation);

// The area file's whole content, the bytes of an incomplete last record included; a
// file of more areas than an editor takes is refused before it is read.
AreaBytes ReadAreaFileBytes(const AreaKind& kind);

// The change a restore makes to the area file, and whether it wrote it.
struct RestoreOutcome {
  AreaDiff changes;  // from the area file as it was to the generation
  bool areaFileThere = true;  // else the restore makes it, and there was nothing to keep
  bool alreadyHeld = false;
  bool written = false;
  // Where the generation restored now lies: the backups move down one step when the
  // file as it was becomes the newest; -1 when it fell away as the oldest.
  int restoredNow = -1;
};

// Puts the generation in place of the area file: its content, read before anything
// moved, is written beside the area file and flushed; then the lock must still hold
// the lock file and the area file must be as it was read (else the command ends with
// exit code 1); then the area file's content becomes the newest backup (unless that
// holds it already), so the older ones move down one step and the restore can itself
// be undone; then the new content replaces the area file in one rename (or makes it,
// when it is gone). A failure before the rename, a full disk too, leaves the area
// file and every backup as they were. A dry run, or an area file that holds the generation already,
// writes nothing. The caller holds the editors' lock (none for a dry run).
RestoreOutcome RestoreBackupGeneration(const AreaKind& kind, int generation, bool dryRun,
                                       platform::ExclusiveLock* lock);

}  // namespace zorvan::engine
