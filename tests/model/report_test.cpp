#include "model/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "fileedit/file_area_record.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "platform/error_stop.h"
#include "tests/screens/browser_scenario.h"
#include "tests/support/program_stops.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::Flags;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

const std::string kAllFlags = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456";

// Every kind of message area: the four bases, stored numbers that are not the
// position, signed and unsigned extremes, codes no editor writes, addresses in and
// out of AKA.PRO, a blank area, and the start of a record that is not whole.
Bytes EveryKindOfMessageArea() {
  const fixtures::MessageAreaFields hudson{
      .number = 7, .name = "Hudson Local", .msgType = 1, .msgKind = 0, .msgBase = 0,
      .hudsonBase = 12, .readLevel = 65535, .writeLevel = 10, .sysopLevel = 200,
      .readFlags = Flags("AC6"), .writeFlags = Flags("A"), .sysopFlags = Flags("B"),
      .readFlagsDenied = Flags("Z1"), .origin = "Our BBS - Somewhere", .aka = 0,
      .killRcvdDays = 30, .killDays = -1, .maxMsgs = 500, .sysop = "The Sysop",
      .qwkName = "HUDLOCAL", .groups = {1, 2, 3, 4}, .allGroups = 1,
      // byte 169; byte 387, which is kept, holds the filler
      .nameOptions = 2, .filler = 0xEE};
  const fixtures::MessageAreaFields jam{
      .name = "Fido Echo", .msgType = 2, .msgKind = 2, .msgBase = 3,
      .path = "C:\\PB\\MSG\\JAM\\FIDO", .aka = 1, .echoTag = "FIDO_ECHO",
      .groups = {127, 0, 0, 255}, .allGroups = 2, .nameOptions = 1, .filler = 'X'};
  const fixtures::MessageAreaFields fido{
      .number = -32768, .name = "Net Mail", .msgType = 3, .msgKind = 1, .msgBase = 2,
      .hudsonBase = -32768, .path = "D:\\MAIL\\NET", .writeLevel = 65535,
      .sysopFlagsDenied = Flags(kAllFlags), .aka = -1, .killRcvdDays = 32767,
      .maxMsgs = -32768, .replyArea = 65535, .nameOptions = 3};
  const fixtures::MessageAreaFields squish{
      .number = 32767, .name = "Private Echo", .msgKind = 3, .msgBase = 1,
      .path = "E:\\SQUISH\\PVT", .writeFlagsDenied = Flags("6"), .aka = 2, .killDays = 999,
      .maxMsgs = 9999, .replyArea = 3};
  const fixtures::MessageAreaFields unknownCodes{
      .number = -1, .name = "Codes", .msgType = 200, .msgKind = 4, .msgBase = 9,
      .path = "F:\\ODD", .aka = 32767, .nameOptions = 255};
  Bytes file = fixtures::MessageAreas({hudson, jam, fido, squish, unknownCodes});
  // A blank area keeps the bytes behind its terminators and its tail.
  Bytes blank = fixtures::MessageArea(hudson, 5);
  msgedit::BlankMessageArea(blank);
  file.insert(file.end(), blank.begin(), blank.end());
  file.insert(file.end(), 123, 'A');
  return file;
}

Bytes EveryKindOfFileArea() {
  const fixtures::FileAreaFields uploads{
      .name = "Uploads", .listingFile = "C:\\FILES\\UP\\FILES.BBS",
      .fileLocation = "C:\\FILES\\UP\\", .accessLevel = 65000, .accessFlags = Flags("AC6"),
      .copyLocal = 1, .maxFiles = 65535, .maxKBytes = 1024, .notInTopFiles = 0,
      .freeArea = 1, .groups = {1, 2, 3, 4}, .allGroups = 1, .deniedFlags = Flags("Z1"),
      .dateFormat = 2, .filler = 0xEE};
  const fixtures::FileAreaFields cdrom{
      .name = "CD-ROM Shareware", .listingFile = "G:\\FILES.BBS", .fileLocation = "G:\\",
      .accessLevel = 65535, .accessFlags = Flags("AKZ"), .copyLocal = 2, .notInTopFiles = 1,
      .freeArea = 2, .groups = {255}, .allGroups = 2, .deniedFlags = Flags(kAllFlags),
      .filler = 'X'};
  const fixtures::FileAreaFields longTexts{
      .name = std::string(79, 'N'), .fileLocation = std::string(79, 'L'),
      .accessFlags = Flags("B"), .groups = {127}};
  Bytes file = fixtures::FileAreas({uploads, cdrom});
  Bytes blank = fixtures::FileArea(uploads);
  fileedit::BlankFileArea(blank);
  file.insert(file.end(), blank.begin(), blank.end());
  const Bytes last = fixtures::FileArea(longTexts);
  file.insert(file.end(), last.begin(), last.end());
  file.insert(file.end(), 100, 'A');
  return file;
}

Bytes Expected(const std::string& name) {
  return testing::ReadFileBytes(std::string(ZORVAN_SOURCE_DIR) +
                                "/tests/model/report_test_files/" + name);
}

