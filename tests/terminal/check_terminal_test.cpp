// F7 on the list of a real editor: the findings of the file in a pick list, and Enter
// taking the cursor to the area of the one chosen.

#include <gtest/gtest.h>

#include <string>

#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// 40 JAM areas with paths of their own, but area 25 on area 3's echo tag and area 33
// without a path.
std::string WithFaultyBbs(const std::string& path) {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(40);
  for (std::size_t index = 0; index < bbs.messageAreas.size(); ++index) {
    bbs.messageAreas[index].msgBase = 3;
    bbs.messageAreas[index].path = "C:\\MSG\\A" + std::to_string(index + 1);
  }
  bbs.messageAreas[2].echoTag = "FIDO_CHAT";
  bbs.messageAreas[24].echoTag = "FIDO_CHAT";
  bbs.messageAreas[32].path = "";
  bbs.fileAreas = fixtures::NumberedFileAreas(2);
  fixtures::WriteBbsDirectory(path, bbs);
  return path;
}

TEST(CheckTerminal, F7ListsTheFindingsAndEnterGoesToTheArea) {
  ScratchDirectory directory;
  TmuxSession tmux{BuiltProgram("zorma") + " " + msgedit::kLaunchWord, WithFaultyBbs(directory.path())};
  ASSERT_TRUE(tmux.WaitForText("Area 4"));
  EXPECT_NE(tmux.Row(25).find("7Check"), std::string::npos);
  tmux.SendKey("F7");
  ASSERT_TRUE(tmux.WaitForText("Check of MESSAGES.PB: 2 findings"));
  EXPECT_TRUE(tmux.WaitForText("area 25 'Area 25': echo tag FIDO_CHAT is also area 3's"));
  EXPECT_TRUE(tmux.WaitForText("area 33 'Area 33': no path for its message base"));
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForTextGone("Check of MESSAGES.PB"));
  // The cursor's area is the one the form opens on.
  tmux.SendKey("Enter");
  EXPECT_TRUE(tmux.WaitForText("AREA : Area 33"));
}

}  // namespace
}  // namespace zorvan::testing
