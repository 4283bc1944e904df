/*
 * Checks what CheckAreas reports about message and file area lists, mostly by breaking a small
 * faultless BBS in a known way. Findings turns the contents into record bytes and builds the
 * lookups in memory, so the tests on lists alone need no BBS files. The disk tests add a drive map
 * over a scratch directory, and the last test reads the lookups from a written BBS directory.
 * Findings carry positions counted from 0, while their messages use the numbers the list shows.
 */
#include "model/area_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace fs = std::filesystem;

// A small BBS the checks find nothing in: every area of it names what it uses.
fixtures::BbsContents CleanBbs() {
  // Later tests count on this content: three message areas with the Hudson one third, two AKA
  // addresses and two message groups. A fourth area here would make reply area 4 exist and shift
  // the places of the areas they add.
  fixtures::BbsContents bbs;
  bbs.messageAreas = {
      {.name = "Local chat", .msgBase = 1, .path = "C:\\MSG\\LOCAL", .qwkName = "LOCAL",
       .groups = {1}},
      {.name = "Fido chat", .msgKind = 2, .msgBase = 3, .path = "C:\\MSG\\FIDO", .aka = 1,
       .echoTag = "FIDO_CHAT", .qwkName = "FIDOCHAT", .groups = {2}},
      {.name = "Hudson board", .msgBase = 0, .hudsonBase = 5, .replyArea = 1},
  };
  bbs.fileAreas = {
      {.name = "Uploads", .listingFile = "C:\\FILES\\UP.LST", .fileLocation = "C:\\FILES\\UP",
       .groups = {1}},
      {.name = "Utilities", .listingFile = "C:\\FILES\\UTIL.LST",
       .fileLocation = "C:\\FILES\\UTIL"},
  };
  bbs.messageGroups = {"Local", "FidoNet"};
  bbs.fileGroups = {"General"};
  // AKA numbers count from 0, so two addresses make 0 and 1 valid, and area 2 uses the last one.
  bbs.akas = {{2, 280, 1, 0}, {2, 280, 1, 1}};
  return bbs;
}

std::vector<AreaFinding> Findings(const AreaKind& kind, const fixtures::BbsContents& bbs,
                                  DriveMap drives = {}) {
  // The kind is told by its address, which needs MessageAreaKind to return the same object at each
  // call.
  const bool messages = &kind == &msgedit::MessageAreaKind();
  const fixtures::Bytes records =
      messages ? fixtures::MessageAreas(bbs.messageAreas) : fixtures::FileAreas(bbs.fileAreas);
  CheckLookups lookups{.akaAddresses = messages ? bbs.akas.size() : 0, .groupNamed = {},
                       .drives = std::move(drives)};
  // Group n is entry n - 1 here. An empty name keeps its place as false, so the groups behind it
  // keep their numbers.
  for (const std::string& name : messages ? bbs.messageGroups : bbs.fileGroups) {
    lookups.groupNamed.push_back(!name.empty());
  }
  return CheckAreas(kind, records, lookups);
}

// Areas 4 to `last` of the message list, each with a path of its own.
void FillMessageAreasUpTo(fixtures::BbsContents& bbs, int last) {
  // The count is taken before the push, so with three areas the first one added is Area 4 at
  // C:\MSG\A4. A list that is already long enough is left alone.
  while (static_cast<int>(bbs.messageAreas.size()) < last) {
    const std::string number = std::to_string(bbs.messageAreas.size() + 1);
    bbs.messageAreas.push_back({.name = "Area " + number, .path = "C:\\MSG\\A" + number});
  }
}

// Message areas are shown from 1, so Area(bbs, 2) is entry 1, and at throws for a number outside
// the list. The reference does not outlast growth of the list.
fixtures::MessageAreaFields& Area(fixtures::BbsContents& bbs, int shown) {
  return bbs.messageAreas.at(static_cast<std::size_t>(shown - 1));
}

TEST(AreaChecks, TheCleanBbsAndTheDemoGiveNothing) {
  for (const fixtures::BbsContents& bbs : {CleanBbs(), fixtures::DemoBbs()}) {
    EXPECT_TRUE(Findings(msgedit::MessageAreaKind(), bbs).empty());
    EXPECT_TRUE(Findings(fileedit::FileAreaKind(), bbs).empty());
  }
}

// One fault each, made in the clean BBS: it is found once, at its area, with the
// area it collides with.
struct FaultCase {
  std::string fault;
  bool messages;
  std::function<void(fixtures::BbsContents&)> make;
  // Message areas are numbered from 1 but file areas from 0, so the first file area is 0 here.
  int area;  // as the list numbers it
  Severity severity;
  std::string message;
  std::optional<int> other = std::nullopt;
};

