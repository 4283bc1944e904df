// zorvan's commands as a sysop's shell or cron runs them: the real binary, its exit
// code, its messages and the files it leaves.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "msgedit/message_area_kind.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// The parts go into the shell line unquoted, so the arguments may also hold options, redirections
// and pipes.
std::string Zorvan(const std::string& bbs, const std::string& arguments) {
  return BuiltProgram("zorvan") + " -d " + bbs + " " + arguments;
}

void WriteText(const std::string& name, const std::string& text) {
  fixtures::WriteBytes(name, fixtures::Bytes(text.begin(), text.end()));
}

fixtures::BbsContents Bbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(5);
  bbs.fileAreas = fixtures::NumberedFileAreas(5);
  return bbs;
}

// An empty code equals no number, so a run that gave no exit code fails each comparison with an
// expected one.
struct Finished {
  std::optional<int> code;
  std::string err;
};

// Waits for the exit code first, then checks that the terminal is as it was. Standard output is
// not handed back: a test that needs it redirects it to a file in the command line.
Finished RunInShell(const std::string& commandLine) {
  ProgramOnTerminal program(commandLine, "");
  const std::optional<int> code = program.ExitCode();
  program.ExpectTerminalRestored();
  return {code, program.StandardError()};
}

TEST(CommandLineTerminal, ExportImportAndAddEchoesFromAShell) {
  ScratchDirectory bbs;
  fixtures::WriteBbsDirectory(bbs.path(), Bbs());
  const std::string list = bbs.path() + "/AREAS.CSV";
  // A comment line, then one tag set off by a tab and one by a blank: two echoes to add.
  WriteText(bbs.path() + "/ECHO.NA", "; echoes\nNEW_ECHO\tA new echo\nOTHER_ECHO Another\n");

  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "export files >" + list)).code, 0);
  const auto bytes = ReadFileBytes(list);
  const std::string exported(bytes.begin(), bytes.end());
  EXPECT_NE(exported.find("\r\n2,Area 3,"), std::string::npos) << exported;  // counted from 0
  // Every write to /dev/full fails as on a full disk, so the export has to notice that its output
  // was lost.
  const Finished full = RunInShell(Zorvan(bbs.path(), "export files >/dev/full"));
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.err, "zorvan: cannot write to standard output; nothing written\n");

  // Each write keeps the file as it found it as the newest backup.
  const auto filesBefore = ReadFileBytes(bbs.path() + "/FILECFG.PRO");
  // Read before the import of the file areas, which leaves MESSAGES.PB alone, so this is still
  // what add-echoes finds and must keep as its backup.
  const auto messagesBefore = ReadFileBytes(bbs.path() + "/MESSAGES.PB");
  WriteText(list, "position,accessLevel\n3,250\n");
  const Finished import = RunInShell(Zorvan(bbs.path(), "-v import files " + list));
  EXPECT_EQ(import.code, 0);
  EXPECT_EQ(import.err, "zorvan: 1 value in 1 area changed in FILECFG.PRO\n");
  // Position 3 counts from 0, so it is the fourth record of 266 bytes: 3 * 266 + 240 = 1038 is its
  // access level.
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/FILECFG.PRO")[3 * 266 + 240], 250);
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/FILECFG.ZRV"), filesBefore);

  const Finished echoes =
      RunInShell(Zorvan(bbs.path(), "add-echoes " + bbs.path() +
                                        "/ECHO.NA --path C:/JAM/{TAG8} --levels 10,10,100"));
  EXPECT_EQ(echoes.code, 0);
  // Without -v a successful change says nothing, unlike the import above.
  EXPECT_EQ(echoes.err, "");
  // Five areas and the two new echoes, at 500 bytes each.
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/MESSAGES.PB").size(), 7u * 500);
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/MESSAGES.ZRV"), messagesBefore);

  // As cron runs it: nothing said, so nothing mailed.
  const Finished report = RunInShell(Zorvan(bbs.path(), "report messages"));
  EXPECT_EQ(report.code, 0);
  EXPECT_EQ(report.err, "");
  const auto lines = ReadFileBytes(bbs.path() + "/MESSAGES.LST");
  EXPECT_NE(std::string(lines.begin(), lines.end()).find(" Echomail Tag Name                    : OTHER_ECHO\r\n"),
            std::string::npos);
  EXPECT_FALSE(AnyScratchFileLeft(bbs.path()));
}

