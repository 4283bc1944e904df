#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_import.h"
#include "model/editor.h"

namespace zorvan::msgedit {

// New echomail areas from a network's list of its echoes.

struct EchoEntry {
  std::string tag;          // CP437, as the list gives it
  std::string description;  // CP437; empty when the list gives none
  int line = 0;
};

enum class EchoListFormat { kEchoList, kAreasBbs };

struct EchoList {
  EchoListFormat format = EchoListFormat::kEchoList;
  std::vector<EchoEntry> entries;
  std::optional<engine::ImportError> error;  // the first line that fits neither format
};

// Either an echo list, "TAG description" per line with blanks or tabs between, lines
// beginning with ";", "%" or "#" being comments; or an AREAS.BBS, its first line the
// origin, then "path tag links..." lines, ";" beginning a comment. A list is an
// AREAS.BBS only when its structure says so: the line behind the origin begins with a
// path (a "\", "/" or ":" in its first word, which no tag holds). The first line that
// does not fit the list's format is the error. A file in well-formed UTF-8 is read as
// such, any other as CP437.
EchoList ReadEchoList(std::string_view text);

// What every new area gets, as values of the kind's columns (checked against the
// form's limits), and the path template: "{TAG}" stands for the tag, "{TAG8}" for a
// DOS name of at most eight characters made from it, unique among the file's paths.
struct EchoAreaSettings {
  std::vector<engine::GivenValue> values;  // column and text; line unused
  std::string pathTemplate;                // UTF-8
};

struct NewEchoArea {
  int position = 0;  // from 1
  std::string tag;   // CP437, as stored
  std::string path;
  std::string name;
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

struct EchoAreasOutcome {
  std::vector<NewEchoArea> added;  // their records are behind the old ones
  std::vector<SkippedTag> skipped;  // in the order of the list
  std::optional<std::string> error;
};

// Appends one echomail area per tag of the list that no area of the records holds
// (tags compared ignoring case): name from the description (else the tag), echoTag
// from the tag upper-cased, each cut to what the form takes, path from the template;
// a path is never one an area has (compared as DOS compares names) nor a DOS device
// name, with or without an extension: {TAG8} takes another name, a {TAG} path makes
// its tag skipped as kUnsafePath. Message areas
// are numbered by their position. Nothing is appended on an error, nor when the list
// would pass kMaxAreas.
EchoAreasOutcome AppendEchoAreas(const engine::AreaKind& kind, engine::AreaBytes& records,
                                 const EchoList& list, const EchoAreaSettings& settings);

// The DOS name {TAG8} starts from: letters, digits, "_" and "-" of the tag, upper-cased,
// at most eight; "ECHO" when the tag has none of them.
std::string DosNameOfTag(std::string_view tag);

}  // namespace zorvan::msgedit
