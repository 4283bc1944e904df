#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "model/command_outcome.h"
#include "model/editor.h"
#include "model/field_table.h"

namespace zorvan::engine {

// A value the global editor compares or stores: a number of the field's width, or a
// text.
struct GlobalValue {
  std::int64_t number = 0;
  std::string text{};

  friend bool operator==(const GlobalValue&, const GlobalValue&) = default;
};

// One parameter's change: the field (a member of it by index), in group mode of a
// From/To parameter the value the areas of the group must hold, and the new value.
struct GlobalChange {
  const FieldSpec* field = nullptr;
  int index = 0;
  std::optional<GlobalValue> from;
  GlobalValue to;
};

// A marked area is a target whatever it holds. In group mode (group above 0) an area
// whose Group #1 is the group is one too, provided it holds From: a number of the
// field's width and sign (so a negative one never does), a text whole and ignoring
// ASCII case, since a typed From is upper-cased while stored texts need not be.
bool IsGlobalTarget(const AreaKind& kind, std::span<const std::uint8_t> record, bool marked,
                    int group, const GlobalChange& change);

// Stores To in every target of the records; afterRecord(done, total) follows each
// record when given. The number of areas in which a byte changed.
int ChangeTargets(const AreaKind& kind, std::span<std::uint8_t> records,
                   std::span<const std::uint8_t> marks, int group, const GlobalChange& change,
                   const std::function<void(int done, int total)>& afterRecord);

// The pass over the area file: every record read at once, the targets changed while
// the bar advances, the file replaced in one rename when anything changed and left
// alone (same bytes, same inode, same time) when nothing did; afterRecord follows
// every record. The current record is
// then the cursor's record of the new content. The number of areas changed, none
// when the file was stopped.
struct GlobalOutcome {
  int changed = 0;
  FileCheck stop{};
};
[[nodiscard]] GlobalOutcome applyParameter(Editor& editor, const GlobalChange& change, int group,
                                           const std::function<void(int done, int total)>& afterRecord = {});

}  // namespace zorvan::engine
