/*
 * Drives zorma in a tmux session on forty message areas and checks how it finds an area by name:
 * by typing in the list, from a chosen start column, and by a search for text inside names. The
 * fixture writes the directory, starts the editor there and waits for the list; each test then
 * sends keys, waits for text to come or go, and reads rows, cursor and settings file. An area that
 * is found is expected on screen row 4, with the areas that follow it in the file below.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// Writes the BBS into the directory before the editor is started there.
std::string WithBbs(const std::string& path, const fixtures::BbsContents& bbs) {
  fixtures::WriteBbsDirectory(path, bbs);
  return path;
}

// 40 message areas "Area n", some renamed for the searches.
fixtures::BbsContents SearchBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(40);
  // The index counts from 0 and the areas from 1: index 12 replaces "Area 13", which is why "Area
  // 14" is expected right below Bluewave.
  auto name = [&](int index, const char* text) {
    bbs.messageAreas[static_cast<std::size_t>(index)].name = text;
  };
  name(5, "NetMail");
  name(12, "Bluewave");
  name(20, "Net Mail");
  name(22, "FidoMail");
  name(30, "Pvt echo conference");
  name(33, "Blue sky");
  bbs.fileAreas = fixtures::NumberedFileAreas(3);
  return bbs;
}

class SearchTerminalTest : public ::testing::Test {
 protected:
  // EXPECT, because gtest's ASSERT macros return from the function and do not compile in a
  // constructor.
  SearchTerminalTest() { EXPECT_TRUE(tmux.WaitForText("Area 4")); }

  // The name part of the list line on a screen row (the list line's number and the
  // frame before it are ASCII and dots, so the name starts after the first blank
  // that follows the number).
  std::string NameOnRow(int row) const {
    // The name is cut at the last frame bar of the row and keeps the blanks before it, so callers
    // compare only its first bytes.
    const std::string line = tmux.Row(row);
    const std::size_t number = line.find_first_of("0123456789");
    const std::size_t name = line.find(' ', number) + 1;
    return line.substr(name, line.rfind("\xE2\x94\x82") - name);
  }

  std::vector<std::uint8_t> SettingsFile() const {
    return ReadFileBytes(directory.path() + "/MZORVAN.CFG");
  }

  // Must stay declared before tmux: members are initialised in this order, and tmux's initialiser
  // needs the path. On destruction the session goes first, then its directory.
  ScratchDirectory directory;
  TmuxSession tmux{BuiltProgram("zorma") + " " + msgedit::kLaunchWord,
                   WithBbs(directory.path(), SearchBbs())};
};

TEST_F(SearchTerminalTest, TypingAPrefixJumpsAndAnUnmatchedLetterChangesNothing) {
  EXPECT_FALSE(tmux.CursorShown());
  tmux.SendText("bl");
  ASSERT_TRUE(tmux.WaitForText("Bluewave"));
  EXPECT_EQ(NameOnRow(4).substr(0, 8), "Bluewave");
  EXPECT_EQ(NameOnRow(5).substr(0, 7), "Area 14");
  EXPECT_TRUE(tmux.CursorShown());
  // Names begin in screen column 9, so the cursor stands at start column + letters typed + 7: here
  // 1 + 2 + 7 = 10.
  EXPECT_EQ(tmux.CursorColumn(), 10) << "on the l of Bluewave";
  EXPECT_EQ(tmux.CursorRow(), 4);

  const auto screen = tmux.ScreenWithColours();
  tmux.SendText("x");
  EXPECT_EQ(tmux.ScreenWithColours(), screen);
  EXPECT_EQ(tmux.CursorColumn(), 10);
  EXPECT_TRUE(tmux.CursorShown());

  // The x was not kept: "blue s" goes on from "bl".
  tmux.SendText("ue s");
  ASSERT_TRUE(tmux.WaitForText("Blue sky"));
  EXPECT_EQ(NameOnRow(4).substr(0, 8), "Blue sky");
  EXPECT_EQ(tmux.CursorColumn(), 1 + 6 + 7);

  tmux.SendKey("Down");
  EXPECT_FALSE(tmux.CursorShown()) << "any other key ends the autosearch";
}

TEST_F(SearchTerminalTest, AutosearchColumnFiveFindsNetMailWithABlank) {
  tmux.SendKey("F3");
  ASSERT_TRUE(tmux.WaitForText("Column to start autosearch :"));
  // BSpace takes out the 1 already in the field, so that 5 replaces it.
  tmux.SendKeys({"BSpace", "5", "Enter"});
  ASSERT_TRUE(tmux.WaitForTextGone("Column to start autosearch :"));
  EXPECT_EQ(SettingsFile(), fixtures::SettingsRecord(5));

  // NetMail comes first in the file, but from its fifth character it reads "ail", so it must be
  // passed over. "Net Mail" (index 20) and "FidoMail" (index 22) both have "Mail" there, two rows
  // apart.
  tmux.SendText("mail");
  ASSERT_TRUE(tmux.WaitForText("FidoMail"));
  EXPECT_EQ(NameOnRow(4).substr(0, 8), "Net Mail");
  EXPECT_EQ(NameOnRow(6).substr(0, 8), "FidoMail");
  EXPECT_EQ(tmux.Screen()[4 - 1].find("NetMail"), std::string::npos);
  EXPECT_EQ(tmux.CursorColumn(), 5 + 4 + 7);
  EXPECT_EQ(tmux.CursorRow(), 4);
}

TEST_F(SearchTerminalTest, EscInTheColumnDialogLeavesTheFileAndZeroStoresOne) {
  tmux.SendKey("F3");
  ASSERT_TRUE(tmux.WaitForText("Column to start autosearch :"));
  tmux.SendKeys({"BSpace", "9", "Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Column to start autosearch :"));
  EXPECT_EQ(SettingsFile(), fixtures::SettingsRecord(1));

  tmux.SendKeys({"F3", "BSpace", "0", "Enter"});
  ASSERT_TRUE(tmux.WaitForTextGone("Column to start autosearch :"));
  EXPECT_EQ(SettingsFile(), fixtures::SettingsRecord(1));
  // The record held 1 before the zero was entered too, so the file alone does not show which
  // column the running editor uses; the jump does.
  tmux.SendText("p");
  EXPECT_TRUE(tmux.WaitForText("Pvt echo")) << "column 1 again";
}

TEST_F(SearchTerminalTest, SearchFindsEchoInsideAName) {
  tmux.SendKey("F4");
  ASSERT_TRUE(tmux.WaitForText("Enter search criteria :"));
  tmux.SendText("echo");
  // The field shows capitals while the name has "echo" in small letters, so the match has to
  // ignore case.
  EXPECT_NE(tmux.Row(12).find("ECHO"), std::string::npos) << "typed in capitals";
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("Enter search criteria :"));
  EXPECT_EQ(NameOnRow(4).substr(0, 19), "Pvt echo conference");
  EXPECT_EQ(NameOnRow(5).substr(0, 7), "Area 32");
  EXPECT_EQ(tmux.Screen()[2 - 1], "") << "the notice is gone";
  EXPECT_FALSE(tmux.CursorShown());
}

}  // namespace
}  // namespace zorvan::testing
