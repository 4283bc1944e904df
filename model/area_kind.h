#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/field_table.h"
#include "model/report.h"

namespace zorvan::engine {

// How a sort key compares two records.
enum class SortOrder {
  kNameAscending,     // whole name field, byte by byte, unsigned
  kByteAscending,     // one unsigned byte
  kWord16Descending,  // unsigned 16-bit little-endian, higher values first
};

struct SortLayout;

struct SortKey {
  std::string menuText;  // exactly 15 characters
  std::string title;     // the progress window's title
  std::string undoName;  // what undo calls the sort
  SortOrder order;
  const FieldSpec* field;  // of the kind's field table
  // A layout the sorted areas then take in the same rebuild (HUDSON BASE); none for
  // a plain sort.
  const SortLayout* layout = nullptr;
};

// Where the sort-key menu stands; the file-area menu is two keys shorter.
struct SortMenuLayout {
  int top;
  int bottom;
  int captionRow;
  int firstItemRow;
};

struct AreaForm;
struct GlobalParameter;

// A column the list adds behind the names in a wide window: the field's text, or the
// text of a code's choice, cut to the width; the caption stands in the frame above it.
struct ListColumn {
  std::string_view caption;
  const FieldSpec* field;
  std::size_t width;  // the last column takes what the line has left instead
  std::span<const std::string_view> codeTexts = {};
};

// Everything that makes the shared engine the message-area or the file-area editor.
struct AreaKind {
  std::string areaFile;      // "MESSAGES.PB" / "FILECFG.PRO"
  std::size_t recordSize;    // 500 / 266
  FieldTable fields;         // every field of the record, in file order
  std::string backupFile;    // "MESSAGES.ZRV" / "FILECFG.ZRV"; older ones end in 1 to 9
  // Held locked by the one editor of the area file, beside the file a link leads to.
  std::string lockFile;      // "MESSAGES.ZLK" / "FILECFG.ZLK"
  // The fields the engine reads itself, all of them rows of the field table.
  const FieldSpec* name;
  // The stored area number, which message areas show and renumber; file areas have
  // none: they show their position from 0 and are never renumbered.
  const FieldSpec* areaNumber = nullptr;
  std::string reportFile;    // "MESSAGES.LST" / "FILECFG.LST"
  const ReportLayout* report = nullptr;
  std::string settingsFile;  // "MZORVAN.CFG" / "FZORVAN.CFG"
  std::string groupFile;     // "MGROUPS.PB" / "FGROUPS.PB"
  const FieldSpec* groups = nullptr;  // Group #1 to Group #4
  std::string launchWord;
  std::string refusalText;
  std::vector<SortKey> sortKeys;
  SortMenuLayout sortMenu;
  // Hudson areas (message areas only, none where these are missing): msgBase 0 marks
  // one, hudsonBase is its board number.
  const FieldSpec* msgBase = nullptr;
  const FieldSpec* hudsonBase = nullptr;
  // What the list shows of each area besides its name in a window of 120 columns
  // or more.
  std::vector<ListColumn> wideColumns;
  // The full-screen form Enter opens on an area.
  const AreaForm* form = nullptr;
  // The global editor's parameter menu and dialogs, and the colours of its bar.
  std::span<const GlobalParameter> globalParameters;
  int globalBarBackground = 7;
  int globalBarForeground = 15;
  // Empties an area in place: the kind's blank record.
  void (*blankRecord)(std::span<std::uint8_t> record) = nullptr;
  // The number the editor's list shows for the first area, from which the command
  // line counts positions too: 1 for message areas, 0 for file areas.
  int firstPosition = 1;
};

}  // namespace zorvan::engine