TEST(AreaChecks, EachFaultIsFoundOnceAtItsArea) {
  using enum Severity;
  const FaultCase cases[] = {
      {"stored number not the position + 1", true, [](auto& bbs) { Area(bbs, 2).number = 7; }, 2,
       kError, "stored number 7, not its place; the BBS goes by the number"},
      {"Hudson area past area 200", true,
       [](auto& bbs) {
         // The list is filled to 200 so that the next area is number 201. Its board 9 is used by
         // no other area, which leaves its place as the one fault.
         FillMessageAreasUpTo(bbs, 200);
         bbs.messageAreas.push_back({.name = "Late Hudson", .msgBase = 0, .hudsonBase = 9});
       },
       201, kError, "a Hudson area past area 200, which the BBS refuses"},
      {"Hudson area without a board", true, [](auto& bbs) { Area(bbs, 3).hudsonBase = 0; }, 3,
       kError, "Hudson board 0, not one of 1 to 200"},
      {"two Hudson areas on one board", true,
       [](auto& bbs) { bbs.messageAreas.push_back({.name = "Also 5", .msgBase = 0, .hudsonBase = 5}); },
       4, kError, "Hudson board 5 is also area 3's", 3},
      {"JAM area without a path", true, [](auto& bbs) { Area(bbs, 2).path = ""; }, 2, kError,
       "no path for its message base"},
      {"one base path, as DOS compares names", true,
       [](auto& bbs) { Area(bbs, 2).path = "c:/msg/local\\"; }, 2, kError,
       "message base c:/msg/local\\ is also area 1's", 1},
      {"echomail without a tag", true, [](auto& bbs) { Area(bbs, 2).echoTag = ""; }, 2, kError,
       "echomail without an echo tag"},
      {"one echo tag in any case", true,
       [](auto& bbs) {
         bbs.messageAreas.push_back({.name = "Fido again", .msgKind = 2, .path = "C:\\MSG\\AGAIN",
                                     .aka = 1, .echoTag = "fido_chat"});
       },
       4, kError, "echo tag fido_chat is also area 2's", 2},
      {"one QWK name", true, [](auto& bbs) { Area(bbs, 2).qwkName = "local"; }, 2, kWarning,
       "QWK name local is also area 1's", 1},
      {"AKA past AKA.PRO", true, [](auto& bbs) { Area(bbs, 2).aka = 2; }, 2, kError,
       "AKA 2 is past the addresses of AKA.PRO"},
      {"echomail with no AKA.PRO at all", true, [](auto& bbs) { bbs.akas.clear(); }, 2, kError,
       "AKA 1 is past the addresses of AKA.PRO"},
      {"reply area past the last", true, [](auto& bbs) { Area(bbs, 1).replyArea = 4; }, 1, kError,
       "reply area 4 is past the last area"},
      {"reply area without a name", true,
       [](auto& bbs) {
         // The blank fourth area gives no finding of its own, as nothing in it is filled in; area
         // 1 is reported for pointing at it.
         bbs.messageAreas.push_back({});
         Area(bbs, 1).replyArea = 4;
       },
       1, kError, "reply area 4 has no name"},
      {"group past MGROUPS.PB", true, [](auto& bbs) { Area(bbs, 1).groups = {0, 3}; }, 1, kError,
       "group 3 has no name in MGROUPS.PB"},
      {"group with an empty name", true, [](auto& bbs) { bbs.messageGroups[1] = ""; }, 2, kError,
       "group 2 has no name in MGROUPS.PB"},
      {"unnamed area still filled in", true,
       [](auto& bbs) { bbs.messageAreas.push_back({.path = "C:\\MSG\\LEFT"}); }, 4, kWarning,
       "no name, so the BBS skips it, though it is filled in"},
      {"file area without a listing path", false,
       [](auto& bbs) { bbs.fileAreas[1].listingFile = ""; }, 1, kWarning,
       "no listing path, so the BBS's utilities skip it"},
      {"file group with an empty name", false, [](auto& bbs) { bbs.fileGroups[0] = ""; }, 0, kError,
       "group 1 has no name in FGROUPS.PB"},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.fault);
    fixtures::BbsContents bbs = CleanBbs();
    test.make(bbs);
    const AreaKind& kind = test.messages ? msgedit::MessageAreaKind() : fileedit::FileAreaKind();
    const std::vector<AreaFinding> findings = Findings(kind, bbs);
    // Ends the test before findings[0] is read from an empty list, and also fails when a fault
    // sets off a second check.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(ShownNumber(kind, findings[0].position), test.area);
    EXPECT_EQ(findings[0].severity, test.severity);
    EXPECT_EQ(findings[0].message, test.message);
    // other is a position from 0 and is turned into the shown number first; with no other area
    // both sides are empty.
    EXPECT_EQ(findings[0].other ? std::optional(ShownNumber(kind, *findings[0].other)) : std::nullopt,
              test.other);
  }
}