std::vector<std::string> LinesOf(const Bytes& bytes) {
  std::vector<std::string> lines(1);
  for (std::uint8_t byte : bytes) {
    if (byte == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(static_cast<char>(byte));
    }
  }
  return lines;
}

// The first line (from 1) in which two reports differ, with both lines, so a
// failure shows where the layout went wrong; empty when they are alike.
std::string FirstDifference(const Bytes& expected, const Bytes& actual) {
  const std::vector<std::string> want = LinesOf(expected);
  const std::vector<std::string> got = LinesOf(actual);
  for (std::size_t line = 0; line < std::max(want.size(), got.size()); ++line) {
    const std::string wanted = line < want.size() ? want[line] : "(end)";
    const std::string written = line < got.size() ? got[line] : "(end)";
    if (wanted != written) {
      return "line " + std::to_string(line + 1) + "\nexpected: " + wanted +
             "\nwritten:  " + written;
    }
  }
  return "";
}

void ExpectReport(const std::string& report, const std::string& expectedFile) {
  const Bytes expected = Expected(expectedFile);
  const Bytes actual = testing::ReadFileBytes(report);
  EXPECT_EQ(actual.size(), expected.size());
  EXPECT_EQ(FirstDifference(expected, actual), "") << expectedFile;
}

class ReportTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory directory;
};

TEST_F(ReportTest, BothReportsAreByteForByteTheExpectedFiles) {
  fixtures::WriteBytes("MESSAGES.PB", EveryKindOfMessageArea());
  fixtures::WriteBytes("AKA.PRO", fixtures::AkaRecords({{2, 280, 1, 0}, {1, 12345, 65535, 7}}));
  fixtures::WriteBytes("FILECFG.PRO", EveryKindOfFileArea());
  WriteAreaReport(Messages());
  ExpectReport("MESSAGES.LST", "MESSAGES.LST");
  WriteAreaReport(Files());
  ExpectReport("FILECFG.LST", "FILECFG.LST");

  // AKA.PRO is found ignoring case; without it every AKA line says so.
  fs::rename("AKA.PRO", "aka.pro");
  WriteAreaReport(Messages());
  ExpectReport("MESSAGES.LST", "MESSAGES.LST");
  fs::remove("aka.pro");
  WriteAreaReport(Messages());
  ExpectReport("MESSAGES.LST", "MESSAGES-without-AKA.LST");
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// The header is the expected report up to its first area block.
Bytes HeaderOf(const Bytes& report) {
  const std::string text(report.begin(), report.end());
  return Bytes(report.begin(), report.begin() + static_cast<long>(text.find("\r\n====") + 2));
}

TEST_F(ReportTest, AnEmptyAreaFileGivesTheHeaderAloneAndNoProgress) {
  for (const auto& [kind, expectedFile] :
       {std::pair{&Messages(), "MESSAGES.LST"}, std::pair{&Files(), "FILECFG.LST"}}) {
    fixtures::WriteBytes(kind->areaFile, Bytes(kind->recordSize - 1, 'A'));
    int calls = 0;
    WriteAreaReport(*kind, [&](std::int64_t, std::int64_t) { ++calls; });
    EXPECT_EQ(testing::ReadFileBytes(kind->reportFile), HeaderOf(Expected(expectedFile)));
    EXPECT_EQ(calls, 0);
  }
}

TEST_F(ReportTest, ProgressIsToldEveryAreaOfTheCountTakenAtTheStart) {
  fixtures::WriteBytes("FILECFG.PRO", fixtures::FileAreas(fixtures::NumberedFileAreas(3)));
  std::vector<std::pair<std::int64_t, std::int64_t>> told;
  WriteAreaReport(Files(), [&](std::int64_t done, std::int64_t total) {
    told.emplace_back(done, total);
  });
  EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 3}, {2, 3}, {3, 3}}));
}

