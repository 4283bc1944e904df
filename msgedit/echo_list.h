#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_import.h"
#include "platform/byte_pieces.h"

namespace zorvan::msgedit {

// The echomail areas a list names, read from the layouts networks, tossers and
// uplinks write:
//
// - an echo list (.NA): "TAG description" lines; ";", "%" and "#" begin comments. An
//   uplink's answer to %LIST has that shape too: text in front (a paragraph, a blank
//   line, then the areas indented), or a tearline ("--- tosser version") behind the
//   areas, after which everything is text;
// - an AREAS.BBS: "path tag links..." lines, the path perhaps marked by "#", "!" or
//   "$" as tossers mark a base's kind, ";" beginning comments anywhere; the first line
//   is the origin when the line behind it is an area and it is none;
// - a tosser's configuration: "EchoArea TAG path options links" lines, the options
//   either "-x value" or glued ("-$m500"), "-d "description"" giving the description;
//   "#" and ";" begin comments, the tosser's other areas (netmail, bad, dupes, local)
//   are passed over.
//
// The first area decides the layout; every other line must be of it. A list of file
// echoes ("Area TAG level flags description", "FileArea ...") is refused as such.
// The text is UTF-8 when the whole file is well-formed UTF-8 (a byte order mark in
// front or not), else CP437; an entry holding a character CP437 lacks, or any line
// holding a control character, is refused by its line.

enum class EchoListFormat { kEchoList, kAreasBbs, kTosserConfig };

struct EchoEntry {
  std::string tag;          // CP437, as the list gives it
  std::string description;  // CP437; empty when the list gives none
  int line = 0;
  std::string path;  // CP437, as the list gives it, its mark taken off; empty for none
};

// The most areas a list may name (the most a message area file holds), and the
// longest line taken: memory stays bounded by them whatever the list holds.
inline constexpr std::size_t kLongestListLine = std::size_t{64} << 10;

struct EchoList {
  EchoListFormat format = EchoListFormat::kEchoList;
  std::vector<EchoEntry> entries;
  // The lines refused, in order: only the first unless every fault was asked for.
  std::vector<engine::ImportError> faults;
  // Lines understood and passed over: a reply's text, an origin, a tosser's other areas.
  int passedOver = 0;
};

// Reads the list piece by piece, holding no more than a line of it and the entries.
// With `everyFault` it reads on behind a refused line to list every such line (at
// most as many as the areas a file holds).
EchoList ReadEchoList(platform::BytePieces& list, bool everyFault = false);
EchoList ReadEchoList(std::string_view text, bool everyFault = false);

}  // namespace zorvan::msgedit