// The BBS's echo areas written for the tosser through the drive map, and compared
// with what the tosser has.
// A script creates areas: the rows behind the last area add them, in order.
TEST(CommandLineTerminal, ImportAddsTheAreasBehindTheLastFromAShell) {
  ScratchDirectory bbs;
  fixtures::WriteBbsDirectory(bbs.path(), Bbs());
  const std::string list = bbs.path() + "/NEW.CSV";
  const std::string shown = bbs.path() + "/SHOWN";
  // Message areas count from 1, so behind the five there are the next free places are 6 and 7. Two
  // rows of name, msgBase and path make the 6 values reported below; the position only says where
  // they go.
  WriteText(list, "position,name,msgBase,path\n6,Sixth,jam,C:\\JAM\\SIXTH\n7,Seventh,jam,C:\\JAM\\SEVENTH\n");

  // The list of changes goes to standard output and so into the file, the summary to standard
  // error, which lets the two be checked apart.
  const Finished dryRun = RunInShell(Zorvan(bbs.path(), "-v import messages " + list + " --dry-run >" + shown));
  EXPECT_EQ(dryRun.code, 0);
  EXPECT_EQ(dryRun.err, "zorvan: 6 values in 2 areas would change, 2 areas be added; nothing written (dry run)\n");
  const auto listed = ReadFileBytes(shown);
  // Two blanks stand before the arrow because the old name of an added area is empty.
  EXPECT_TRUE(std::string(listed.begin(), listed.end()).starts_with("area 6: added\narea 6, name:  -> Sixth\n"));
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/MESSAGES.PB").size(), 5u * 500);

  const Finished run = RunInShell(Zorvan(bbs.path(), "-v import messages " + list));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "zorvan: 6 values in 2 areas changed in MESSAGES.PB, 2 areas added\n");
  const auto areas = ReadFileBytes(bbs.path() + "/MESSAGES.PB");
  ASSERT_EQ(areas.size(), 7u * 500);
  // Byte 3000 is the first of the seventh record. The list has no column for the number, so the 7
  // comes from the import itself.
  EXPECT_EQ(areas[6 * 500], 7);  // numbered by its place

  WriteText(list, "position,name\n9,Gap\n");
  const Finished gap = RunInShell(Zorvan(bbs.path(), "import messages " + list));
  EXPECT_EQ(gap.code, 1);
  EXPECT_EQ(gap.err, "zorvan: " + list + ": line 2, position: area 9 would leave a gap: the file holds 7, "
                     "the next area is 8; nothing written\n");
  EXPECT_FALSE(AnyScratchFileLeft(bbs.path()));
}

TEST(CommandLineTerminal, EchoAreasOutToTheTosserAndComparedFromAShell) {
  ScratchDirectory bbs;
  fixtures::BbsContents contents = Bbs();
  contents.messageAreas[1].echoTag = "FSX_GEN";
  contents.messageAreas[1].path = "C:\\PB\\JAM\\FSX_GEN";
  fixtures::WriteBbsDirectory(bbs.path(), contents);
  // The map turns C:\PB\JAM\FSX_GEN into /srv/bbs/PB/JAM/FSX_GEN on the way out; the comparison
  // below needs it too, to find the exported list equal to the areas.
  WriteText(bbs.path() + "/ZORVAN.DRV", "C: = /srv/bbs\n");
  const std::string list = bbs.path() + "/AREAS.CFG";
  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "export-echoes --format fidoconfig >" + list)).code, 0);
  const auto bytes = ReadFileBytes(list);
  // The whole output is compared, so the other four areas must give no line.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "EchoArea FSX_GEN /srv/bbs/PB/JAM/FSX_GEN -b Squish -d \"Area 2\"\n");
  const Finished same = RunInShell(Zorvan(bbs.path(), "add-echoes " + list + " --compare"));
  EXPECT_EQ(same.code, 0);
  EXPECT_EQ(same.err, "");
  // The list now names an echo the BBS lacks and no longer names FSX_GEN: the comparison ends with
  // 1 for a difference, where the equal list gave 0.
  WriteText(list, "EchoArea FSX_BOT /srv/bbs/PB/JAM/FSX_BOT -b Jam\n");
  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "add-echoes " + list + " --compare >/dev/null")).code, 1);
  // No --path is needed here, as the line of the list brings its own.
  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "add-echoes " + list)).code, 0);
  // Five areas and FSX_BOT: an area missing from the list is not removed.
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/MESSAGES.PB").size(), 6u * 500);
}

