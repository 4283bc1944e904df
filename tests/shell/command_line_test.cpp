/*
 * Runs whole commands inside the test process, argument list in, exit code and both streams out,
 * and checks what they print, refuse and leave on disk. Most tests write a small BBS into a
 * scratch directory, run one or more commands on it, and compare the area file byte for byte with
 * a copy read beforehand. The working directory is shared state: a run with -d leaves the process
 * in the directory named, so tests return to the scratch root before they use another relative
 * name. Process-wide settings that a test swaps, such as the replacement calls and the umask, are
 * put back before it ends.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "screens/browser.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "model/area_lock.h"
#include "platform/file_lock.h"
#include "platform/key_stroke.h"
#include "platform/replacement_file.h"
#include "tests/screens/browser_scenario.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shared_directory.h"
#include "tools/echo_list_fixtures.h"
#include "tools/fixture_builder.h"

namespace zorvan::shell {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  // Has no value when the arguments name no command and ask for the menu, as an empty list does.
  std::optional<int> code;
  std::string out;
  std::string err;
};

// Leaves the out member empty, because the stream belongs to the caller and may be one whose text
// cannot be read back. Zorvan passes a string stream and fills the member in afterwards.
Outcome ZorvanWritingTo(std::ostream& out, std::vector<std::string> args) {
  args.insert(args.begin(), "zorvan");
  std::vector<const char*> argv;
  // argv points into the strings of args, so the loop takes references and args must stay
  // unchanged until the call returns.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream err;
  const std::optional<int> code =
      RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, "", err.str()};
}

Outcome Zorvan(std::vector<std::string> args) {
  std::ostringstream out;
  Outcome outcome = ZorvanWritingTo(out, std::move(args));
  outcome.out = out.str();
  return outcome;
}

// Standard output on a full disk: every write fails.
class FullDisk : public std::streambuf {
 protected:
  // The buffer has no room of its own, so each character written ends up here, and the end-of-file
  // value makes the stream go bad at the first one.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// A newline is let through because messages end with one, and so are bytes from 0x80 up, which
// UTF-8 text consists of. The cast matters where char is signed: 0xC3 would be -61 there and count
// as a control byte.
bool HoldsControlByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
  });
}

void WriteText(const std::string& name, const std::string& text) {
  fixtures::WriteBytes(name, fixtures::Bytes(text.begin(), text.end()));
}

fixtures::BbsContents SmallBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(3);
  // Area 2 is the only one with an echo tag. Tests count on that: LOCAL_ECHO is reported as held
  // by area 2, and the first echo added becomes area 4.
  bbs.messageAreas[1].echoTag = "LOCAL_ECHO";
  bbs.fileAreas = fixtures::NumberedFileAreas(2);
  // The address echomail areas use, so that the new ones make no error.
  bbs.akas = {{2, 280, 1, 0}};
  return bbs;
}

TEST(CommandLine, UsageHelpAndVersion) {
  testing::ScratchDirectory directory;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string shown;  // in the output or the messages
  };
  // The directory holds neither a BBS nor an ECHO.NA, yet the rows with code 2 expect a complaint
  // about the arguments. Those are judged before any file is looked for; a list that cannot be
  // read would give another code.
  const Case cases[] = {
      {{"--help"}, 0, "add-echoes"},
      {{"--version"}, 0, "ZORVAN v1.6"},
      {{"import", "--help"}, 0, "--dry-run"},
      {{"add-echoes", "--help"}, 0, "{TAG8}"},
      {{"export"}, 2, "kind is required"},
      {{"export", "areas"}, 2, "messages"},
      {{"export", "files", "--format", "xml"}, 2, "xml"},
      {{"launch"}, 2, "launch"},
      {{"add-echoes", "ECHO.NA", "--path", "C:\\JAM"}, 2, "{TAG}"},
      {{"add-echoes", "ECHO.NA", "--path", "{TAG}", "--levels", "10,20"}, 2, "read,write,sysop"},
      // The parser repeats what it was given: shown, never sent to the terminal.
      {{"export", "files", "--format", "\x1B[2J"}, 2, "\\x1B[2J"},
      {{"launch\x1B]0;owned\x07"}, 2, "launch\\x1B]0;owned\\x07"},
  };
  for (const Case& c : cases) {
    const Outcome run = Zorvan(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << " " << run.err;
    EXPECT_NE((run.out + run.err).find(c.shown), std::string::npos) << c.args[0] << run.out << run.err;
    EXPECT_FALSE(HoldsControlByte(run.err)) << run.err;
  }
  EXPECT_EQ(Zorvan({}).code, std::nullopt);  // the menu
}

// Every message begins with the program's name; success says nothing without -v.
TEST(CommandLine, MessagesAreSignedAndSuccessIsSilentUnlessVerbose) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  WriteText("LIST", "position,readLevel\n1,5\n");
  WriteText("ECHO.NA", "NEW_ECHO A new echo\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // its first line
  };
  // The rows run in this order on one directory, so a later one sees what an earlier one wrote:
  // the dry run of LIST comes when its value is already in the file.
  const Case cases[] = {
      {{"report", "messages"}, kDone, ""},
      {{"import", "messages", "LIST"}, kDone, ""},
      {{"add-echoes", "ECHO.NA", "--path", "{TAG}"}, kDone, ""},
      {{"import", "messages", "LIST", "--dry-run"}, kDone, ""},
      {{"-v", "report", "files"}, kDone, "zorvan: FILECFG.LST written, 2 areas"},
      {{"export"}, kWrongUsage, "zorvan: kind is required"},
      {{"add-echoes", "ECHO.NA", "--drive", "C=/x"}, kRefused,
       "zorvan: --drive C=/x: is no \"C:=/linux/directory\" line; nothing written"},
      {{"import", "files", "NONE"}, kRefused, "zorvan: cannot read NONE: No such file or directory"},
  };
  for (const Case& c : cases) {
    const Outcome run = Zorvan(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << run.err;
    // With an empty message find gives npos and substr takes the whole string, so silence compares
    // equal to the empty text expected. Wrong usage prints more than one line, of which only the
    // first is compared here.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << c.args[0];
    if (!run.err.empty()) {
      // Each line of the parser's messages too.
      std::istringstream lines(run.err);
      // rfind with position 0 can match only at the very start, which makes it a test for the
      // prefix.
      for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("zorvan: ", 0), 0u) << line;
    }
  }
}

// As a spreadsheet saves CSV where the comma is the decimal sign.
TEST(CommandLine, AListSeparatedBySemicolonsIsImported) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  // The separator is found from the list itself, as no option names it. The byte order mark must
  // not become part of the first column's name. "Chat; Talk" needs its quotes to keep the
  // semicolon, whereas the comma in Files, Misc is plain text here.
  WriteText("LIST", "\xEF\xBB\xBFposition;name;readLevel\r\n2;\"Chat; Talk\";5\r\n3;Files, Misc;7\r\n");
  const Outcome run = Zorvan({"import", "messages", "LIST"});
  ASSERT_EQ(run.code, kDone) << run.err;
  const Outcome exported = Zorvan({"export", "messages", "--separator", ";"});
  // The export quotes by the separator in use: the name with a semicolon gets quotes and the one
  // with a comma gets none.
  EXPECT_NE(exported.out.find("\r\n2;2;0;\"Chat; Talk\";"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("\r\n3;3;0;Files, Misc;"), std::string::npos) << exported.out;
}

TEST(CommandLine, AnImportThatIsRefusedLeavesTheFileAsItWas) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  const std::pair<std::string, std::string> refusals[] = {
      {"position,readLevel\n1,5\n3,70000\n", "LIST: line 3, readLevel: 70000 is above 65000"},
      {"position,sysoplevel\n1,5\n", "LIST: line 1, sysoplevel: no such column"},
      {"position,name,readLevel\n1,A,5\n2,B\n", "LIST: line 3: 2 values, the header names 3 separated by ','"},
  };
  for (const auto& [list, message] : refusals) {
    WriteText("LIST", list);
    const Outcome run = Zorvan({"import", "messages", "LIST"});
    EXPECT_EQ(run.code, kRefused) << list;
    EXPECT_EQ(run.err, "zorvan: " + message + "; nothing written\n");
    EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before) << list;
    EXPECT_FALSE(testing::AnyScratchFileLeft());
  }
}

// A small BBS in a scratch directory, its message areas as they were at the start.
class SmallBbsCommand : public ::testing::Test {
 protected:
  // The directory member is constructed before SetUp runs, so "." is already the scratch
  // directory. The test framework builds a new object for each test, so no test sees another's
  // files.
  void SetUp() override {
    fixtures::WriteBbsDirectory(".", SmallBbs());
    before = testing::ReadFileBytes("MESSAGES.PB");
  }

  testing::ScratchDirectory directory;
  std::vector<std::uint8_t> before;
};

TEST_F(SmallBbsCommand, DryRunsListWhatWouldChangeAndWriteNothing) {
  WriteText("LIST", "position,name,readLevel\n2,Renamed,5\n");
  // The tag of area 2 is written here in lower case: tags are matched without regard to case, and
  // the skipped line shows it upper-cased.
  WriteText("ECHO.NA", "NEW_ECHO A new echo\nlocal_echo present\n");

  const Outcome import = Zorvan({"import", "messages", "LIST", "--dry-run", "-v"});
  EXPECT_EQ(import.code, kDone);
  EXPECT_EQ(import.out, "area 2, name: Area 2 -> Renamed\narea 2, readLevel: 0 -> 5\n");
  EXPECT_EQ(import.err, "zorvan: 2 values in 1 area would change; nothing written (dry run)\n");

  const Outcome echoes = Zorvan({"add-echoes", "ECHO.NA", "--path", "C:\\JAM\\{TAG8}", "--dry-run"});
  EXPECT_EQ(echoes.code, kDone);
  EXPECT_EQ(echoes.out,
            "area 4: NEW_ECHO  C:\\JAM\\NEW_ECHO  A new echo\n"
            "skipped LOCAL_ECHO (line 2): area 2 holds it already\n");
  EXPECT_EQ(echoes.err, "");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

TEST_F(SmallBbsCommand, AddedEchoesGetTheLevelsAsReadWriteAndSysop) {
  WriteText("ECHO.NA", "NEW_ECHO A new echo\n");
  const Outcome run = Zorvan({"add-echoes", "ECHO.NA", "--path", "{TAG}", "--levels", "10,20,30"});
  ASSERT_EQ(run.code, kDone) << run.err;
  const auto file = testing::ReadFileBytes("MESSAGES.PB");
  // Three areas and the added one, 500 bytes each, make 2000 bytes, and the new record begins at 3
  // * 500 = 1500. The check must stop the test on a shorter file, because subspan past the end is
  // undefined.
  ASSERT_EQ(file.size(), 4u * 500);
  const auto record = std::span(file).subspan(3 * 500, 500);
  EXPECT_EQ(engine::ReadTextField(record, msgedit::MessageField("echoTag")), "NEW_ECHO");
  EXPECT_EQ(engine::ReadNumber(record, msgedit::MessageField("readLevel")), 10);
  EXPECT_EQ(engine::ReadNumber(record, msgedit::MessageField("writeLevel")), 20);
  EXPECT_EQ(engine::ReadNumber(record, msgedit::MessageField("sysopLevel")), 30);
}

// Two words on the first line are the first echo, never an AREAS.BBS origin; tags in
// any case are stored upper-cased; a run that writes says the tags it refuses.
TEST_F(SmallBbsCommand, AddEchoesDropsNoLineSilently) {
  WriteText("ECHO.NA", "Astro astronomy\nFido_Chat\nlocal_echo\nNul\nAREA1 clashes\n");
  // This replaces the files SetUp wrote, so the member before does not describe MESSAGES.PB in
  // this test and is not compared.
  fixtures::WriteBbsDirectory(".", [] {
    fixtures::BbsContents bbs = SmallBbs();
    // Differs from C:\SQ\AREA1 in case and slashes only, so the AREA1 line is caught only if paths
    // are compared as DOS takes them.
    bbs.messageAreas[0].path = "c:/sq/area1";
    return bbs;
  }());
  const Outcome dry = Zorvan({"add-echoes", "ECHO.NA", "--path", "C:\\SQ\\{TAG}", "--dry-run"});
  EXPECT_EQ(dry.code, kDone) << dry.err;
  EXPECT_EQ(dry.out,
            "area 4: ASTRO  C:\\SQ\\ASTRO  astronomy\n"
            "area 5: FIDO_CHAT  C:\\SQ\\FIDO_CHAT  Fido_Chat\n"
            "skipped LOCAL_ECHO (line 3): area 2 holds it already\n"
            "skipped NUL (line 4): its path C:\\SQ\\NUL would name the DOS device NUL\n"
            "skipped AREA1 (line 5): its path C:\\SQ\\AREA1 is the path of area 1\n");
  const Outcome run = Zorvan({"add-echoes", "ECHO.NA", "--path", "C:\\SQ\\{TAG}"});
  EXPECT_EQ(run.code, kDone);
  EXPECT_EQ(run.out, "");
  // LOCAL_ECHO is missing from these messages on purpose: a tag some area holds already is no
  // refusal, and only the dry run lists it. The two tags that could not be added are named even
  // without --verbose.
  EXPECT_EQ(run.err,
            "zorvan: ECHO.NA: skipped NUL (line 4): its path C:\\SQ\\NUL would name the DOS device NUL\n"
            "zorvan: ECHO.NA: skipped AREA1 (line 5): its path C:\\SQ\\AREA1 is the path of area 1\n");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB").size(), 5u * 500);
  // A line of neither kind stops the command there.
  WriteText("ECHO.NA", "GOOD one\nBAD\x01\n");
  EXPECT_EQ(Zorvan({"add-echoes", "ECHO.NA", "--path", "{TAG}"}).err,
            "zorvan: ECHO.NA: line 2: holds a control character: BAD\\x01; nothing written\n");
}

TEST(CommandLine, CommandsWriteThroughTheScratchFileInTheDirectoryNamed) {
  testing::ScratchDirectory directory;
  fs::create_directory("bbs");
  fixtures::WriteBbsDirectory("bbs", SmallBbs());
  WriteText("ECHO.NA", "; net list\nNEW_ECHO\tA new echo\n");
  WriteText("SQUISH.NA", "SQUISH_ECHO\n");

  // The list is the one of the caller's directory, not a stale one in the BBS's.
  WriteText("bbs/ECHO.NA", "STALE_ECHO\n");

  // The list is named relative to the directory the command was started in, although the command
  // goes on to work inside bbs.
  const Outcome echoes = Zorvan({"-d", "bbs", "add-echoes", "ECHO.NA", "--path", "{TAG}", "--verbose"});
  EXPECT_EQ(echoes.code, kDone) << echoes.err;
  EXPECT_EQ(echoes.err, "zorvan: 1 echomail area added to MESSAGES.PB\n");
  // The run has left the process in bbs. Without going back, the next "-d bbs" would look for
  // bbs/bbs.
  fs::current_path(directory.path());
  EXPECT_EQ(Zorvan({"-d", "bbs", "add-echoes", "SQUISH.NA", "--path", "{TAG}", "--base", "squish"}).code,
            kDone);
  fs::current_path(directory.path());
  EXPECT_EQ(testing::ReadFileBytes("bbs/MESSAGES.PB").size(), 5u * 500);
  EXPECT_FALSE(testing::AnyScratchFileLeft("bbs"));

  // Here -d follows the command, where the runs above put it in front; both places are accepted.
  const Outcome exported = Zorvan({"export", "messages", "-d", "bbs"});
  fs::current_path(directory.path());
  EXPECT_EQ(exported.code, kDone);
  // The first echo was added without --base and comes out as jam; the second had --base squish.
  // SQUISH_ECHO has no description in its list, so its tag serves as its name too.
  EXPECT_NE(exported.out.find("\r\n4,4,0,A new echo,private/public,echomail,jam,NEW_ECHO,"),
            std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find("\r\n5,5,0,SQUISH_ECHO,private/public,echomail,squish,SQUISH_ECHO,"),
            std::string::npos);
}

// A write keeps the content it replaces as the newest backup, the older ones a
// generation down; a write that changes nothing makes none.
TEST(CommandLine, EveryWriteKeepsWhatItReplacesAsTheNewestBackup) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  const auto first = testing::ReadFileBytes("MESSAGES.PB");
  WriteText("LIST", "position,name\n1,Changed\n");
  ASSERT_EQ(Zorvan({"import", "messages", "LIST"}).code, kDone);
  const auto second = testing::ReadFileBytes("MESSAGES.PB");
  WriteText("LIST", "position,name\n2,Changed too\n");
  ASSERT_EQ(Zorvan({"import", "messages", "LIST"}).code, kDone);
  // This repeats the import before it and so changes nothing. After the first write MESSAGES.ZRV
  // holds the first content; the second write moves that to MESSAGES.ZR1 and puts the second
  // content in MESSAGES.ZRV. A backup made by this third run would shift both and create
  // MESSAGES.ZR2.
  ASSERT_EQ(Zorvan({"import", "messages", "LIST"}).code, kDone);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZRV"), second);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.ZR1"), first);
  EXPECT_FALSE(testing::PathExists("MESSAGES.ZR2"));
}

TEST(CommandLine, ImportedAddressesAreThoseAkaProHolds) {
  testing::ScratchDirectory directory;
  fixtures::BbsContents bbs = SmallBbs();
  bbs.messageAreas[2].aka = 7;  // held before AKA.PRO shrank
  fixtures::WriteBbsDirectory(".", bbs);
  // The address file comes back under a lower-case name, so it must be found whatever its case. It
  // holds two addresses, numbered 0 and 1, which makes 2 the first number refused.
  fs::remove("AKA.PRO");
  fixtures::WriteBytes("aka.pro", fixtures::AkaRecords({{2, 280, 1, 0}, {2, 280, 1, 1}}));
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  WriteText("LIST", "position,aka\n1,1\n2,2\n");
  EXPECT_EQ(Zorvan({"import", "messages", "LIST"}).err,
            "zorvan: LIST: line 3, aka: 2 names no address: AKA.PRO holds 2 addresses; nothing written\n");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  // An address an area holds is taken as it is; 0 is the blank area's.
  WriteText("LIST", "position,aka\n1,1\n2,0\n3,7\n");
  // Three rows are given but one value changes: area 1 goes from 0 to 1, while area 2 has 0 and
  // area 3 has 7 already. The 7 passes although AKA.PRO holds no such address, because the area
  // had it before.
  const Outcome run = Zorvan({"import", "messages", "LIST", "-v"});
  EXPECT_EQ(run.code, kDone) << run.err;
  EXPECT_EQ(run.err, "zorvan: 1 value in 1 area changed in MESSAGES.PB\n");
}

TEST_F(SmallBbsCommand, OutputThatCannotBeWrittenEndsTheCommandWithOneAndWritesNothing) {
  WriteText("LIST", "position,name\n2,Renamed\n");
  WriteText("ECHO.NA", "NEW_ECHO A new echo\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "messages"},
        std::vector<std::string>{"import", "messages", "LIST", "--dry-run"},
        std::vector<std::string>{"add-echoes", "ECHO.NA", "--path", "{TAG}", "--dry-run"},
        // What a run lists with --verbose must get there before the file is written.
        std::vector<std::string>{"add-echoes", "ECHO.NA", "--path", "{TAG}", "--verbose"},
        std::vector<std::string>{"--help"}}) {
    FullDisk full;
    std::ostream out(&full);
    const Outcome run = ZorvanWritingTo(out, args);
    EXPECT_EQ(run.code, kRefused) << args[0];
    EXPECT_NE(run.err.find("cannot write to standard output"), std::string::npos) << run.err;
    // One newline means one message: a command must stop at the failed output rather than complain
    // again for each line it goes on to write.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

TEST(CommandLine, ExportedListsComeBackByteForByteAndWritesKeepTheBytesBehindTheLastArea) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(1);
  for (const char* kind : {"messages", "files"}) {
    const std::string file = std::string(kind) == "files" ? "FILECFG.PRO" : "MESSAGES.PB";
    // A thousand records of 266 or 500 bytes and 7 bytes more, too few for another record. Lists
    // do not carry those 7, so a write has to take them over from the old file.
    fixtures::Bytes bytes(1000 * (file == "FILECFG.PRO" ? 266 : 500) + 7);
    // Random bytes put values into the fields that no editor would have stored, and the lists have
    // to carry even those there and back.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    fixtures::WriteBytes(file, bytes);
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{"--format", "csv"}, std::vector<std::string>{"--format", "json"},
          std::vector<std::string>{"--separator", ";"}}) {
      std::vector<std::string> exportArgs = {"export", kind};
      exportArgs.insert(exportArgs.end(), format.begin(), format.end());
      WriteText("LIST", Zorvan(exportArgs).out);
      const Outcome run = Zorvan({"import", kind, "LIST", "--verbose"});
      EXPECT_EQ(run.code, kDone) << run.err;
      // Zero changes shows that each value read from the list equals the one in the file; the
      // bytes alone could not tell this from a run that rewrote equal values.
      EXPECT_EQ(run.err, "zorvan: 0 values in 0 areas changed in " + file + "\n");
      EXPECT_EQ(testing::ReadFileBytes(file), bytes) << kind << " " << format[1];
    }
    // Both numbers name the last of the thousand areas, as file areas count from 0 and message
    // areas from 1. Changing the last record puts the write right next to the 7 bytes behind it.
    WriteText("LIST", std::string("position,name\n") + (file == "FILECFG.PRO" ? "999" : "1000") + ",Last\n");
    EXPECT_EQ(Zorvan({"import", kind, "LIST"}).code, kDone);
    const auto after = testing::ReadFileBytes(file);
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.end() - 7, bytes.end(), after.end() - 7)) << kind;
  }
}

// Busy is no fault of the input: exit code 75, for a script to try again later.
TEST(CommandLine, WritingCommandsAreRefusedWhileAnEditorHoldsTheLock) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  WriteText("LIST", "name\nRenamed\n");
  WriteText("ECHO.NA", "NEW_ECHO A new echo\n");
  // The test plays the editor by holding its lock file. The lock lasts until this object goes at
  // the end of the test, so each run below meets it.
  const platform::ExclusiveLock editor("MESSAGES.ZLK");
  ASSERT_TRUE(editor.Held());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "messages", "LIST"},
        std::vector<std::string>{"add-echoes", "ECHO.NA", "--path", "{TAG}"}}) {
    const Outcome run = Zorvan(args);
    EXPECT_EQ(run.code, engine::kFileBusy) << args[0];
    // Only the beginning is compared, since the process number that follows differs from run to
    // run.
    EXPECT_EQ(run.err.rfind("zorvan: MESSAGES.PB is being edited by process", 0), 0u) << run.err;
  }
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  // What only reads goes on: the export, the report, and the dry runs.
  EXPECT_EQ(Zorvan({"export", "messages"}).code, kDone);
  EXPECT_EQ(Zorvan({"report", "messages"}).code, kDone);
  EXPECT_EQ(Zorvan({"import", "messages", "LIST", "--dry-run"}).code, kDone);
  // The lock held is that of MESSAGES.PB, so a write to the file areas is not held up by it.
  EXPECT_EQ(Zorvan({"import", "files", "LIST"}).code, kDone);
}

// A command that writes clears at its start what a killed program left, beside the
// programs' own files as well as beside the area file a link leads to.
TEST(CommandLine, AWritingCommandClearsTheScratchFilesAKilledProgramLeft) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  fs::create_directory("real");
  fs::rename("MESSAGES.PB", "real/MESSAGES.PB");
  fs::create_symlink("real/MESSAGES.PB", "MESSAGES.PB");
  WriteText("LIST", "name\nRenamed\n");
  const std::string left = testing::LeftScratchFileName();
  // The leftover lies beside the link, while the new file is written beside real/MESSAGES.PB. A
  // command that cleared only the directory the link leads to would leave this one behind.
  fixtures::WriteBytes(left, {1});

  EXPECT_EQ(Zorvan({"import", "messages", "LIST", "--dry-run"}).code, kDone);
  EXPECT_TRUE(fs::exists(left)) << "a dry run writes nothing, and removes nothing";
  EXPECT_EQ(Zorvan({"import", "messages", "LIST"}).code, kDone);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_FALSE(testing::AnyScratchFileLeft("real"));
}

// An area file far larger than any editor takes (a sparse 60 GB one) is refused by
// every command before anything is allocated for it, and by the editor at its start.
// Sizes past what 32 bits hold, and one whose 32-bit remainder is a small file of 2
// areas: each is refused by its whole size, the same on every architecture.
TEST(CommandLine, AnAreaFileOfMoreAreasThanAnEditorTakesIsRefusedByEveryCommand) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  const fixtures::Bytes small = testing::ReadFileBytes("MESSAGES.PB");
  fixtures::WriteBytes("OLD.PB", small);
  WriteText("LIST", "name\nRenamed\n");
  WriteText("ECHO.NA", "NEW_ECHO A new echo\n");
  const engine::AreaKind& kind = msgedit::MessageAreaKind();
  for (const std::int64_t size : {std::int64_t{3'000'000'000}, (std::int64_t{4} << 30) + 1'000,
                                  std::int64_t{60} << 30}) {
    SCOPED_TRACE(size);
    // Lengthening a file with truncate adds a hole rather than data, so even the 60 GB size takes
    // next to no disk space.
    ASSERT_EQ(::truncate("MESSAGES.PB", size), 0);
    // The division drops a part of an area at the end: 4294968296 bytes / 500 gives 8589936 areas.
    // Cut to 32 bits the same size would be 1000 bytes and pass as 2 areas.
    const std::string refusal = "MESSAGES.PB holds " +
                                std::to_string(size / static_cast<std::int64_t>(kind.recordSize)) +
                                " areas; at most 32768 can be edited.";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "messages"},
          std::vector<std::string>{"export", "messages", "--format", "json"},
          std::vector<std::string>{"import", "messages", "LIST"},
          std::vector<std::string>{"import", "messages", "LIST", "--dry-run"},
          std::vector<std::string>{"add-echoes", "ECHO.NA", "--path", "{TAG}"},
          std::vector<std::string>{"report", "messages"},
          std::vector<std::string>{"diff", "messages", "OLD.PB"}}) {
      const Outcome run = Zorvan(args);
      // diff, as diff(1), says trouble with 2.
      EXPECT_EQ(run.code, args[0] == "diff" ? 2 : kRefused) << args[0];
      EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
    }
    EXPECT_FALSE(testing::PathExists("MESSAGES.LST"));
    EXPECT_FALSE(testing::AnyScratchFileLeft());
    EXPECT_EQ(std::filesystem::file_size("MESSAGES.PB"), static_cast<std::uintmax_t>(size));
    testing::ScenarioConsole console;
    std::string message;
    // The editor meets the same limit when it starts. Its refusal comes back through the last
    // argument of RunProgram instead of a stream, and has to be this sentence and nothing else.
    EXPECT_EQ(toolkit::RunProgram(console, [&] { return engine::EditorMain(kind, {kind.launchWord}); },
                                  &message),
              1);
    EXPECT_EQ(message, refusal);
  }
  // A file to compare with is refused as soon as it is larger than any area file.
  fixtures::WriteBytes("MESSAGES.PB", small);
  ASSERT_EQ(::truncate("OLD.PB", (std::int64_t{4} << 30) + 1'000), 0);
  const Outcome given = Zorvan({"diff", "messages", "OLD.PB"});
  EXPECT_EQ(given.code, 2);
  EXPECT_EQ(given.err, "zorvan: cannot read OLD.PB: larger than the most areas take (16384499 bytes)\n");
}

// An endless input (a pipe that never ends) is given up once it holds more bytes than
// the most areas take, each list after about as much as it may hold, so that memory
// and time stay within those of the largest area file; a sparse file the same.
TEST(CommandLine, AnInputLargerThanTheMostAreasTakeIsRefusedOnceItShowsThat) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  const auto before = testing::ReadFileBytes("MESSAGES.PB");
  // Once the command closes its end of the pipe, the feeder's next write would raise SIGPIPE and
  // end the whole test program. Ignored, the signal turns into a failed write, which ends the
  // feeder's loop.
  std::signal(SIGPIPE, SIG_IGN);
  // One byte short of 32769 records: 32768 whole areas and up to 499 bytes behind them, 16384499
  // in all. For file areas the same sum gives 266 * 32769 - 1 = 8716553. The lists may hold eight
  // times the size of the largest message area file.
  const std::size_t areaFile = 500 * 32769 - 1;
  const struct {
    std::vector<std::string> args;
    std::size_t largest;
  } cases[] = {
      {{"diff", "messages", "ENDLESS"}, areaFile},
      {{"diff", "files", "ENDLESS"}, 266 * 32769 - 1},
      {{"import", "messages", "ENDLESS"}, 8 * areaFile},
      {{"add-echoes", "ENDLESS", "--path", "{TAG}"}, 8 * areaFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ASSERT_EQ(mkfifo("ENDLESS", 0600), 0);
    std::atomic<std::size_t> fed = 0;
    std::thread feeder([&] {
      // Opening a pipe for writing waits until somebody opens it for reading, so this has to
      // happen on a thread of its own while the command runs below.
      const int fd = ::open("ENDLESS", O_WRONLY);
      const std::string lines(1 << 16, 'y');
      while (::write(fd, lines.data(), lines.size()) > 0) fed += lines.size();
      ::close(fd);
    });
    const Outcome run = Zorvan(c.args);
    // The count in fed is final only after the feeder has ended, so the join comes before any look
    // at it.
    feeder.join();
    EXPECT_EQ(run.err, "zorvan: cannot read ENDLESS: larger than the most areas take (" +
                           std::to_string(c.largest) + " bytes)\n");
    EXPECT_NE(run.code, kDone);
    EXPECT_LE(fed, c.largest + (std::size_t{1} << 20));  // what the pipe and a read hold
    // mkfifo fails when the name exists, so the pipe must go before the next round makes its own.
    std::filesystem::remove("ENDLESS");
  }
  WriteText("SPARSE", "");
  ASSERT_EQ(::truncate("SPARSE", std::int64_t{22} << 30), 0);
  EXPECT_NE(Zorvan({"diff", "messages", "SPARSE"}).err.find("larger than the most areas take"),
            std::string::npos);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

// Another program rewrites the area file in place while a command is writing its
// new one: the command ends with exit code 1 and the other program's file stays.
TEST(CommandLine, AnAreaFileChangedWhileACommandWritesIsLeftAsTheOtherProgramMadeIt) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  WriteText("LIST", "name\nRenamed\n");
  WriteText("ECHO.NA", "NEW_ECHO A new echo\n");
  // Static, so that the lambda below can use it without a capture.
  static fixtures::Bytes outside;
  outside = testing::ReadFileBytes("MESSAGES.PB");
  // Changing one bit keeps the length: an A, 0x41, becomes 0x61. A command that compared sizes
  // alone would miss the change.
  outside[4] ^= 0x20;  // the first name's first letter, in another case
  const platform::ReplacementCalls original = platform::TheReplacementCalls();
  // Flushing the new file is the moment between reading the old area file and replacing it, so the
  // other program's write is placed there. The real fsync still follows, and the command goes on
  // as usual until it notices.
  platform::TheReplacementCalls().flush = [](int fd) {
    fixtures::WriteBytes("MESSAGES.PB", outside);
    return ::fsync(fd);
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "messages", "LIST"},
        std::vector<std::string>{"add-echoes", "ECHO.NA", "--path", "{TAG}"}}) {
    // In the second round the file holds these bytes already, and the hook writes the same ones
    // again. The command is still expected to refuse, so the rewrite counts even though the
    // content stays equal.
    const Outcome run = Zorvan(args);
    EXPECT_EQ(run.code, kRefused) << args[0];
    EXPECT_NE(run.err.find("MESSAGES.PB was changed by another program meanwhile; nothing was written."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), outside);
  }
  // The calls are shared by the whole process; left in place, the hook would overwrite MESSAGES.PB
  // in later tests.
  platform::TheReplacementCalls() = original;
  EXPECT_FALSE(testing::AnyScratchFileLeft());
}

// A list is read no further than its first area past the limit: a header and a flood
// of empty lines are refused at once.
TEST(CommandLine, AnImportListIsReadNoFurtherThanItsFirstAreaPastTheLimit) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  WriteText("LIST", "name\n" + std::string(200000, '\n'));
  std::string json = "[";
  for (int i = 0; i < 40000; ++i) json += "{}\n,";
  WriteText("LIST.JSON", json + "{}]");
  for (const auto& [list, line] : {std::pair{"LIST", 32770}, std::pair{"LIST.JSON", 32769}}) {
    const Outcome run = Zorvan({"import", "messages", list});
    EXPECT_EQ(run.code, kRefused);
    EXPECT_EQ(run.err, "zorvan: " + std::string(list) + ": line " + std::to_string(line) +
                           ": the list goes on past 32768 areas; nothing written\n");
  }
}

// The list is opened, and its first piece read, in the caller's directory; the rest
// is read as it is applied, after zorvan has entered the BBS directory.
TEST(CommandLine, AListLongerThanAPieceIsReadFromTheCallersDirectory) {
  testing::ScratchDirectory directory;
  fs::create_directory("bbs");
  fixtures::WriteBbsDirectory("bbs", SmallBbs());
  // The blanks are valid JSON and push readLevel beyond the first piece, so its value is read only
  // after the process has entered bbs.
  WriteText("LIST", "[{\"position\": 2," + std::string(200000, ' ') + "\"readLevel\": 77}]");
  // A list of the same name waits in the BBS directory. If the rest were read by opening the name
  // again, the bytes would come from here, so the file opened at the start must stay open.
  WriteText("bbs/LIST", "position,readLevel\n3,1\n");
  const Outcome run = Zorvan({"-d", "bbs", "-v", "import", "messages", "LIST"});
  fs::current_path(directory.path());
  EXPECT_EQ(run.code, kDone) << run.err;
  EXPECT_EQ(run.err, "zorvan: 1 value in 1 area changed in MESSAGES.PB\n");
  const Outcome exported = Zorvan({"-d", "bbs", "export", "messages", "--format", "json"});
  fs::current_path(directory.path());
  EXPECT_NE(exported.out.find("\"readLevel\": 77"), std::string::npos) << exported.out;

  // A list that cannot be read is refused as such before any directory is entered.
  fs::create_directory("LISTS");
  const Outcome unreadable = Zorvan({"-d", "missing", "import", "messages", "LISTS"});
  EXPECT_EQ(unreadable.code, kRefused);
  EXPECT_EQ(unreadable.err, "zorvan: cannot read LISTS: Is a directory\n");
}

using ReportCommand = testing::EditorScenario;

TEST_F(ReportCommand, WritesByteForByteWhatF6Writes) {
  fixtures::BbsContents bbs = fixtures::DemoBbs();
  bbs.messageAreas[3].readFlags = fixtures::Flags("AC6");
  fixtures::WriteBbsDirectory(".", bbs);
  for (const auto& [kind, name] : {std::pair{&msgedit::MessageAreaKind(), "messages"},
                                   std::pair{&fileedit::FileAreaKind(), "files"}}) {
    ASSERT_EQ(Run(*kind, {platform::keys::kF6, platform::keys::kEsc}), 0);
    const auto byF6 = testing::ReadFileBytes(kind->reportFile);
    // The editor's report must go before the command runs; otherwise a command that wrote nothing
    // would pass by comparing the old file with itself.
    fs::remove(kind->reportFile);
    const Outcome run = Zorvan({"report", name, "-v"});
    EXPECT_EQ(run.code, kDone) << run.err;
    EXPECT_EQ(run.err, "zorvan: " + kind->reportFile + " written, " + std::to_string(name == std::string("files") ? 40 : 60) +
                           " areas\n");
    EXPECT_EQ(testing::ReadFileBytes(kind->reportFile), byF6) << name;
  }
}

// A report written by root in another user's BBS is theirs, as private as their
// areas.
TEST(CommandLine, AReportBelongsToWhomTheAreasBelong) {
  testing::ScratchDirectory directory;
  fixtures::WriteBbsDirectory(".", SmallBbs());
  ASSERT_EQ(chmod("MESSAGES.PB", 0640), 0);
  // Only root may give a file to another user, so ownership is checked just in that case, while
  // the mode is checked for everyone.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("MESSAGES.PB", testing::kOtherUser, testing::kOtherGroup), 0);
  }
  // Under this mask a file created in the usual way would get 0644. Finding 0640 therefore shows
  // that the mode was taken from MESSAGES.PB.
  const mode_t oldMask = umask(022);
  EXPECT_EQ(Zorvan({"report", "messages"}).code, kDone);
  // The mask belongs to the whole process and is put back before the checks that can leave the
  // test early.
  umask(oldMask);
  struct stat report;
  ASSERT_EQ(stat("MESSAGES.LST", &report), 0);
  EXPECT_EQ(report.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(report.st_uid, testing::kOtherUser);
    EXPECT_EQ(report.st_gid, testing::kOtherGroup);
  }
}

// A command run where there is no BBS says so and leaves nothing behind.
TEST(CommandLine, ACommandOutsideABbsDirectoryMakesNothing) {
  testing::ScratchDirectory directory;
  fs::create_directory("empty");
  WriteText("LIST", "name\nRenamed\n");
  WriteText("ECHO.NA", "NEW_ECHO\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"report", "messages"}, std::vector<std::string>{"import", "files", "LIST"},
        std::vector<std::string>{"add-echoes", "ECHO.NA", "--path", "{TAG}"},
        std::vector<std::string>{"restore", "messages"}, std::vector<std::string>{"diff", "files"}}) {
    std::vector<std::string> inEmpty = {"-d", "empty"};
    inEmpty.insert(inEmpty.end(), args.begin(), args.end());
    const Outcome run = Zorvan(inEmpty);
    // Even a refused run has entered the directory by then. Without going back, the next round
    // would be told that "empty" cannot be entered instead of that the area file is missing.
    fs::current_path(directory.path());
    // The command is looked at first because the second word of add-echoes is its list, not a kind
    // of area; it works on the message areas.
    const std::string area = args[0] == "add-echoes" || args[1] == "messages" ? "MESSAGES.PB" : "FILECFG.PRO";
    EXPECT_EQ(run.code, args[0] == "diff" ? 2 : kRefused) << args[0];
    EXPECT_EQ(run.err, "zorvan: no " + area + " in empty (use -d DIR)\n") << args[0];
  }
  // This covers more than area files: a lock, a report or a scratch file left by any of the runs
  // would fail it too.
  EXPECT_TRUE(fs::is_empty("empty"));
}

TEST(CommandLine, AFileThatCannotBeHadIsARefusal) {
  testing::ScratchDirectory directory;
  const Outcome noArea = Zorvan({"export", "files"});
  EXPECT_EQ(noArea.code, kRefused);
  // Without -d the message shows the full path of the current directory; with -d, as in the test
  // before, it shows the name as given.
  EXPECT_EQ(noArea.err, "zorvan: no FILECFG.PRO in " + directory.path() + " (use -d DIR)\n");
  const Outcome noDirectory = Zorvan({"-d", "missing", "export", "files"});
  EXPECT_EQ(noDirectory.code, kRefused);
  EXPECT_EQ(noDirectory.err, "zorvan: cannot enter missing: No such file or directory\n");
  // No command is named, which would mean the menu, but the directory is entered first. A failure
  // there gives an exit code where the menu would give none.
  const Outcome noMenuDirectory = Zorvan({"-d", "missing"});
  EXPECT_EQ(noMenuDirectory.code, kRefused);
  EXPECT_EQ(noMenuDirectory.err, "zorvan: cannot enter missing: No such file or directory\n");
  fixtures::WriteBbsDirectory(".", SmallBbs());
  const Outcome noList = Zorvan({"import", "files", "LIST"});
  EXPECT_EQ(noList.code, kRefused);
  EXPECT_EQ(noList.err, "zorvan: cannot read LIST: No such file or directory\n");
  WriteText("EMPTY.NA", "; nothing yet\n");
  const Outcome empty = Zorvan({"add-echoes", "EMPTY.NA", "--path", "{TAG}"});
  EXPECT_EQ(empty.code, kRefused);
  EXPECT_EQ(empty.err, "zorvan: EMPTY.NA lists no echo area; nothing written\n");
  WriteText("ECHO.NA", "NEW_ECHO\n");
  // SmallBbs has a single address, numbered 0, so every other number is refused.
  const Outcome noAka = Zorvan({"add-echoes", "ECHO.NA", "--path", "{TAG}", "--aka", "2"});
  EXPECT_EQ(noAka.code, kRefused);
  EXPECT_EQ(noAka.err, "zorvan: --aka 2 names no address: AKA.PRO holds 1 address; nothing written\n");
}

}  // namespace
}  // namespace zorvan::shell

namespace zorvan::shell {
namespace {

// The echomail areas of a BBS in their order: tag, name, path.
std::vector<std::tuple<std::string, std::string, std::string>> EchoAreasIn(const std::string& file) {
  const auto bytes = testing::ReadFileBytes(file);
  std::vector<std::tuple<std::string, std::string, std::string>> areas;
  // The condition asks for a whole record, so bytes at the end that are too few for an area are
  // left out rather than read past.
  for (std::size_t at = 0; at + msgedit::kMessageAreaSize <= bytes.size(); at += msgedit::kMessageAreaSize) {
    const std::span<const std::uint8_t> area =
        std::span<const std::uint8_t>(bytes).subspan(at, msgedit::kMessageAreaSize);
    if (!engine::ReadTextField(area, msgedit::MessageField("echoTag")).empty())
      areas.emplace_back(engine::ReadTextField(area, msgedit::MessageField("echoTag")),
                         engine::ReadTextField(area, msgedit::MessageField("name")),
                         engine::ReadTextField(area, msgedit::MessageField("path")));
  }
  return areas;
}

// What export-echoes writes, add-echoes takes back into a BBS without those areas to
// the same tags, names (where the layout holds them) and paths (where it holds them).
TEST(EchoCommands, ExportedEchoesComeBackAsTheyWere) {
  testing::ScratchDirectory directory;
  fs::create_directory("from");
  fs::create_directory("to");
  fixtures::BbsContents bbs = SmallBbs();
  // Takes away the only echo tag SmallBbs sets. After an import the tagged areas in "to" are then
  // exactly those that came from the list.
  bbs.messageAreas[1].echoTag.clear();
  fixtures::WriteBbsDirectory("to", bbs);
  // The quotes and the CP437 byte \x82 test the ways a name can be damaged, by the quoting of a
  // layout and by the conversion of characters.
  for (const auto& [name, tag] : {std::pair{"fsxNet \"General\" Chat", "FSX_GEN"}, std::pair{"Caf\x82 bots", "FSX_BOT"}}) {
    fixtures::MessageAreaFields area{.name = name, .echoTag = tag};
    area.path = std::string("C:\\PB\\JAM\\") + tag;
    bbs.messageAreas.push_back(area);
  }
  fixtures::WriteBbsDirectory("from", bbs);
  // Only "from" has this file, with blanks around the equals sign. The export turns
  // C:\PB\JAM\FSX_GEN into /srv/bbs/PB/JAM/FSX_GEN, and the import gets the same map through
  // --drive to turn it back.
  WriteText("from/ZORVAN.DRV", "; DOSBox mounts C: here\nC: = /srv/bbs\n");
  const auto exported = EchoAreasIn("from/MESSAGES.PB");
  struct Case {
    const char* format;
    // Which of the two the layout can carry. Where names is false, the area added is expected to
    // take its tag as its name.
    bool names, paths;
  };
  for (const Case& c : {Case{"na", true, false}, Case{"areas.bbs", false, true}, Case{"fidoconfig", true, true}}) {
    SCOPED_TRACE(c.format);
    const Outcome out = Zorvan({"-d", "from", "export-echoes", "--format", c.format});
    fs::current_path(directory.path());
    ASSERT_EQ(out.code, kDone) << out.err;
    if (c.paths) {
      EXPECT_NE(out.out.find("/srv/bbs/PB/JAM/FSX_GEN"), std::string::npos) << out.out;
    }
    WriteText("LIST", out.out);
    // Keeps the state without echoes and puts it back at the end of the round. Otherwise the
    // second format would find the tags present already and add nothing.
    fs::copy_file("to/MESSAGES.PB", "MESSAGES.PB.KEPT", fs::copy_options::overwrite_existing);
    // The na layout holds no paths, and there --path supplies them. It is built just as the
    // exported areas' paths were, so the same comparison holds for all three layouts.
    const Outcome in = Zorvan({"-d", "to", "add-echoes", "LIST", "--drive", "C:=/srv/bbs", "--path", "C:\\PB\\JAM\\{TAG}"});
    fs::current_path(directory.path());
    ASSERT_EQ(in.code, kDone) << in.err;
    const auto added = EchoAreasIn("to/MESSAGES.PB");
    ASSERT_EQ(added.size(), exported.size());
    for (std::size_t k = 0; k < added.size(); ++k) {
      EXPECT_EQ(std::get<0>(added[k]), std::get<0>(exported[k]));
      EXPECT_EQ(std::get<1>(added[k]), c.names ? std::get<1>(exported[k]) : std::get<0>(exported[k]));
      EXPECT_EQ(std::get<2>(added[k]), std::get<2>(exported[k]));
    }
    fs::copy_file("MESSAGES.PB.KEPT", "to/MESSAGES.PB", fs::copy_options::overwrite_existing);
  }
}

TEST_F(SmallBbsCommand, CompareListsWhatEitherSideLacksAndWritesNothing) {
  // The layout puts lines of its own ahead of the echoes, and the number reported counts those
  // too. Only tags are compared: local_echo is called Local here and Area 2 in the BBS, and that
  // is no difference.
  WriteText("ECHO.NA", fixtures::EchoListText(fixtures::EchoListLayout::kReplyIndented,
                                              {{"FSX_GEN", "General", ""}, {"local_echo", "Local", ""}}));
  const Outcome some = Zorvan({"add-echoes", "ECHO.NA", "--compare"});
  // As with check, a difference found gives 1 and none gives 0, so a script can tell them apart by
  // the code.
  EXPECT_EQ(some.code, kRefused);
  EXPECT_EQ(some.out, "list only: FSX_GEN (line 4)\n");
  WriteText("ECHO.NA", "AREA_X\n");
  EXPECT_EQ(Zorvan({"add-echoes", "ECHO.NA", "--compare"}).out,
            "list only: AREA_X (line 1)\nMESSAGES.PB only: LOCAL_ECHO (area 2)\n");
  WriteText("ECHO.NA", "LOCAL_ECHO\n");
  const Outcome none = Zorvan({"add-echoes", "ECHO.NA", "--compare"});
  EXPECT_EQ(none.code, kDone);
  EXPECT_EQ(none.out + none.err, "");
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

TEST_F(SmallBbsCommand, UpdateRenamesTheAreasWhoseTagIsListed) {
  WriteText("ECHO.NA", "LOCAL_ECHO The local echo\nNEW_ECHO New\n");
  const Outcome run = Zorvan({"add-echoes", "ECHO.NA", "--path", "{TAG}", "--update", "-v"});
  EXPECT_EQ(run.code, kDone) << run.err;
  // An area is added at the end before the rename is listed. The renamed echo still appears as
  // skipped, since no new area is made for it.
  EXPECT_EQ(run.out, "area 4: NEW_ECHO  NEW_ECHO  New\narea 2: LOCAL_ECHO renamed Area 2 -> The local echo\n"
                     "skipped LOCAL_ECHO (line 1): area 2 holds it already\n");
  EXPECT_EQ(EchoAreasIn("MESSAGES.PB")[0], std::make_tuple("LOCAL_ECHO", "The local echo", ""));
}

// A line that cannot become an area as it stands refuses the whole list; a dry run
// lists every such line.
TEST_F(SmallBbsCommand, ListsThatCannotBecomeAreasAsTheyStandAreRefusedWhole) {
  // One character more than the 60 a tag holds.
  const std::string longTag(61, 'T');
  WriteText("ECHO.CFG", "EchoArea FSX_GEN /srv/bbs/jam/gen -b Jam\n"
                        "EchoArea " + longTag + " /srv/bbs/jam/long\n"
                        "EchoArea FSX_NUL /srv/bbs/jam/nul\n"
                        "EchoArea FSX_ELSE /home/else/jam\n");
  const Outcome run = Zorvan({"add-echoes", "ECHO.CFG", "--drive", "C:=/srv/bbs"});
  EXPECT_EQ(run.code, kRefused);
  EXPECT_EQ(run.err, "zorvan: ECHO.CFG: line 2: the tag " + longTag +
                         " is longer than the 60 characters an area's tag holds; nothing written\n");
  const Outcome dry = Zorvan({"add-echoes", "ECHO.CFG", "--drive", "C:=/srv/bbs", "--dry-run"});
  EXPECT_EQ(dry.code, kRefused);
  EXPECT_EQ(dry.out, "refused line 2: the tag " + longTag + " is longer than the 60 characters an area's tag holds\n"
                     "refused line 3: its path C:\\jam\\nul would name the DOS device NUL\n"
                     "refused line 4: no drive of the drive map holds the path /home/else/jam\n");
  EXPECT_EQ(dry.err, "zorvan: ECHO.CFG: 3 lines are refused (dry run); nothing written\n");
  // Without a path from the list or --path, an area has none to take.
  WriteText("ECHO.NA", "NEW_ECHO New\n");
  EXPECT_EQ(Zorvan({"add-echoes", "ECHO.NA"}).err,
            "zorvan: ECHO.NA: line 1: the list gives no path for NEW_ECHO, and no --path is given; nothing written\n");
  // A list of file echoes is refused although --path is given, so what the list is for counts and
  // not only whether its lines can be read.
  WriteText("FILES.NA", fixtures::EchoListText(fixtures::EchoListLayout::kFileEchoes, {{"FSX_NODE", "Nodes", ""}}));
  EXPECT_EQ(Zorvan({"add-echoes", "FILES.NA", "--path", "{TAG}"}).code, kRefused);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

}  // namespace
}  // namespace zorvan::shell
