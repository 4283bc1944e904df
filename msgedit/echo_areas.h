#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/area_import.h"
#include "engine/editor.h"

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
// origin, then "path tag links..." lines, ";" beginning a comment. Which one is told
// from the content: a tag holds letters of one case only, no blank and none of the
// characters of paths and addresses, so a list with its columns the other way round
// ("Sysops of the net  SYSOP") fits neither. A file in well-formed UTF-8 is read as such, any other as CP437.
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

struct EchoAreasOutcome {
  std::vector<NewEchoArea> added;  // their records are behind the old ones
  int alreadyPresent = 0;          // tags an area holds already, in any case
  int givenTwice = 0;              // tags the list names more than once
  std::optional<std::string> error;
};

// Appends one echomail area per tag of the list that no area of the records holds
// (tags compared ignoring case): name from the description (else the tag), echoTag
// from the tag, each cut to what the form takes, path from the template; message areas
// are numbered by their position. Nothing is appended on an error, nor when the list
// would pass kMaxAreas.
EchoAreasOutcome AppendEchoAreas(const engine::AreaKind& kind, engine::AreaBytes& records,
                                 const EchoList& list, const EchoAreaSettings& settings);

// The DOS name {TAG8} starts from: letters, digits, "_" and "-" of the tag, upper-cased,
// at most eight; "ECHO" when the tag has none of them.
std::string DosNameOfTag(std::string_view tag);

}  // namespace zorvan::msgedit
