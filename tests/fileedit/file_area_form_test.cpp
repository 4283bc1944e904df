/*
 * Feeds scripted keys to the file area editor and checks the frames it draws and the record it
 * stores, next to a plain table test of the proposed listing file name. Write has to come before
 * Run, since it creates FILECFG.PRO and keeps the first record for comparison. Before(n) is the
 * frame on screen when key n, counted from 0, was asked for, so adding or dropping a key shifts
 * the numbers behind it.
 */
#include "fileedit/file_area_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "fileedit/file_area_record.h"
#include "tests/screens/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::fileedit {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::EditorScenario;
using testing::Key;
using testing::RecordingConsole;

struct ProposalCase {
  std::string location;
  std::optional<std::string> proposal;
};

TEST(ListingFileProposalTest, TheLocationWithFilesBbsWhenItNamesADirectoryAndFits) {
  // A proposal has at most 79 characters, and \FILES.BBS adds 10 to a location without a closing
  // backslash: 69 + 10 = 79 fits, 70 + 10 = 80 does not. A closing backslash is not doubled, so 69
  // letters and a backslash give 70 + 9 = 79.
  const ProposalCase cases[] = {
      {"C:\\FILES\\UPLOAD", "C:\\FILES\\UPLOAD\\FILES.BBS"},
      {"C:\\FILES\\UPLOAD\\", "C:\\FILES\\UPLOAD\\FILES.BBS"},
      {"", std::nullopt},  // not the root of the drive
      {std::string(69, 'D'), std::string(69, 'D') + "\\FILES.BBS"},  // 79 characters
      {std::string(70, 'D'), std::nullopt},
      {std::string(69, 'D') + "\\", std::string(69, 'D') + "\\FILES.BBS"},
      {std::string(70, 'D') + "\\", std::nullopt},
      {std::string(79, 'D'), std::nullopt},
  };
  for (const ProposalCase& c : cases) {
    EXPECT_EQ(ListingFileProposal(c.location), c.proposal) << c.location;
  }
}

const engine::AreaKind& Files() { return FileAreaKind(); }

std::vector<std::uint8_t> FirstRecord() {
  const auto bytes = testing::ReadFileBytes("FILECFG.PRO");
  return {bytes.begin(), bytes.begin() + 266};
}

class FileFormTest : public EditorScenario {
 protected:
  // The area under test comes first, as FirstRecord reads the first 266 bytes. Taking before from
  // the file also covers bytes the fixture builder filled in by itself.
  void Write(const fixtures::FileAreaFields& area) {
    fixtures::WriteBytes("FILECFG.PRO", fixtures::FileAreas({area, {.name = "Other"}}));
    before = FirstRecord();
  }

  // The listing file field as the editor shows it when the key is asked for.
  std::string ListingFieldBefore(std::size_t key) const { return Before(key).TextAt(19, 8, 58); }

  std::vector<std::uint8_t> before;
};

std::string Field(const std::string& text) {
  std::string field = text;
  field.resize(58, '\xB1');
  return field;
}

TEST_F(FileFormTest, EachChangeOfTheLocationIsProposedOnceWhenTheListingFileIsEntered) {
  Write({.name = "Uploads", .listingFile = "D:\\LIST.TXT", .fileLocation = "C:\\FILES"});
  const std::string proposal = "C:\\FILES\\UPLOAD\\FILES.BBS";
  // Key 0 opens the form on the name. Up wraps from there to the last of 16 fields, so 14 ups run
  // from field 16 to field 3, the listing file.
  std::vector<KeyStroke> pressed = {keys::kEnter};
  // Up to the last field and on up to the listing file, past no change of the location.
  pressed.insert(pressed.end(), 14, keys::kUp);
  pressed.push_back(keys::kUp);  // 15: into the location
  for (char typed : std::string("\\upload")) pressed.push_back(Key(typed));
  // Passing through the unchanged location must not cancel the proposal still due from the first
  // visit. The X shows whether it is made twice, as a second proposal would wipe it out. The last
  // three keys leave the form, confirm the save and leave the list.
  pressed.insert(pressed.end(), {keys::kUp,  // 23: back to the name
                           keys::kDown,   // 24: the location again, unchanged now
                           keys::kDown,   // 25: the listing file, proposed
                           Key('X'),      // 26
                           keys::kUp,     // 27
                           keys::kDown,   // 28: no second proposal
                           keys::kEsc, keys::kEnter, keys::kEsc});
  EXPECT_EQ(Run(Files(), pressed), 0);
  EXPECT_EQ(ListingFieldBefore(15), Field("D:\\LIST.TXT"));
  EXPECT_EQ(Before(23).TextAt(19, 7, 16), "C:\\FILES\\UPLOAD\xB1") << "typed upper-cased";
  EXPECT_EQ(ListingFieldBefore(26), Field(proposal));
  EXPECT_EQ(ListingFieldBefore(29), Field(proposal + "X"));
  const std::vector<std::uint8_t> record = FirstRecord();
  EXPECT_EQ(engine::ReadTextField(record, FileField("listingFile")), proposal + "X");
  EXPECT_EQ(engine::ReadTextField(record, FileField("fileLocation")), "C:\\FILES\\UPLOAD");
}

