/*
 * Runs the command line inside the test process and checks what the check command returns as exit
 * code and writes to its output and message streams. A test makes a scratch directory, has the
 * fixture builder write one or more BBS directories into it, and passes an argument list to
 * Zorvan, which hands back the code and both streams together. FaultyBbs supplies one known error
 * and one known warning, which tests use as they are or alter before writing. The working
 * directory is shared state: a run with -d moves the process, so tests that make several such runs
 * name directories from the root.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace zorvan::shell {
namespace {

struct Outcome {
  // Empty when RunCommandLine gives no exit code. An empty optional equals no int, so a comparison
  // with an expected code then fails instead of throwing.
  std::optional<int> code;
  std::string out;
  std::string err;
};

Outcome Zorvan(std::vector<std::string> args) {
  args.insert(args.begin(), "zorvan");
  std::vector<const char*> argv;
  // The loop must go by reference: argv keeps pointers into the strings of args, and a copy made
  // per round would be gone before the call. For the same reason args must not change after this
  // line.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> code = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

// Two message areas on one echo tag (an error) and a file area without a listing
// path (a warning).
fixtures::BbsContents FaultyBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = {
      {.name = "Fido chat", .msgKind = 2, .path = "C:\\MSG\\ONE", .echoTag = "FIDO_CHAT"},
      {.name = "Fido again", .msgKind = 2, .path = "C:\\MSG\\TWO", .echoTag = "FIDO_CHAT"},
  };
  bbs.fileAreas = {{.name = "Uploads", .fileLocation = "C:\\UP"}};
  // With an address in place the duplicate tag and the missing listing path are the only findings,
  // which the exact comparisons of output below rely on.
  bbs.akas = {{2, 280, 1, 0}};
  return bbs;
}

TEST(CheckCommand, ExitCodesSayWhatNeedsALook) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory("clean", fixtures::DemoBbs());
  fixtures::WriteBbsDirectory("faulty", FaultyBbs());
  fixtures::WriteBbsDirectory("missing", FaultyBbs());
  std::filesystem::remove("missing/FILECFG.PRO");
  // Each run enters its directory, so they are named from the root.
  const auto bbs = [&](const std::string& name) { return directory.path() + "/" + name; };
  // The codes rank: 2 for a check that could not be carried out, 1 for an error, or for a warning
  // under --strict, and 0 otherwise. In "missing" the duplicate tag is still there, yet the full
  // check gives 2 because FILECFG.PRO is gone; limited to messages it never needs that file and
  // gives 1.
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"-d", bbs("clean"), "check"}, 0},
      {{"-d", bbs("clean"), "check", "--strict"}, 0},
      {{"-d", bbs("faulty"), "check"}, 1},
      {{"-d", bbs("faulty"), "check", "messages"}, 1},
      {{"-d", bbs("faulty"), "check", "files"}, 0},  // a warning alone
      {{"-d", bbs("faulty"), "check", "files", "--strict"}, 1},
      {{"-d", bbs("missing"), "check"}, 2},
      {{"-d", bbs("missing"), "check", "messages"}, 1},
      {{"-d", bbs("nowhere"), "check"}, 2},
      {{"-d", bbs("clean"), "check", "areas"}, 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.args));
    EXPECT_EQ(Zorvan(test.args).code, test.code);
  }
}

TEST(CheckCommand, AFindingALineSilentWhenNothingIsFound) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory("faulty", FaultyBbs());
  const Outcome faulty = Zorvan({"-d", "faulty", "check"});
  // Message areas count from 1 and file areas from 0, so the second message area is "area 2" and
  // the first file area "area 0".
  EXPECT_EQ(faulty.out,
            "MESSAGES.PB: error: area 2 'Fido again': echo tag FIDO_CHAT is also area 1's\n"
            "FILECFG.PRO: warning: area 0 'Uploads': no listing path, so the BBS's utilities skip it\n");
  EXPECT_EQ(faulty.err, "");

  // Named from the root because the run above has left the process inside "faulty", where a
  // relative name would make a directory below it.
  const std::string clean = directory.path() + "/clean";
  fixtures::WriteBbsDirectory(clean, fixtures::DemoBbs());
  const Outcome quiet = Zorvan({"-d", clean, "check"});
  EXPECT_EQ(quiet.out + quiet.err, "");
  EXPECT_EQ(Zorvan({"-v", "-d", clean, "check"}).err, "zorvan: nothing found\n");
}

void WriteText(const std::string& name, const std::string& text) {
  fixtures::WriteBytes(name, fixtures::Bytes(text.begin(), text.end()));
}

// The drive map of ZORVAN.DRV and --drive: the paths looked for on disk.
TEST(CheckCommand, WithADriveMapPathsMissingOnDiskAreWarnings) {
  testing::ScratchDirectory directory;
  fixtures::BbsContents bbs = FaultyBbs();
  // Dropping the second area removes the duplicate tag, the only error. What remains are warnings,
  // hence the exit code 0 below.
  bbs.messageAreas.pop_back();
  bbs.fileAreas[0].listingFile = "C:\\UP.LST";
  // Each run enters the BBS directory, so every name is given from the root.
  const std::string bbsDirectory = directory.path() + "/bbs";
  const std::string c = directory.path() + "/c";
  fixtures::WriteBbsDirectory(bbsDirectory, bbs);
  // Only MSG exists under the mapped drive. For C:\MSG\ONE the directory C:\MSG is looked for, not
  // ONE itself, so the message area gives no finding until MSG is renamed further down.
  std::filesystem::create_directories(c + "/MSG");
  const std::string drive = "C:=" + c;
  const Outcome run = Zorvan({"-d", bbsDirectory, "check", "--drive", drive});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out,
            "FILECFG.PRO: warning: area 0 'Uploads': its files' directory C:\\UP does not exist\n"
            "FILECFG.PRO: warning: area 0 'Uploads': its listing file C:\\UP.LST does not exist\n");
  // The same map now comes from the file in the BBS directory, and the next run has no --drive.
  WriteText(bbsDirectory + "/ZORVAN.DRV", drive + "\n");
  std::filesystem::rename(c + "/MSG", c + "/OTHER");
  EXPECT_EQ(Zorvan({"-d", bbsDirectory, "check", "messages", "--strict"}).out,
            "MESSAGES.PB: warning: area 1 'Fido chat': the directory C:\\MSG of its message base does not exist\n");
  // ZORVAN.DRV still holds a usable map here, yet a --drive value that is not absolute ends the
  // command instead of being passed over.
  const Outcome badMap = Zorvan({"-d", bbsDirectory, "check", "--drive", "C:relative"});
  EXPECT_EQ(badMap.code, 2);
  EXPECT_TRUE(badMap.err.starts_with("zorvan: --drive C:relative: ")) << badMap.err;
}

TEST(CheckCommand, JsonNamesFileAreaSeverityAndTheOtherArea) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", FaultyBbs());
  const Outcome json = Zorvan({"check", "--format", "json"});
  EXPECT_EQ(json.code, 1);
  // Comparing parsed values leaves spacing and the order of keys free, but not the order of
  // findings. "other" appears only where a second area is involved, so the warning must come
  // without it.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"file": "MESSAGES.PB", "area": 2, "name": "Fido again", "severity": "error",
     "message": "echo tag FIDO_CHAT is also area 1's", "other": 1},
    {"file": "FILECFG.PRO", "area": 0, "name": "Uploads", "severity": "warning",
     "message": "no listing path, so the BBS's utilities skip it"}
  ])");
  EXPECT_EQ(nlohmann::json::parse(json.out), expected);
  EXPECT_EQ(nlohmann::json::parse(Zorvan({"check", "files", "--format", "json", "--strict"}).out).size(),
            1u);
}

TEST(CheckCommand, NamesFromTheFileReachTheTerminalAsVisibleText) {
  testing::ScratchDirectory directory;
  fixtures::BbsContents bbs = FaultyBbs();
  // In CP437 \x82 is é and \xE9 is Θ. The output is UTF-8, so each becomes two bytes, and the
  // bullet shown for \x07 becomes three.
  bbs.messageAreas[1].name = "Bell\x07 \x82t\xE9";  // a control byte shows as its CP437 glyph
  fixtures::WriteBbsDirectory(".", bbs);
  EXPECT_EQ(Zorvan({"check", "messages"}).out,
            "MESSAGES.PB: error: area 2 'Bell\xE2\x80\xA2 \xC3\xA9t\xCE\x98': echo tag FIDO_CHAT is also "
            "area 1's\n");
}


// The dry runs of the commands that write list the errors they would make; an area the
// BBS refuses is refused, dry run or not, and nothing is written.
TEST(CheckCommand, ImportAndAddEchoesSayTheErrorsTheyWouldMake) {
  testing::ScratchDirectory directory;
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(202);
  for (std::size_t index = 0; index < bbs.messageAreas.size(); ++index) {
    // Each area gets a path of its own, so the only clash is the one the list brings. Its
    // c:/msg/a1 matches C:\MSG\A1 of area 1 although case and slashes differ.
    bbs.messageAreas[index].path = "C:\\MSG\\A" + std::to_string(index + 1);
  }
  bbs.akas = {{2, 280, 1, 0}};
  fixtures::WriteBbsDirectory(".", bbs);
  const std::vector<std::uint8_t> before = testing::ReadFileBytes("MESSAGES.PB");
  WriteText("paths.csv", "position,path\n3,c:/msg/a1\n");
  WriteText("hudson.csv", "position,msgBase,hudsonBase\n202,hudson,7\n");
  WriteText("ECHO.NA", "NEW_ECHO A new echo\n");

  const Outcome paths = Zorvan({"import", "messages", "paths.csv", "--dry-run"});
  EXPECT_EQ(paths.code, 0);
  EXPECT_EQ(paths.out,
            "would make an error: area 3 'Area 3': message base C:/MSG/A1 is also area 1's\n"
            "area 3, path: C:\\MSG\\A3 -> C:/MSG/A1\n");
  const Outcome echoes =
      Zorvan({"add-echoes", "ECHO.NA", "--path", "C:\\MSG\\{TAG}", "--group", "3", "--dry-run"});
  EXPECT_EQ(echoes.code, 0);
  EXPECT_EQ(echoes.out.substr(0, echoes.out.find('\n')),
            "would make an error: area 203 'A new echo': group 3 has no name in MGROUPS.PB");
  for (const bool dryRun : {true, false}) {
    std::vector<std::string> args = {"import", "messages", "hudson.csv"};
    if (dryRun) args.push_back("--dry-run");
    const Outcome hudson = Zorvan(args);
    EXPECT_EQ(hudson.code, 1);
    EXPECT_EQ(hudson.err,
              "zorvan: hudson.csv: line 2: area 202 'Area 202': a Hudson area past area 200, which "
              "the BBS refuses; nothing written\n");
  }
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

}  // namespace
}  // namespace zorvan::shell
