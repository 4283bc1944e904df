#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/field_table.h"
#include "engine/global_parameters.h"
#include "engine/report.h"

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
  SortOrder order;
  std::size_t offset;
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

// Everything that makes the shared engine the message-area or the file-area editor.
struct AreaKind {
  std::string areaFile;      // "MESSAGES.PB" / "FILECFG.PRO"
  std::size_t recordSize;    // 500 / 266
  FieldTable fields;         // every field of the record, in file order
  std::string backupFile;    // "MESSAGES.ZRV" / "FILECFG.ZRV"; older ones end in 1 to 9
  // Held locked by the one editor of the area file, beside the file a link leads to.
  std::string lockFile;      // "MESSAGES.ZLK" / "FILECFG.ZLK"
  std::size_t nameOffset;    // 4 / 0
  std::size_t nameWidth;     // 81 / 80
  // Message areas show and renumber the signed 16-bit area number at offset 0;
  // file areas show their position from 0 and are never renumbered.
  bool numbersAreas;
  std::string reportFile;    // "MESSAGES.LST" / "FILECFG.LST"
  const ReportLayout* report = nullptr;
  std::string settingsFile;  // "MZORVAN.CFG" / "FZORVAN.CFG"
  std::string groupFile;     // "MGROUPS.PB" / "FGROUPS.PB"
  std::size_t groupOffset;   // 382 / 253: Group #1 to Group #4
  std::string launchWord;
  std::string refusalText;
  std::vector<SortKey> sortKeys;
  SortMenuLayout sortMenu;
  // Hudson areas (message areas only): msgBase byte 0 marks one, its board number
  // is the signed 16-bit hudsonBase.
  bool hasHudsonAreas = false;
  std::size_t msgBaseOffset = 0;
  std::size_t hudsonBaseOffset = 0;
  // The file-area key loop tests F5 and F6 after the delete rows and keypad slash
  // before keypad star.
  bool fileAreaKeyOrder = false;
  // The full-screen form Enter opens on an area.
  const AreaForm* form = nullptr;
  // The global editor's parameter menu and dialogs, and the colours of its bar.
  GlobalParameterTable globalParameters;
  int globalBarBackground = 7;
  int globalBarForeground = 15;
  // Empties an area in place: the kind's blank record.
  void (*blankRecord)(std::span<std::uint8_t> record) = nullptr;
};

}  // namespace zorvan::engine
