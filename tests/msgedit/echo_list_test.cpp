/*
 * Checks how the text of an echo list becomes entries of tag, description, path and line number.
 * ReadEchoList tells the layout from the lines themselves, converts descriptions to code page 437
 * and counts lines it passes over. A line that does not fit the layout becomes a fault with its
 * number, and one fault is reported unless every one is asked for. The text comes whole or in
 * pieces, and most checks reduce the result with EntriesOf and FirstFault.
 */
#include "msgedit/echo_list.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tools/echo_list_fixtures.h"

namespace zorvan::msgedit {
namespace {

using fixtures::EchoListLayout;
using Read = std::tuple<std::string, std::string, std::string>;  // tag, description, path

std::vector<Read> EntriesOf(const EchoList& list) {
  std::vector<Read> read;
  for (const EchoEntry& entry : list.entries) read.emplace_back(entry.tag, entry.description, entry.path);
  return read;
}

std::string FirstFault(const EchoList& list) { return list.faults.empty() ? "" : list.faults[0].Message(); }

// The second description has a letter outside ASCII, so the conversion is tested in the layouts
// that carry descriptions.
const std::vector<fixtures::ListedEcho> kEchoes = {
    {"FSX_GEN", "fsxNet General Chat", "/srv/bbs/JAM/FSX_GEN"},
    {"FSX_BOT", "Caf\u00E9 bots", "/srv/bbs/JAM/FSX_BOT"},
    {"FSX_DAT", "Data", "/srv/bbs/JAM/FSX_DAT"},
};

TEST(EchoList, EveryLayoutIsTakenWholeWithWhatItGives) {
  struct Case {
    EchoListLayout layout;
    EchoListFormat format;
    bool descriptions, paths;
    int passedOver;  // text, origin, tearline and what follows
  };
  // All layouts are written from the same echoes, and the flags say which parts each one can give
  // back; a part it lacks must come back empty.
  const Case cases[] = {
      {EchoListLayout::kNa, EchoListFormat::kEchoList, true, false, 0},
      {EchoListLayout::kAreasBbsCommentFirst, EchoListFormat::kAreasBbs, false, true, 0},
      {EchoListLayout::kAreasBbsWithOrigin, EchoListFormat::kAreasBbs, false, true, 1},
      {EchoListLayout::kEchoAreaSeparate, EchoListFormat::kTosserConfig, true, true, 0},
      {EchoListLayout::kEchoAreaGlued, EchoListFormat::kTosserConfig, false, true, 0},
      {EchoListLayout::kReplyIndented, EchoListFormat::kEchoList, true, false, 2},
      {EchoListLayout::kReplyTearline, EchoListFormat::kEchoList, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const EchoList list = ReadEchoList(fixtures::EchoListText(c.layout, kEchoes));
    EXPECT_EQ(FirstFault(list), "");
    EXPECT_EQ(list.format, c.format);
    EXPECT_EQ(list.passedOver, c.passedOver);
    std::vector<Read> expected;
    for (const auto& echo : kEchoes) {
      // UTF-8 without a mark, in code page 437.
      std::string description = echo.description == "Caf\u00E9 bots" ? "Caf\x82 bots" : echo.description;
      expected.emplace_back(echo.tag, c.descriptions ? description : "", c.paths ? echo.path : "");
    }
    EXPECT_EQ(EntriesOf(list), expected);
  }
}

TEST(EchoList, CommentsTabsBlanksAndTheOriginAreToldFromAreas) {
  // A tab or a run of blanks ends the tag. Blanks inside the description stay, those at its end
  // and the carriage return go.
  const EchoList list = ReadEchoList(
      "; FidoNet echo list\r\n% updated weekly\n  # and this\n\n"
      "FIDO_SYSOP\tSysops of the net \t\r\nZORVAN.TEST      A test   echo\nlower_case\n");
  EXPECT_EQ(FirstFault(list), "");
  EXPECT_EQ(EntriesOf(list), (std::vector<Read>{{"FIDO_SYSOP", "Sysops of the net", ""},
                                                 {"ZORVAN.TEST", "A test   echo", ""},
                                                 {"lower_case", "", ""}}));
  EXPECT_EQ(list.entries[1].line, 6);

  // The first line has no path and is taken as the origin. A # before the path is dropped, a board
  // number such as 12 gives an empty path, and links may lack the zone, carry a point or a domain,
  // or be absent.
  const EchoList areasBbs = ReadEchoList(
      "The Zorvan Demo BBS, Berlin\n; passed through\n"
      "#C:\\MAIL\\SYSOP   FIDO_SYSOP   2:250/1 2:250/2.1 250/3\n"
      "12 HUDSON_ECHO 2:250/1@fidonet\n/var/spool/mail/general\tGENERAL\n");
  EXPECT_EQ(FirstFault(areasBbs), "");
  EXPECT_EQ(EntriesOf(areasBbs), (std::vector<Read>{{"FIDO_SYSOP", "", "C:\\MAIL\\SYSOP"},
                                                     {"HUDSON_ECHO", "", ""},
                                                     {"GENERAL", "", "/var/spool/mail/general"}}));

  // Two words on the first line are an echo unless an AREAS.BBS line follows; a
  // paragraph in front of areas that are not indented is no text of an answer.
  EXPECT_EQ(ReadEchoList("Astro astronomy\nFido_Chat Chat of the net\n").entries.size(), 2u);
  EXPECT_EQ(ReadEchoList("Astro astronomy\n/var/mail/astro ASTRO 2:250/1\n").entries.size(), 1u);
  EXPECT_EQ(ReadEchoList("Areas for you:\n\nFSX_GEN General\n").entries.size(), 2u);
  // Tosser lines beside the echo areas: other areas are passed over.
  const EchoList tosser = ReadEchoList("NetmailArea NETMAIL /srv/mail/net -b Msg\n"
                                       "echoarea FSX_GEN passthrough -pass 21:4/158\n");
  EXPECT_EQ(FirstFault(tosser), "");
  EXPECT_EQ(EntriesOf(tosser), (std::vector<Read>{{"FSX_GEN", "", ""}}));
  EXPECT_EQ(tosser.passedOver, 1);
}

TEST(EchoList, ALineThatIsNoAreaOfTheListsLayoutIsRefusedByItsNumber) {
  // Each pair is a text and its first fault, empty where nothing is refused. Once the layout is
  // settled, a line of another one is a fault, even if it would be good in its own. A tearline
  // ends an echo list and what follows it is ignored, but in an AREAS.BBS it is refused like any
  // other misfit.
  const std::pair<std::string_view, std::string_view> refusals[] = {
      {"Origin line\nC:\\MAIL\\A  ECHO_A  2:250/1\nC:\\MAIL\\B  ECHO_B  a link\n",
       "line 3: is no \"path tag links\" line of an AREAS.BBS: C:\\MAIL\\B  ECHO_B  a link"},
      {"GOOD one\nBAD\x01 binary\n", "line 2: holds a control character: BAD\x01 binary"},
      {"GOOD one\nPATH\\TAG Two words\n", "line 2: is no \"TAG description\" line of an echo list: PATH\\TAG Two words"},
      {"GOOD one\nC:\\MAIL\\A\n", "line 2: is no \"TAG description\" line of an echo list: C:\\MAIL\\A"},
      // As {TAG} these would make the path the base directory or its parent.
      {"GOOD one\n.. the parent\n", "line 2: is no \"TAG description\" line of an echo list: .. the parent"},
      {"; list\nFSX_GEN General\nFSX_DAT Data\nC:\\JAM\\FSX FSX_BOT\n",
       "line 4: is no \"TAG description\" line of an echo list: C:\\JAM\\FSX FSX_BOT"},
      {"EchoArea FSX_GEN /srv/jam/gen -d \"open quote\n",
       "line 1: is no \"EchoArea tag path options links\" line of a tosser: EchoArea FSX_GEN /srv/jam/gen -d \"open quote"},
      {"EchoArea FSX_GEN /srv/jam/gen 21:4/158\nFSX_BOT bots\n",
       "line 2: is no \"EchoArea tag path options links\" line of a tosser: FSX_BOT bots"},
      {"FSX_GEN General\n--- tearline\nanything at all\n", ""},
      {"C:\\A ECHO_A\n--- tearline\n", "line 2: is no \"path tag links\" line of an AREAS.BBS: --- tearline"},
      {"FSX_GEN Chat\n\u2190ARROW unshowable\n", "line 2: is no \"TAG description\" line of an echo list: \u2190ARROW unshowable"},
      {"FSX_GEN Euros \u20AC\n", "line 1: holds a character code page 437 lacks: Euros \u20AC"},
      // The look-alike of a control code's glyph is that code.
      {"FSX_GEN Arrows \u2190\n", "line 1: holds a control character: Arrows \u2190"},
  };
  for (auto [text, fault] : refusals) EXPECT_EQ(FirstFault(ReadEchoList(text)), fault) << text;
}

TEST(EchoList, AFileEchoListIsRefusedAsSuch) {
  const EchoList list = ReadEchoList(
      fixtures::EchoListText(EchoListLayout::kFileEchoes, {{"FSX_NODE", "Weekly Nodelist", ""}}), true);
  EXPECT_EQ(FirstFault(list), "line 1: is a file echo, and zorvan adds message areas only: "
                              "Area FSX_NODE    0  !  Weekly Nodelist");
  // The file echo must not slip in as a message area, even when reading goes on after faults, as
  // the second argument asks.
  EXPECT_TRUE(list.entries.empty());
}

TEST(EchoList, EveryFaultIsListedWhenAsked) {
  const std::string text = "GOOD one\n..\nOTHER two\n\x01\nLAST\n";
  EXPECT_EQ(ReadEchoList(text).faults.size(), 1u);
  const EchoList all = ReadEchoList(text, /*everyFault=*/true);
  ASSERT_EQ(all.faults.size(), 2u);
  EXPECT_EQ(all.faults[1].line, 4);
  EXPECT_EQ(all.entries.size(), 3u);
}

TEST(EchoList, TextIsCp437UnlessTheWholeListIsUtf8) {
  EXPECT_EQ(ReadEchoList("CAFE Caf\u00E9 talk\n").entries.at(0).description, "Caf\x82 talk");
  EXPECT_EQ(ReadEchoList("CAFE Caf\x82 talk\n").entries.at(0).description, "Caf\x82 talk");
  // A later line that is no UTF-8 makes the whole list CP437.
  EXPECT_EQ(ReadEchoList("CAFE Caf\u00E9\nX \x82\n").entries.at(0).description, "Caf\xC3\xA9");
  // The literal is split because C, A, F and E are hex digits and would run on into \xBF. The mark
  // itself must not become part of the tag.
  const EchoList marked = ReadEchoList("\xEF\xBB\xBF" "CAFE Caf\u00E9 talk\n");
  EXPECT_EQ(EntriesOf(marked), (std::vector<Read>{{"CAFE", "Caf\x82 talk", ""}}));
  EXPECT_TRUE(ReadEchoList("").entries.empty());
  EXPECT_TRUE(ReadEchoList("").faults.empty());
}

// Pieces cut anywhere, a line longer than any list's, more areas than a file holds.
class SmallPieces final : public platform::BytePieces {
 public:
  SmallPieces(std::string text, std::size_t size) : text_(std::move(text)), size_(size) {}
  // The views point into text_ and hold only as long as the object does. Past the end at_ keeps
  // growing, and substr throws on a start beyond the size, so the start is clamped and the piece
  // comes back empty. A size of 0 would never move on.
  std::string_view Next() override {
    const std::string_view piece = std::string_view(text_).substr(std::min(at_, text_.size()), size_);
    at_ += size_;
    return piece;
  }

 private:
  std::string text_;
  std::size_t size_;
  std::size_t at_ = 0;
};

TEST(EchoList, ListsAreReadInPiecesAndBounded) {
  // The pieces are "ONE", " fi", "rst" and so on, so words are cut in the middle. THREE ends
  // without a line break and still counts.
  SmallPieces three("ONE first\r\nTWO second\nTHREE", 3);
  EXPECT_EQ(EntriesOf(ReadEchoList(three)),
            (std::vector<Read>{{"ONE", "first", ""}, {"TWO", "second", ""}, {"THREE", "", ""}}));
  SmallPieces longLine("ONE\n" + std::string(kLongestListLine + 1, 'X') + "\nTWO\n", 4096);
  EXPECT_EQ(FirstFault(ReadEchoList(longLine)), "line 2: is longer than 64 KiB");
  std::string many;
  for (int k = 0; k <= 32768; ++k) many += "TAG" + std::to_string(k) + "\n";
  const EchoList tooMany = ReadEchoList(many, /*everyFault=*/true);
  EXPECT_EQ(FirstFault(tooMany), "line 32769: is an area past the 32768 a message area file holds: TAG32768");
  EXPECT_EQ(tooMany.entries.size(), 32768u);
}

}  // namespace
}  // namespace zorvan::msgedit