// The stored number is 16 bits wide, so the last of 32768 areas holds -32768 for its
// place, as every rebuild writes it.
TEST(AreaChecks, TheLastOfAFullListStoresItsNumberAsSixteenBitsDo) {
  fixtures::BbsContents bbs = CleanBbs();
  // Position 32767 has the number 32768, which is 0x8000 and reads as -32768 in 16 signed bits. A
  // compare without that wrap would report this area.
  FillMessageAreasUpTo(bbs, 32768);
  for (const AreaFinding& finding : Findings(msgedit::MessageAreaKind(), bbs)) {
    EXPECT_EQ(finding.message.find("stored number"), std::string::npos)
        << finding.position << ": " << finding.message;
  }
}

TEST(AreaChecks, ThreeAreasOnOneTagAreTwoFindingsBothNamingTheFirst) {
  fixtures::BbsContents bbs = CleanBbs();
  for (const char* path : {"C:\\MSG\\B", "C:\\MSG\\C"}) {
    bbs.messageAreas.push_back(
        {.name = "Copy", .msgKind = 2, .path = path, .aka = 1, .echoTag = "FIDO_CHAT"});
  }
  const std::vector<AreaFinding> findings = Findings(msgedit::MessageAreaKind(), bbs);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].position, 3);
  EXPECT_EQ(findings[1].position, 4);
  // Both copies name position 1, the first holder of the tag; the last one does not name the copy
  // before it.
  EXPECT_EQ(findings[0].other, 1);
  EXPECT_EQ(findings[1].other, 1);
  const fixtures::Bytes records = fixtures::MessageAreas(bbs.messageAreas);
  EXPECT_EQ(FindingLine(msgedit::MessageAreaKind(), records, findings[0]),
            "area 4 'Copy': echo tag FIDO_CHAT is also area 2's");
}

TEST(AreaChecks, NewFindingsAreThoseTheChangeMade) {
  fixtures::BbsContents bbs = CleanBbs();
  Area(bbs, 2).aka = 5;
  const std::vector<AreaFinding> before = Findings(msgedit::MessageAreaKind(), bbs);
  // Area 1 takes the tag area 2 already has, yet the finding falls on area 2, because the later
  // area of a pair is the one reported. The AKA finding was there before and is left out.
  Area(bbs, 1).echoTag = "FIDO_CHAT";
  const std::vector<AreaFinding> fresh = NewFindings(before, Findings(msgedit::MessageAreaKind(), bbs));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].message, "echo tag FIDO_CHAT is also area 1's");
}

// A delete before a pair of areas sharing an echo tag moves the pair and the number
// its finding names: nothing new. A third area with the tag is new, and named.
TEST(AreaChecks, FindingsMovedWithTheirAreasAreNotNew) {
  const AreaKind& kind = msgedit::MessageAreaKind();
  fixtures::BbsContents bbs = CleanBbs();
  bbs.messageAreas.push_back({.name = "Copy", .msgKind = 2, .msgBase = 3, .path = "C:\\MSG\\COPY",
                              .aka = 1, .echoTag = "FIDO_CHAT"});
  const std::vector<AreaFinding> before = Findings(kind, bbs);
  ASSERT_EQ(before.size(), 1u);
  bbs.messageAreas.erase(bbs.messageAreas.begin());
  // The Hudson board, now area 2, replied to the deleted area 1. Clearing that keeps it from
  // pointing at the area that took over the number.
  Area(bbs, 2).replyArea = 0;
  const std::vector<AreaFinding> moved = Findings(kind, bbs);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].message, "echo tag FIDO_CHAT is also area 1's");
  // The position went from 3 to 2 and the message from area 2's to area 1's, so comparing either
  // as it stands would call this old finding new.
  EXPECT_TRUE(NewFindings(before, moved).empty());

  bbs.messageAreas.push_back({.name = "Second copy", .msgKind = 2, .msgBase = 3,
                              .path = "C:\\MSG\\COPY2", .aka = 1, .echoTag = "fido_chat"});
  const std::vector<AreaFinding> fresh = NewFindings(moved, Findings(kind, bbs));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].position, 3);
}

