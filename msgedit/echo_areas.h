#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_import.h"
#include "model/drive_map.h"
#include "msgedit/echo_list.h"
#include "model/editor.h"

namespace zorvan::msgedit {

// New echomail areas from a network's list of its echoes (msgedit/echo_list.h).

// What every new area gets, as values of the kind's columns (checked against the
// form's limits), and its path: the one the list gives, a Linux path taken to the
// BBS's drives through the drive map, else the template's: "{TAG}" stands for the tag,
// "{TAG8}" for a DOS name of at most eight characters made from it, unique among the
// file's paths, the rest kept as typed.
struct EchoAreaSettings {
  std::vector<engine::GivenValue> values;  // column and text; line unused
  std::string pathTemplate;                // UTF-8; empty: the list must give the paths
  engine::DriveMap drives;
  bool update = false;  // an area whose tag is listed takes the list's description as name
};

struct NewEchoArea {
  int position = 0;  // from 1
  std::string tag;   // CP437, as stored
  std::string path;
  std::string name;
  int line = 0;  // of the list
};

// Why a tag of the list gets no area.
enum class SkipReason {
  kPresent,     // an area holds it already, in any case
  kListedTwice,  // the list names it on an earlier line
  kUnsafePath,   // its path would be another area's, or name a DOS device
};

struct SkippedTag {
  int line = 0;
  std::string tag;  // CP437, as it would be stored
  SkipReason reason = SkipReason::kPresent;
  std::string why;  // "area 2 holds it already"
};

struct RenamedEchoArea {
  int position = 0;  // from 1
  std::string tag;   // CP437
  std::string before, after;
};

struct EchoAreasOutcome {
  std::vector<NewEchoArea> added;  // their records are behind the old ones
  std::vector<RenamedEchoArea> renamed;
  std::vector<SkippedTag> skipped;  // in the order of the list
  // Entries that cannot become an area as they stand (a tag longer than the form
  // takes, a path the list gives that is another area's, names a device or no drive
  // holds): with any, nothing may be written.
  std::vector<engine::ImportError> faults;
  std::optional<std::string> error;
};

// Appends one echomail area per tag of the list that no area of the records holds
// (tags compared ignoring case): name from the description (else the tag), cut to
// what the form takes, echoTag from the tag upper-cased; a path is never one an area
// has (compared as DOS compares names) nor a DOS device name, with or without an
// extension: {TAG8} takes another name, a {TAG} path makes its tag skipped as
// kUnsafePath, a path the list gives is a fault of its line. Message areas are
// numbered by their position. Nothing is appended on an error or a fault, nor when
// the list would pass kMaxAreas.
EchoAreasOutcome AppendEchoAreas(const engine::AreaKind& kind, engine::AreaBytes& records,
                                 const EchoList& list, const EchoAreaSettings& settings);

// The BBS's echomail areas: those with an echo tag, in their order.
struct BbsEchoArea {
  int position = 0;  // from 1
  std::string tag, name, path;  // CP437, as stored
  std::string base;             // the message base's name: "jam", "squish", "fido*.msg", "hudson"
};
std::vector<BbsEchoArea> EchoAreasOf(const engine::AreaKind& kind, const engine::AreaBytes& records);

// The tags of the list no area holds (each once, in the list's order) and the echomail
// areas whose tag the list lacks; tags compared ignoring case.
struct EchoComparison {
  std::vector<EchoEntry> listOnly;
  std::vector<BbsEchoArea> bbsOnly;
};
EchoComparison CompareEchoAreas(const engine::AreaKind& kind, const engine::AreaBytes& records,
                                const EchoList& list);

// The DOS name {TAG8} starts from: letters, digits, "_" and "-" of the tag, upper-cased,
// at most eight; "ECHO" when the tag has none of them.
std::string DosNameOfTag(std::string_view tag);

}  // namespace zorvan::msgedit
