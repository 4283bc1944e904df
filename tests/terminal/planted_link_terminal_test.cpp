// The BBS's own user (who owns the directory), or a member of its group, puts a link
// to a file only root may read in place of the area file, and bytes of its choosing in
// the backup: root's editor and root's commands follow no such link, read nothing
// through it and write nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "msgedit/message_area_kind.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shared_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& name, const std::string& text) {
  fixtures::WriteBytes(name, fixtures::Bytes(text.begin(), text.end()));
}

TEST(PlantedLinkTerminal, NoProgramFollowsALinkTheBbsUserPutInPlaceOfTheAreaFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as root and as a member of the group";
  ScratchDirectory bbs;
  fixtures::BbsContents contents;
  contents.messageAreas = fixtures::NumberedMessageAreas(2);
  fixtures::WriteBbsDirectory(bbs.path(), contents);
  WriteText(bbs.path() + "/AREAS.CSV", "position,name\n1,Renamed\n");
  WriteText(bbs.path() + "/ECHO.NA", "NEW_ECHO A new echo\n");
  ScratchDirectory root;
  fs::create_directory(root.path() + "/private");
  chmod((root.path() + "/private").c_str(), 0700);
  const std::string secret = root.path() + "/private/SECRET";
  const auto secretBytes = fixtures::MessageAreas(fixtures::NumberedMessageAreas(3));
  fixtures::WriteBytes(secret, secretBytes);
  chmod(secret.c_str(), 0600);
  // The directory is the BBS user's; it moves the area file away and plants a backup.
  const auto planted = fixtures::MessageAreas(fixtures::NumberedMessageAreas(1));
  ASSERT_EQ(chown(bbs.path().c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(RunAsOtherUser([&] {
              const std::string area = bbs.path() + "/MESSAGES.PB";
              fixtures::WriteBytes(bbs.path() + "/MESSAGES.ZRV", planted);
              return rename(area.c_str(), (area + ".OLD").c_str()) == 0 &&
                             symlink(secret.c_str(), area.c_str()) == 0
                         ? 0
                         : 1;
            }),
            0);
  const std::string refusal =
      "cannot follow link MESSAGES.PB: owned by UID " + std::to_string(kOtherUser) +
      ", points to a file of UID 0\n";

  ProgramOnTerminal zorma(BuiltProgram("zorma") + " " + msgedit::kLaunchWord, bbs.path());
  EXPECT_EQ(zorma.ExitCode(), 1);
  EXPECT_EQ(zorma.StandardError(), "zorma: " + refusal);
  zorma.ExpectTerminalRestored();

  const std::string zorvan = BuiltProgram("zorvan") + " -d " + bbs.path() + " ";
  for (const std::string& command :
       {std::string("report messages"), std::string("export messages"),
        std::string("restore messages"), std::string("diff messages"),
        "import messages " + bbs.path() + "/AREAS.CSV",
        "add-echoes " + bbs.path() + "/ECHO.NA --path {TAG}"}) {
    SCOPED_TRACE(command);
    ProgramOnTerminal run(zorvan + command + " >out", "");
    EXPECT_EQ(run.ExitCode(), command == "diff messages" ? 2 : 1);
    EXPECT_EQ(run.StandardError(), "zorvan: " + refusal);
    EXPECT_EQ(FileText(run.directory() + "/out"), "");
  }
  EXPECT_EQ(ReadFileBytes(secret), secretBytes);
  EXPECT_EQ(ReadFileBytes(bbs.path() + "/MESSAGES.ZRV"), planted);
  for (const char* made : {"MESSAGES.LST", "MESSAGES.ZRV1", "MESSAGES.ZLK"}) {
    EXPECT_FALSE(PathExists(bbs.path() + "/" + made)) << made;
  }
  EXPECT_FALSE(AnyScratchFileLeft(bbs.path()));
}

}  // namespace
}  // namespace zorvan::testing
