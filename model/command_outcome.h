#pragma once

#include <optional>
#include <string>

namespace zorvan::engine {

// Why a step on the area file did nothing: the file is no longer the one the editor
// knows (the list reads it again), or a write was refused for a reason the operator
// is told in a notice. Nothing has been written either way.
struct FileStop {
  enum class Why { kFileChanged, kWriteRefused };
  Why why = Why::kFileChanged;
  std::string notice{};  // a refused write's
};

// What a step on the area file met: nothing in its way, or what stopped it.
using FileCheck = std::optional<FileStop>;

inline FileCheck FileChanged() { return FileStop{}; }
inline FileCheck WriteRefused(std::string notice) {
  return FileStop{FileStop::Why::kWriteRefused, std::move(notice)};
}

// A place of the page: the area at an index shown on a page row.
struct PageRow {
  int index;
  int row;
};

// What a command on the list's areas leaves the list to show, besides the cursor's
// line; with `stop`, it did nothing, and the cursor and the marks are as they were
// unless the file is read again.
struct ListOutcome {
  std::optional<int> pageFrom{};  // the page shown anew from this top
  std::optional<PageRow> rowLeft{};  // the row the cursor left, drawn in its own colours
  bool refused = false;  // nothing to do (a full list, nothing to undo): the bell says so
  std::string message{};  // said on the list until a key
  std::string notice{};   // why nothing was done, in a notice until a key
  FileCheck stop{};
};

inline ListOutcome Stopped(FileCheck stop) { return {.stop = std::move(stop)}; }

}  // namespace zorvan::engine