// The areas as they were before a change an editor made: the backup its start
// left, put back, and compared with the newest backup from a shell.
TEST(CommandLineTerminal, ABackupRestoredAndComparedFromAShell) {
  ScratchDirectory bbs;
  fixtures::WriteBbsDirectory(bbs.path(), Bbs());
  const auto original = ReadFileBytes(bbs.path() + "/MESSAGES.PB");
  {
    // The editor has to end before the commands below, since a restore is refused while zorma has
    // the file open for editing.
    TmuxSession zorma(BuiltProgram("zorma") + " " + msgedit::kLaunchWord, bbs.path());
    ASSERT_TRUE(zorma.WaitForText("Area 5"));
    zorma.SendKeys({"Down", "DC", "Enter"});  // Area 2 deleted
    ASSERT_TRUE(zorma.WaitForTextGone("Area 2 "));
    zorma.SendKey("Escape");
    EXPECT_EQ(zorma.WaitForExit(), 0);
  }
  const std::string listed = bbs.path() + "/DIFF.TXT";
  struct stat edited, kept;
  // Taken before the restore: a renamed file keeps its inode number, a copy would get another, and
  // the check further down tells the two apart by it.
  ASSERT_EQ(stat((bbs.path() + "/MESSAGES.PB").c_str(), &edited), 0);
  // yes never stops writing, so diff must give up at a size limit instead of reading to the end.
  // The limit is 32768 records of 500 bytes and 499 bytes more. A pipeline ends with the code of
  // its last command, so the 2 is zorvan's: trouble, as against 1 for a difference.
  const Finished endless = RunInShell("yes | " + Zorvan(bbs.path(), "diff messages -"));
  EXPECT_EQ(endless.code, 2);
  EXPECT_EQ(endless.err, "zorvan: cannot read -: larger than the most areas take (16384499 bytes)\n");
  const Finished restore = RunInShell(Zorvan(bbs.path(), "--verbose restore messages"));
  EXPECT_EQ(restore.code, 0);
  // The backups trade places: the one restored from moves on to MESSAGES.ZR1, and the edited file
  // takes its name as the newest.
  EXPECT_EQ(restore.err,
            "zorvan: MESSAGES.PB restored from MESSAGES.ZRV (now MESSAGES.ZR1): 1 area differs; the areas as they were are "
            "MESSAGES.ZRV\n");
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/MESSAGES.PB"), original);
  // The edited file itself is the newest backup now, no copy of it.
  ASSERT_EQ(stat((bbs.path() + "/MESSAGES.ZRV").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, edited.st_ino);
  // The newest backup is now the edited file without area 2, so the restored file shows that area
  // as added.
  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "diff messages >" + listed)).code, 1);
  const auto lines = ReadFileBytes(listed);
  EXPECT_EQ(std::string(lines.begin(), lines.end()), "added: area 2 \"Area 2\"\n");
  // Generation 1 is MESSAGES.ZR1, the backup just restored from, so nothing differs: code 0 and no
  // output.
  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "diff messages -g 1 >" + listed)).code, 0);
  EXPECT_TRUE(ReadFileBytes(listed).empty());
}