// An existing report is replaced under its own name, whatever its case, and keeps
// its mode; a link in its place is replaced, and the file it led to stays as it was.
// A new report has the area file's mode, whatever the umask.
TEST_F(ReportTest, TheReportReplacesWhatHasItsNameAndNeverWritesThroughALink) {
  fixtures::WriteBytes("FILECFG.PRO", fixtures::FileAreas(fixtures::NumberedFileAreas(2)));
  WriteAreaReport(Files());
  const Bytes report = testing::ReadFileBytes("FILECFG.LST");

  fs::rename("FILECFG.LST", "filecfg.lst");
  fs::permissions("filecfg.lst", fs::perms::owner_read | fs::perms::owner_write);
  WriteAreaReport(Files());
  EXPECT_FALSE(testing::PathExists("FILECFG.LST"));
  EXPECT_EQ(testing::ReadFileBytes("filecfg.lst"), report);
  EXPECT_EQ(fs::status("filecfg.lst").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  fs::remove("filecfg.lst");
  fs::permissions("FILECFG.PRO", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fixtures::WriteBytes("victim", {7, 7});
  fs::create_symlink("victim", "FILECFG.LST");
  const mode_t oldMask = umask(077);
  WriteAreaReport(Files());
  umask(oldMask);
  EXPECT_EQ(testing::ReadFileBytes("victim"), (Bytes{7, 7}));
  EXPECT_FALSE(fs::is_symlink("FILECFG.LST"));
  EXPECT_EQ(testing::ReadFileBytes("FILECFG.LST"), report);
  EXPECT_EQ(fs::status("FILECFG.LST").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReportTest, AReportThatCannotBeWrittenLeavesTheOldOneAndStops) {
  fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(fixtures::NumberedMessageAreas(300)));
  fixtures::WriteBytes("AKA.PRO", fixtures::AkaRecords({{2, 280, 1, 0}}));
  fixtures::WriteBytes("MESSAGES.LST", {'o', 'l', 'd'});
  {
    const testing::FileSizeLimit full(100'000);  // the report would be some 400,000
    EXPECT_EQ(testing::StopCodeOf([] { WriteAreaReport(Messages()); }), platform::kShortWrite);
  }
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.LST"), (Bytes{'o', 'l', 'd'}));
  EXPECT_FALSE(testing::AnyScratchFileLeft());

  fs::remove("MESSAGES.LST");
  fs::create_directory("MESSAGES.LST");
  fixtures::WriteBytes("MESSAGES.LST/keep", {1});
  EXPECT_EQ(testing::StopCodeOf([] { WriteAreaReport(Messages()); }), EISDIR);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.LST/keep"), (Bytes{1}));
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// --- F6 in the editor ---------------------------------------------------------------

using ReportScenarioTest = testing::EditorScenario;

// What the progress window shows on its bar row: the last shaded column and the
// percentage.
struct ProgressShown {
  int lastShade = 0;
  std::string percentage;

  bool operator==(const ProgressShown&) const = default;
};

ProgressShown ProgressOn(const testing::RecordingConsole::Frame& frame) {
  ProgressShown shown;
  for (int column = 20; column <= 66; ++column) {
    if (frame.CharAt(column, 14) == 0xB1) shown.lastShade = column;
  }
  const std::string row = frame.TextAt(38, 14, 7);
  if (const std::size_t sign = row.find('%'); sign != std::string::npos) {
    shown.percentage = row.substr(0, sign + 2);
  }
  return shown;
}

void PrintTo(const ProgressShown& shown, std::ostream* out) {
  *out << "bar to column " << shown.lastShade << ", \"" << shown.percentage << "\"";
}

// The bar ends at column 61 and reads 100 % with the last area, is drawn only when
// it changes (not for each of 2000 areas), and the list, the cursor and the screen
// are as they were after it.
TEST_F(ReportScenarioTest, F6ShowsTheProgressAndLeavesTheEditorAsItWas) {
  struct Case {
    const AreaKind* kind;
    int areas;
  };
  for (const Case& c : {Case{&Messages(), 2000}, Case{&Files(), 3}}) {
    const AreaKind& kind = *c.kind;
    SCOPED_TRACE(kind.areaFile);
    if (&kind == &Messages()) {
      fixtures::WriteBytes(kind.areaFile,
                           fixtures::MessageAreas(fixtures::NumberedMessageAreas(c.areas)));
      fixtures::WriteBytes("AKA.PRO", fixtures::AkaRecords({{2, 280, 1, 0}}));
    } else {
      fixtures::WriteBytes(kind.areaFile,
                           fixtures::FileAreas(fixtures::NumberedFileAreas(c.areas)));
    }
    const std::string title = ReportTitle(kind);
    std::vector<ProgressShown> shown;
    console.frames.clear();
    console.onPresent = [&](const testing::RecordingConsole::Frame& frame) {
      if (frame.TextAt(18, 12, static_cast<int>(title.size())) == title) {
        shown.push_back(ProgressOn(frame));
      }
    };
    const Bytes areaFile = testing::ReadFileBytes(kind.areaFile);
    EXPECT_EQ(Run(kind, {platform::keys::kDown, platform::keys::kF6, platform::keys::kEsc}), 0);

    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), ProgressShown{}) << "the window comes before the first area";
    EXPECT_EQ(shown.back(), (ProgressShown{61, " 100% "}));
    // The window, then a drawing only for a longer bar or a new percentage.
    EXPECT_LE(shown.size(), 1u + 42u + 101u);
    // The screen as before, but for row 25 until the next key.
    const auto lastRow = static_cast<long>(Before(2).image.CellOffset(1, 25));
    EXPECT_TRUE(std::equal(Before(2).image.begin(), Before(2).image.begin() + lastRow,
                           Before(1).image.begin()));
    const std::string said = kind.reportFile + " written: " + std::to_string(c.areas) + " areas";
    EXPECT_EQ(Before(2).TextAt(1, 25, 80), " " + said + std::string(79 - said.size(), ' '));
    EXPECT_EQ(Before(2).cursor.column, Before(1).cursor.column);
    EXPECT_EQ(Before(2).cursor.row, Before(1).cursor.row);
    EXPECT_EQ(testing::ReadFileBytes(kind.areaFile), areaFile);
    EXPECT_TRUE(testing::PathExists(kind.reportFile));
  }
}

}  // namespace
}  // namespace zorvan::engine
