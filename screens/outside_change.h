#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "model/command_outcome.h"
#include "model/editor.h"

namespace zorvan::engine {

// What the list shows when the area file is not the one it knows, or a write is
// refused: the list read again and drawn anew under a notice.

// Reads the changed file again (ReReadAreaFile), draws the list anew and says what
// happened in a notice.
void ReReadChangedAreaFile(Editor& editor, std::span<const std::uint8_t> shown);

// A notice in a red box until a key is pressed, which does nothing else.
void ShowKeyedNotice(const std::string& text);

// Runs what a key does on the file the screen shows: when the file changed before the
// key, or the command finds it changed before it writes, the file is read again and
// false returned (the key did nothing; the operator repeats it). A write refused
// brings back the list with its notice. A lock file removed since the last key is
// made and locked again first.
bool RunOnKnownAreaFile(Editor& editor, const std::function<void()>& command);
// The same, repeated until the command has run on the file as the editor knows it
// (the start: the first page and the backup).
void RunUntilItMeetsTheKnownFile(Editor& editor, const std::function<void()>& command);


// What a key's command does once a step of it was stopped: nothing more. The rest of
// the command is left out, and RunOnKnownAreaFile reads the file again or shows the
// refusal's notice.
void EndKeyIfStopped(const FileCheck& check);
// The records read, or the key ended as above when the file is no longer the one the
// list shows.
AreaBytes ReadOrEndKey(std::optional<AreaBytes> read);

}  // namespace zorvan::engine