// Busy, not wrong: exit code 75, for a script to try again later. What only reads
// goes on.
TEST(CommandLineTerminal, ACommandStartedWhileZormaRunsIsRefusedAndChangesNothing) {
  ScratchDirectory bbs;
  fixtures::WriteBbsDirectory(bbs.path(), Bbs());
  WriteText(bbs.path() + "/AREAS.CSV", "position,name\n1,Renamed\n");
  WriteText(bbs.path() + "/ECHO.NA", "NEW_ECHO A new echo\n");
  TmuxSession zorma(BuiltProgram("zorma") + " " + msgedit::kLaunchWord, bbs.path());
  ASSERT_TRUE(zorma.WaitForText("Area 5"));
  // Read only once the editor is up, so that whatever its start does to the file is not blamed on
  // the commands.
  const auto before = ReadFileBytes(bbs.path() + "/MESSAGES.PB");

  // The three commands that would write MESSAGES.PB; each must leave it byte for byte as it is.
  for (const std::string& command : {"import messages " + bbs.path() + "/AREAS.CSV",
                                     "add-echoes " + bbs.path() + "/ECHO.NA --path {TAG}",
                                     std::string("restore messages")}) {
    const Finished refused = RunInShell(Zorvan(bbs.path(), command));
    EXPECT_EQ(refused.code, 75) << command;
    // rfind from position 0 tests how the message starts. The process id behind that text differs
    // from run to run, so the program's name is looked for separately.
    EXPECT_EQ(refused.err.rfind("zorvan: MESSAGES.PB is being edited by process ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find("(zorma)"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFileBytes(bbs.path() + "/MESSAGES.PB"), before) << command;
  }
  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "report messages")).code, 0);

  zorma.SendKey("Escape");
  EXPECT_EQ(zorma.WaitForExit(), 0);
  // The same import that was refused goes through once the editor has ended, which shows that
  // nothing else had stopped it.
  EXPECT_EQ(RunInShell(Zorvan(bbs.path(), "import messages " + bbs.path() + "/AREAS.CSV")).code, 0);
  EXPECT_NE(ReadFileBytes(bbs.path() + "/MESSAGES.PB"), before);
}

// Without a terminal the menu and the editors do not start, and say so by name.
TEST(CommandLineTerminal, CheckFromCronSaysOnlyWhatNeedsALook) {
  ScratchDirectory bbs;
  fixtures::BbsContents contents = fixtures::DemoBbs();
  fixtures::WriteBbsDirectory(bbs.path(), contents);
  // Messages and exit code come back as one string, so this also proves that a check without
  // findings prints nothing.
  EXPECT_EQ(RunCommand(Zorvan(bbs.path(), "check 2>&1; echo \"exit $?\"")), "exit 0\n");
  // Areas 5 and 6 of the demo are a JAM and a Squish area.
  contents.messageAreas[5].path = contents.messageAreas[4].path = "C:\\MSG\\SAME";
  fixtures::WriteBbsDirectory(bbs.path(), contents);
  EXPECT_EQ(RunCommand(Zorvan(bbs.path(), "check messages 2>&1; echo \"exit $?\"")),
            "MESSAGES.PB: error: area 6 'Pascal Programming': message base C:\\MSG\\SAME is also "
            "area 5's\n"
            "exit 1\n");
}

TEST(CommandLineTerminal, TheScreensWithoutATerminalEndWithOne) {
  ScratchDirectory bbs;
  fixtures::WriteBbsDirectory(bbs.path(), Bbs());
  for (const std::string program : {"zorvan", "zorma"}) {
    // Without the launch word zorma would refuse for that reason, before the missing terminal came
    // into it.
    const std::string word = program == "zorma" ? msgedit::kLaunchWord : "";
    // No -d is given: the scratch directory is the current one, so both programs would find the
    // BBS there. Input comes from /dev/null and output goes to RunCommand, so neither is a
    // terminal.
    const std::string said = RunCommand(BuiltProgram(program) + " " + word + " </dev/null 2>&1; echo \"exit $?\"");
    EXPECT_EQ(said, program + ": This program needs a terminal.\nexit 1\n");
  }
  // An editor that starts leaves a backup, so its absence shows that zorma ended before it touched
  // the areas.
  EXPECT_FALSE(PathExists(bbs.path() + "/MESSAGES.ZRV"));
}

}  // namespace
}  // namespace zorvan::testing
