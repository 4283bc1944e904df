#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/editor.h"

// What other programs do to a message area file while an editor has it open.

namespace zorvan::testing {

using Records = std::vector<engine::AreaBytes>;

// Message areas "<stem> 00" ... numbered by position, each with the path MSG and a
// filler of its own.
Records AreasNamed(const char* stem, int count);
engine::AreaBytes Joined(const Records& records);
// The stored numbers set to position + 1, as every rebuild leaves them.
Records Renumbered(Records records);

// The new content written to a file of its own and renamed over the path.
void PutByRename(const std::string& path, const engine::AreaBytes& bytes);
// The new content written over the old in the same file, then cut to its size.
void PutInPlace(const std::string& path, const engine::AreaBytes& bytes);

// One way another program changes the file: the records it leaves of the ones it
// found, how it puts them there, and where the area then is that stood at 10 (the
// same area, or the nearest place where it is gone).
struct OutsideChange {
  const char* what;
  Records (*records)(const Records& before);
  void (*put)(const std::string& path, const engine::AreaBytes& bytes);
  int cursorAfter;
};
// The second area removed (renamed over; rewritten in place at the same size with an
// area added at the end), the file cut to five areas, five areas added.
std::span<const OutsideChange> OutsideChanges();

}  // namespace zorvan::testing
