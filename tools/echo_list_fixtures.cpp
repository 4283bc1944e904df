/*
 * Turns a list of echoes into the text of one chosen layout. EchoListText first puts down the
 * layout's heading, then one line per echo in the order given, then a closing part where the
 * layout has one. The two AREAS.BBS layouts end their lines with CR LF, the others with LF.
 */
#include "tools/echo_list_fixtures.h"

namespace zorvan::fixtures {

namespace {

// Fills up to width with blanks, and puts one blank behind a text that already reaches it, so tag
// and description stay apart: at width 12 a tag of 7 characters gets 5 blanks, a tag of 15 gets
// one.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

}  // namespace

std::string EchoListText(EchoListLayout layout, const std::vector<ListedEcho>& echoes) {
  std::string text;
  switch (layout) {
    case EchoListLayout::kAreasBbsCommentFirst: text = "; AREAS.BBS of 21:4/158\r\n;\r\n"; break;
    case EchoListLayout::kAreasBbsWithOrigin: text = "The Zorvan Demo BBS, Berlin\r\n"; break;
    case EchoListLayout::kNa: text = "; fsxNet echo list\n;\n"; break;
    case EchoListLayout::kEchoAreaGlued: text = "# echo areas\n"; break;
    case EchoListLayout::kReplyIndented:
      text = "Hello Sysop,\nhere are the areas 21:4/158 has for 21:4/158.1:\n\n";
      break;
    // The layouts without a heading start from an empty text.
    default: break;
  }
  for (const ListedEcho& echo : echoes) {
    switch (layout) {
      case EchoListLayout::kNa: text += Padded(echo.tag, 20) + echo.description + "\n"; break;
      case EchoListLayout::kAreasBbsCommentFirst: text += echo.path + " " + echo.tag + " 21:4/158\r\n"; break;
      case EchoListLayout::kAreasBbsWithOrigin: text += "!" + echo.path + "\t" + echo.tag + "\t21:4/158 21:4/100\r\n"; break;
      case EchoListLayout::kEchoAreaSeparate:
        text += "EchoArea " + echo.tag + " " + echo.path + " -a 21:4/158.1 -b Jam -d \"" + echo.description +
                "\" 21:4/158\n";
        break;
      case EchoListLayout::kEchoAreaGlued: text += "EchoArea " + echo.tag + " " + echo.path + " -$ -$m500 21:1/100\n"; break;
      case EchoListLayout::kReplyIndented: text += "  " + Padded(echo.tag, 16) + echo.description + "\n"; break;
      case EchoListLayout::kReplyTearline: text += Padded(echo.tag, 12) + echo.description + "\n"; break;
      case EchoListLayout::kFileEchoes: text += "Area " + Padded(echo.tag, 12) + "0  !  " + echo.description + "\n"; break;
    }
  }
  if (layout == EchoListLayout::kReplyTearline) text += "\n--- ZorToss 1.0\n * Origin: Zorvan Hub (21:4/158)\n";
  return text;
}

}  // namespace zorvan::fixtures
