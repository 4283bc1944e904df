#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

struct Editor {
  std::string program;
  std::string launchWord;
  std::string areaFile;
  std::string reportFile;
  std::string nameLabel;  // begins every area's block in the report
};

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// F6 as the sysop presses it, with what the program sent to the terminal recorded:
// the progress window comes and goes too fast to be caught on the screen.
void ExpectReportByF6(const Editor& editor) {
  SCOPED_TRACE(editor.program);
  ScratchDirectory directory;
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(300);
  bbs.fileAreas = fixtures::NumberedFileAreas(300);
  bbs.akas = {{2, 280, 1, 0}};
  fixtures::WriteBbsDirectory(directory.path(), bbs);
  const std::vector<std::uint8_t> areaFile = ReadFileBytes(editor.areaFile);

  TmuxSession tmux(BuiltProgram(editor.program) + " " + editor.launchWord, directory.path());
  ASSERT_TRUE(tmux.WaitForText("Area 20"));
  tmux.SendKeys({"Down", "Down"});
  const std::vector<std::string> before = tmux.Screen();
  ASSERT_EQ(BackgroundAt(tmux, 10, 6), kRed);

  const std::string log = directory.path() + "/terminal.log";
  tmux.Tmux("pipe-pane -t main 'cat > " + log + "'");
  tmux.SendKey("F6");
  tmux.WaitForQuiet();
  tmux.Tmux("pipe-pane -t main");

  std::vector<std::uint8_t> sent = ReadFileBytes(log);
  const std::string shown(sent.begin(), sent.end());
  EXPECT_NE(shown.find("Writing ASCII-file " + editor.reportFile + ", please wait..."),
            std::string::npos);
  EXPECT_NE(shown.find("100%"), std::string::npos);
  // The screen as before but for row 25, which says what F6 did until the next key.
  std::vector<std::string> after = tmux.Screen();
  ASSERT_EQ(after.size(), 25u);
  EXPECT_EQ(after[24], " " + editor.reportFile + " written: 300 areas");
  after[24] = before[24];
  EXPECT_EQ(after, before);
  EXPECT_EQ(BackgroundAt(tmux, 10, 6), kRed) << "the cursor stays on the third area";
  EXPECT_EQ(ReadFileBytes(editor.areaFile), areaFile);
  const std::vector<std::uint8_t> report = ReadFileBytes(editor.reportFile);
  EXPECT_EQ(Occurrences(std::string(report.begin(), report.end()), editor.nameLabel), 300);

  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST(ReportTerminalTest, F6WritesTheReportInBothEditors) {
  ExpectReportByF6({"zorma", msgedit::kLaunchWord, "MESSAGES.PB", "MESSAGES.LST",
                    " Name of message area : "});
  ExpectReportByF6({"zorda", fileedit::kLaunchWord, "FILECFG.PRO", "FILECFG.LST",
                    " Name of file area  : "});
}

}  // namespace
}  // namespace zorvan::testing