// The location and the listing file open cut to the 50 characters the form has room
// for; the editor of each shows more of it once it is entered.
TEST_F(FileFormTest, LongPathsOpenCutToTheirShownWidths) {
  Write({.name = "Uploads", .listingFile = std::string(79, 'F'),
         .fileLocation = std::string(79, 'L')});
  EXPECT_EQ(Run(Files(), {keys::kEnter, keys::kEsc, keys::kEsc}), 0);
  const RecordingConsole::Frame& form = Before(1);
  EXPECT_EQ(form.TextAt(19, 7, 59), std::string(50, 'L') + std::string(9, ' '));
  EXPECT_EQ(form.TextAt(19, 8, 59), std::string(50, 'F') + std::string(9, ' '));
}

TEST_F(FileFormTest, AProposalLeftAsItStandsIsStored) {
  Write({.name = "Uploads", .fileLocation = "C:\\A\\"});
  // The listing file is entered but nothing is typed there, so the proposal has to reach the
  // record without being edited.
  EXPECT_EQ(Run(Files(), {keys::kEnter, keys::kDown, Key('B'), keys::kDown, keys::kEsc,
                          keys::kEnter, keys::kEsc}),
            0);
  const std::vector<std::uint8_t> record = FirstRecord();
  EXPECT_EQ(engine::ReadTextField(record, FileField("listingFile")), "C:\\A\\B\\FILES.BBS");
}

TEST_F(FileFormTest, YesNoBytesReadAsTheirFieldsSayAndPassThroughUnchanged) {
  Write({.name = "CD", .copyLocal = 2, .notInTopFiles = 0, .freeArea = 2, .filler = 0x33});
  // Copy Local is field 6, In TOPFILES 7, Free Area 8.
  const std::vector<KeyStroke> walk = {keys::kEnter, keys::kDown, keys::kDown, keys::kDown,
                                       keys::kDown, keys::kDown, keys::kDown, keys::kDown,
                                       keys::kEsc, keys::kEsc};
  // Before(n) shows field n being edited, for n from 1 to 8. Nothing was changed, so two escapes
  // are enough to leave.
  EXPECT_EQ(Run(Files(), walk), 0);
  const RecordingConsole::Frame& form = Before(1);
  EXPECT_EQ(form.TextAt(19, 13, 3), "Yes") << "copyLocal 2";
  EXPECT_EQ(form.TextAt(19, 14, 3), "Yes") << "in TOPFILES";
  EXPECT_EQ(form.TextAt(19, 15, 3), "Yes") << "freeArea 2 as the form opens";
  EXPECT_EQ(Before(6).TextAt(19, 13, 3), "Yes") << "copyLocal 2 while edited";
  EXPECT_EQ(Before(8).TextAt(19, 15, 3), "No\xB1") << "freeArea 2 once entered";
  // Free Area was shown as No while edited, yet its stored 2 must survive the visit.
  EXPECT_EQ(FirstRecord(), before) << "nothing asked, nothing written";
}

TEST_F(FileFormTest, LeftInTopFilesStoresOneAndTheDateFormatSteps) {
  Write({.name = "Area", .dateFormat = 0});
  const std::vector<KeyStroke> pressed = {
      keys::kEnter, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown,
      keys::kDown,                             // In TOPFILES
      keys::kLeft,  keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp,
      keys::kUp,                               // 14: FILES.BBS Format
      keys::kRight, keys::kRight, keys::kRight, // 17: no further than DD\MM\YY
      keys::kLeft,  keys::kEsc, keys::kEnter, keys::kEsc};
  EXPECT_EQ(Run(Files(), pressed), 0);
  EXPECT_EQ(Before(8).TextAt(19, 14, 3), "No\xB1");
  // Right steps the code from 0 to 1 to 2 and then stays, so the third press changes nothing. Left
  // at key 18 goes back to 1, the code stored.
  EXPECT_EQ(Before(15).TextAt(59, 16, 8), "MM\\DD\\YY");
  EXPECT_EQ(Before(16).TextAt(59, 16, 8), "YY\\MM\\DD");
  EXPECT_EQ(Before(18).TextAt(59, 16, 8), "DD\\MM\\YY");
  const std::vector<std::uint8_t> record = FirstRecord();
  // The byte holds the opposite of what the form shows, so No is stored as 1.
  EXPECT_EQ(engine::ReadNumber(record, FileField("notInTopFiles")), 1);
  EXPECT_EQ(engine::ReadNumber(record, FileField("dateFormat")), 1);
}

}  // namespace
}  // namespace zorvan::fileedit
