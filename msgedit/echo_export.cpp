/*
 * Writes echomail areas to a stream in one of three text layouts, at most one line per area and in
 * the order given, turning the stored CP437 text into UTF-8 on the way out.
 */
#include "msgedit/echo_export.h"

#include <algorithm>

#include "platform/cp437.h"

namespace zorvan::msgedit {

namespace {

// The tosser's names of the message bases.
std::string TosserBase(const std::string& base) {
  // Any other base becomes "Msg"; "hudson" does not get this far, as WriteEchoAreas skips it
  // first.
  if (base == "squish") return "Squish";
  if (base == "jam") return "Jam";
  return "Msg";
}

std::string TosserPath(const BbsEchoArea& area, const engine::DriveMap& drives) {
  return platform::Cp437TextToUtf8(engine::LinuxPathOf(drives, area.path).value_or(area.path));
}

}  // namespace

void WriteEchoAreas(const std::vector<BbsEchoArea>& areas, EchoListFormat format,
                    const engine::DriveMap& drives, std::ostream& out) {
  std::size_t tagWidth = 0;
  for (const BbsEchoArea& area : areas) tagWidth = std::max(tagWidth, area.tag.size());
  for (const BbsEchoArea& area : areas) {
    const std::string tag = platform::Cp437TextToUtf8(area.tag);
    const std::string name = platform::Cp437TextToUtf8(area.name);
    // An echo list prints no path, so it alone keeps these areas.
    if (format != EchoListFormat::kEchoList && (area.base == "hudson" || area.path.empty())) continue;
    switch (format) {
      case EchoListFormat::kEchoList:
        // The padding counts CP437 bytes, one to a character, since the UTF-8 tag may be longer:
        // with a widest tag of 8, a tag of 5 gets 5 blanks.
        out << tag << std::string(tagWidth + 2 - area.tag.size(), ' ') << name << '\n';
        break;
      case EchoListFormat::kAreasBbs:
        out << TosserPath(area, drives) << ' ' << tag << '\n';
        break;
      case EchoListFormat::kTosserConfig:
        out << "EchoArea " << tag << ' ' << TosserPath(area, drives) << " -b " << TosserBase(area.base)
            << " -d \"" << name << "\"\n";
        break;
    }
  }
}

}  // namespace zorvan::msgedit
