#pragma once

#include <string>
#include <vector>

namespace zorvan::fixtures {

// The lists of echoes other programs write, in their layouts, made by our own code.

struct ListedEcho {
  std::string tag;
  std::string description;  // where the layout holds one
  std::string path;         // where the layout holds one (a Linux path, as tossers have it)
};

enum class EchoListLayout {
  kNa,                    // "TAG    description", ";" comments in front
  kAreasBbsCommentFirst,  // ";" comments, then "path TAG links", no origin line
  kAreasBbsWithOrigin,    // the origin line, then "!path TAG links" lines
  kEchoAreaSeparate,      // "EchoArea TAG path -a addr -b Jam -d "description" link"
  kEchoAreaGlued,         // "EchoArea TAG path -$ -$m500 link", "#" comments
  kReplyIndented,         // a %LIST answer: text, a blank line, "  TAG   description"
  kReplyTearline,         // a %LIST answer: "TAG description", then "--- tosser" and origin
  kFileEchoes,            // "Area TAG  0  !  description": file echoes
};

std::string EchoListText(EchoListLayout layout, const std::vector<ListedEcho>& echoes);

}  // namespace zorvan::fixtures