// The clean BBS's drive C: in a scratch directory, its names in other cases than the
// areas give them, as DOS finds them in any case.
class DriveOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // These relative names rely on the scratch directory being the current one; as a member it
    // exists before SetUp runs.
    for (const char* made : {"c/msg", "c/Files/UP", "c/Files/util", "c/FIDO"}) fs::create_directories(made);
    for (const char* listing : {"c/Files/up.lst", "c/Files/Util.Lst"}) fixtures::WriteBytes(listing, {});
    AddDrive(drives, "C:=" + directory.path() + "/c");
  }

  std::vector<AreaFinding> Found(const fixtures::BbsContents& bbs, bool messages = true) {
    return Findings(messages ? msgedit::MessageAreaKind() : fileedit::FileAreaKind(), bbs, drives);
  }

  testing::ScratchDirectory directory;
  DriveMap drives;
};

TEST_F(DriveOnDisk, AllThereGivesNothingAndWithoutAMapNothingIsLookedFor) {
  fixtures::BbsContents bbs = CleanBbs();
  Area(bbs, 1).msgBase = 2;  // *.MSG: the path is the base's own directory
  Area(bbs, 1).path = "C:\\FIDO\\";
  Area(bbs, 2).path = "D:\\MSG\\FIDO";  // a drive the map lacks is not looked at
  EXPECT_TRUE(Found(bbs).empty());
  EXPECT_TRUE(Found(bbs, false).empty());
  // With the drive gone, a check that still looked at the disk without a map would report the
  // missing paths.
  fs::remove_all("c");
  EXPECT_TRUE(Findings(msgedit::MessageAreaKind(), bbs).empty());
  EXPECT_TRUE(Findings(fileedit::FileAreaKind(), bbs).empty());
}

TEST_F(DriveOnDisk, EachPathMissingOnDiskIsAWarning) {
  // Removing c/msg affects areas 1 and 2, whose paths end in the name of a base, so the directory
  // above it is looked for. The Hudson area has no path and gives no warning.
  const struct {
    const char* removed;
    bool messages;
    std::vector<int> areas;
    std::string message;
  } cases[] = {
      {"c/msg", true, {1, 2}, "the directory C:\\MSG of its message base does not exist"},
      {"c/Files/UP", false, {0}, "its files' directory C:\\FILES\\UP does not exist"},
      {"c/Files/Util.Lst", false, {1}, "its listing file C:\\FILES\\UTIL.LST does not exist"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.removed);
    const std::string moved = std::string(test.removed) + ".away";
    // Renamed, not deleted, and put back before the results are checked, so that the next case
    // starts with a complete drive.
    fs::rename(test.removed, moved);
    const std::vector<AreaFinding> findings = Found(CleanBbs(), test.messages);
    fs::rename(moved, test.removed);
    ASSERT_EQ(findings.size(), test.areas.size());
    for (std::size_t k = 0; k < findings.size(); ++k) {
      // The table has shown numbers, so message areas need 1 taken off to give a position and file
      // areas nothing.
      EXPECT_EQ(findings[k].position, test.areas[k] - (test.messages ? 1 : 0));
      EXPECT_EQ(findings[k].severity, Severity::kWarning);
      EXPECT_EQ(findings[k].message, test.message);
    }
  }
  // A file where the directory should be is no directory.
  fs::remove_all("c/Files/UP");
  fixtures::WriteBytes("c/Files/UP", {});
  EXPECT_EQ(Found(CleanBbs(), false).size(), 1u);
}

TEST(AreaChecks, TheLookupsAreReadFromTheBbsDirectory) {
  testing::ScratchDirectory directory;
  fixtures::BbsContents bbs = CleanBbs();
  // The empty second name has to stay as false between two true entries; dropping it would turn
  // group 3 into group 2.
  bbs.messageGroups = {"Local", "", "Sysops"};
  fixtures::WriteBbsDirectory(directory.path(), bbs);
  const CheckLookups messages = ReadCheckLookups(msgedit::MessageAreaKind());
  EXPECT_EQ(messages.akaAddresses, 2u);
  EXPECT_EQ(messages.groupNamed, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(ReadCheckLookups(fileedit::FileAreaKind()).groupNamed, std::vector<bool>{true});
}

}  // namespace
}  // namespace zorvan::engine
