// The area forms on a real terminal, started through the launcher as the sysop does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileedit/file_area_record.h"
#include "msgedit/message_area_record.h"
#include "toolkit/field_editors.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kFiller = 0xEE;  // behind the terminators, keptByte, keptTail
// A text field being edited is padded with it, so a value followed by kFill shows both where the
// value ends and that the cursor is in that field.
const std::string kFill = "\xE2\x96\x92";  // 0xB1 as the terminal shows it

// Message areas: a Squish area, two Hudson boards, a Squish area that still holds a
// board number, and the board that number clashes with. Ten addresses.
fixtures::BbsContents FormsBbs() {
  fixtures::BbsContents bbs;
  // Tests address these areas by index, so their order matters. Net Mail has no path, which its
  // save asks about, and board 5 of Local Chat is the one Free Board runs into.
  bbs.messageAreas = {
      {.name = "Net Mail", .msgBase = 1, .filler = kFiller},
      {.name = "Local Chat", .msgBase = 0, .hudsonBase = 5, .filler = kFiller},
      {.name = "Free Board", .msgBase = 0, .hudsonBase = 9, .filler = kFiller},
      {.name = "Old Squish", .msgBase = 1, .hudsonBase = 7, .path = "C:\\SQUISH\\OLD",
       .killRcvdDays = 1000, .replyArea = 65535, .filler = kFiller},
      {.name = "Seven", .msgBase = 0, .hudsonBase = 7, .filler = kFiller},
  };
  // 2:280/1.0 to 2:280/10.0, more than the four rows of the pick list, so it has to scroll.
  for (std::uint16_t node = 1; node <= 10; ++node) bbs.akas.push_back({2, 280, node, 0});
  bbs.fileAreas = {
      {.name = "Uploads", .listingFile = "C:\\OLD.LST", .fileLocation = "C:\\FILES",
       .filler = kFiller},
      {.name = "CD Rom", .copyLocal = 2, .filler = kFiller},
  };
  return bbs;
}

// Writes the BBS into the directory before the launcher is started there.
std::string WithBbs(const std::string& path) {
  fixtures::WriteBbsDirectory(path, FormsBbs());
  return path;
}

// gtest builds a new fixture object for each test, so each one writes its BBS afresh and starts
// its own launcher. The helpers return void because ASSERT_ macros need that; a failed one leaves
// the helper, not the test that called it.
class FormsTerminalTest : public ::testing::Test {
 protected:
  // The launcher's menu, then the message or the file areas.
  void StartEditor(bool fileAreas) {
    ASSERT_TRUE(tmux.WaitForText("M E S S A G E   A R E A S"));
    if (fileAreas) tmux.SendKey("Down");
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForText(fileAreas ? "CD Rom" : "Seven"));
    tmux.WaitForIdle();
  }

  // Moves the list cursor down to an area and opens its form.
  void OpenForm(int index, const std::string& name) {
    // Counts from where the list cursor stands, not from the top, so the index is the area's own
    // only while the cursor is on the first area.
    for (int i = 0; i < index; ++i) tmux.SendKey("Down");
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForText("AREA : " + name));
  }

  void Press(int times, const std::string& key) {
    for (int i = 0; i < times; ++i) tmux.SendKey(key);
  }

  // Esc ends the form; the save question, answered SAVE (Enter) or CANCEL.
  void EndFormAnswering(bool save) {
    tmux.SendKey("Escape");
    ASSERT_TRUE(tmux.WaitForText("Changes have been made !"));
    if (!save) tmux.SendKey("Right");
    tmux.SendKey("Enter");
    ASSERT_TRUE(tmux.WaitForTextGone("Changes have been made !"));
  }

  // Esc ends the form and no question comes.
  void EndFormUnchanged() {
    tmux.SendKey("Escape");
    ASSERT_TRUE(tmux.WaitForTextGone("AREA :"));
    // Checked after the form has gone; the wait has to run out for this to pass.
    EXPECT_FALSE(tmux.WaitForText("Changes have been made !", 300));
  }

  // Reads the file from disk on each call, so it shows what was saved and not what the form holds.
  // Records have a fixed size: MessageRecord(3) is bytes 1500 to 1999, FileRecord(1) bytes 266 to
  // 531. The file must hold the record asked for.
  Bytes Record(const char* file, std::size_t size, int index) const {
    const Bytes bytes = ReadFileBytes(directory.path() + "/" + file);
    const auto from = bytes.begin() + static_cast<long>(size) * index;
    return {from, from + static_cast<long>(size)};
  }
  Bytes MessageRecord(int index) const { return Record("MESSAGES.PB", 500, index); }
  Bytes FileRecord(int index) const { return Record("FILECFG.PRO", 266, index); }

  // The record as the fixture wrote it.
  static Bytes Written(int index) {
    return fixtures::MessageArea(FormsBbs().messageAreas[static_cast<std::size_t>(index)], index);
  }

  // Must stay ahead of tmux: members are initialised in declaration order, and the session's
  // initialiser uses the path. The session is also destroyed first.
  ScratchDirectory directory;
  TmuxSession tmux{BuiltProgram("zorvan"), WithBbs(directory.path())};
};

// Three rounds on the first area: opened and left, edited and saved, edited and cancelled. The
// list cursor stays on it in between, which is why OpenForm gets 0 both times.
TEST_F(FormsTerminalTest, EditsSavedWholeCancelledNotAndEnterEscWritesNothing) {
  StartEditor(false);
  const Bytes original = MessageRecord(0);
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("AREA : Net Mail"));
  EndFormUnchanged();
  EXPECT_EQ(MessageRecord(0), original);

  OpenForm(0, "Net Mail");
  tmux.SendText("!");
  tmux.SendKey("Down");
  tmux.SendText("c:\\msg");
  EXPECT_NE(tmux.Row(6).find("Path         : C:\\MSG" + kFill), std::string::npos);
  tmux.SendKeys({"Down", "Enter", "Down", "Down", "Enter"});
  // The pick stays on Message Kind: its value highlighted, the list closed.
  EXPECT_NE(tmux.Row(7).find("Message Kind : Echomail"), std::string::npos);
  EXPECT_EQ(tmux.Row(9).find("Netmail"), std::string::npos);
  EndFormAnswering(true);
  EXPECT_NE(tmux.Row(4).find("1 Net Mail!"), std::string::npos);

  // Starts from the bytes on disk before the edit, so the comparison also covers the fields that
  // were not touched.
  Bytes expected = original;
  const std::string name = "Net Mail!";
  // The + 1 takes the terminating zero along: ten bytes for Net Mail!, the tenth of which was
  // filler behind the shorter name. The bytes after it have to keep their filler.
  std::copy(name.c_str(), name.c_str() + name.size() + 1,
            expected.begin() + msgedit::MessageField("name").offset);
  const std::string path = "C:\\MSG";
  std::copy(path.c_str(), path.c_str() + path.size() + 1,
            expected.begin() + msgedit::MessageField("path").offset);
  engine::WriteNumber(expected, msgedit::MessageField("msgKind"), 2);
  EXPECT_EQ(MessageRecord(0), expected) << "the edit and every other byte as before";

  OpenForm(0, "Net Mail!");
  tmux.SendText("?");
  EndFormAnswering(false);
  EXPECT_EQ(MessageRecord(0), expected);
  EXPECT_NE(tmux.Row(4).find("1 Net Mail! "), std::string::npos);
}

TEST_F(FormsTerminalTest, NameOptionsSquishWalkAndFlagLetters) {
  StartEditor(false);
  OpenForm(0, "Net Mail");
  Press(4, "Down");
  tmux.SendKeys({"Enter", "Down", "Enter"});
  EXPECT_NE(tmux.Row(9).find("Name Options : Free Alias"), std::string::npos);
  // A Squish area has no Hudson number: Message Base, then Read Level.
  tmux.SendKeys({"Down", "Down"});
  EXPECT_NE(tmux.Row(12).find("Read Level   : 0" + kFill), std::string::npos);
  EXPECT_EQ(tmux.Row(10).find(kFill), std::string::npos) << "HudsonBase was skipped";
  // Going up skips HudsonBase as well. The 15 Downs that follow are counted from Message Base.
  tmux.SendKey("Up");
  EXPECT_NE(tmux.Row(10).find("Message Base : Squish"), std::string::npos);
  Press(15, "Down");  // Read Level, then on to Read Flags
  tmux.SendKey("Enter");
  // Each key toggles its flag: the first a sets A and the second clears it again, which leaves Z,
  // 1 and 6.
  tmux.SendText("az1a6");
  tmux.SendKey("Enter");
  EXPECT_NE(tmux.Row(12).find("Read Flags : " + platform::FlagRow(fixtures::Flags("Z16"))),
            std::string::npos);
  // A Squish area without a path: SAVE asks, NO (chosen) goes back to the path.
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Changes have been made !"));
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Path is empty: the BBS cannot open this area."));
  EXPECT_NE(tmux.Row(13).find("Save anyway ?"), std::string::npos);
  EXPECT_EQ(MessageRecord(0), Written(0)) << "nothing saved yet";
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("Path is empty"));
  // No arrow key is sent first: NO has put the cursor in the path field.
  tmux.SendText("c:\\net");
  EXPECT_TRUE(tmux.WaitForText("Path         : C:\\NET" + kFill));
  EndFormAnswering(true);
  EXPECT_FALSE(tmux.WaitForText("Path is empty", 300));

  const Bytes saved = MessageRecord(0);
  // The bytes as the file holds them, not as the table says.
  EXPECT_EQ(saved[169], 1) << "Name Options";
  EXPECT_EQ(saved[387], kFiller) << "the kept byte";
  EXPECT_EQ(engine::ReadNumber(saved, msgedit::MessageField("readFlags")), fixtures::Flags("Z16"));
  EXPECT_EQ(engine::ReadTextField(saved, msgedit::MessageField("path")), "C:\\NET");
}

TEST_F(FormsTerminalTest, StoredNumbersShowWholeAndOneBackspaceTakesOneDigit) {
  StartEditor(false);
  OpenForm(3, "Old Squish");
  EXPECT_NE(tmux.Row(20).find("Reply Area   : 65535 "), std::string::npos);
  EXPECT_NE(tmux.Row(19).find("Kill rcvd after 1000 days"), std::string::npos);
  Press(24, "Down");  // Kill rcvd, past the skipped HudsonBase
  tmux.SendKey("BSpace");
  EXPECT_TRUE(tmux.WaitForText("Kill rcvd after 100" + kFill + " days"));
  // Seven holds board 7 too, yet no notice comes before the save question, because this area is on
  // Squish.
  EndFormAnswering(true);
  EXPECT_EQ(engine::ReadNumber(MessageRecord(3), msgedit::MessageField("killRcvdDays")), 100);
  EXPECT_EQ(engine::ReadNumber(MessageRecord(3), msgedit::MessageField("replyArea")), 65535);
}

// A clash puts 0 in the field, and 0 itself brings only a warning, so the area ends up without a
// board instead of with its old 9. The field is left once with Enter and once with Down, and the
// notice closed once with Enter and once with Escape.
TEST_F(FormsTerminalTest, ABoardAnotherAreaHoldsComesBackAsZero) {
  StartEditor(false);
  OpenForm(2, "Free Board");
  Press(6, "Down");  // HudsonBase of a Hudson area
  tmux.SendKey("BSpace");
  tmux.SendText("5");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Hudson Base 5 is already in use !"));
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("is already in use"));
  EXPECT_NE(tmux.Row(10).find("HudsonBase : 0" + kFill), std::string::npos);
  tmux.SendText("7");  // held by a Squish area and by a Hudson one
  tmux.SendKey("Down");
  ASSERT_TRUE(tmux.WaitForText("Hudson Base 7 is already in use !"));
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("is already in use"));
  tmux.SendKey("Down");
  ASSERT_TRUE(tmux.WaitForText("WARNING : No Hudson Base number defined !"));
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForTextGone("WARNING"));
  EXPECT_NE(tmux.Row(12).find("Read Level   : 0" + kFill), std::string::npos);
  EndFormAnswering(true);
  EXPECT_EQ(engine::ReadNumber(MessageRecord(2), msgedit::MessageField("hudsonBase")), 0);
}

// Board 7 raises nothing while the area is on Squish. Turned into a Hudson area it clashes with
// Seven, and Escape has to report that before the save question.
TEST_F(FormsTerminalTest, HudsonPickedOverAClashingBoardBringsTheNoticeNotTheQuestion) {
  StartEditor(false);
  OpenForm(3, "Old Squish");
  Press(5, "Down");
  tmux.SendKeys({"Enter", "Up", "Enter"});
  EXPECT_NE(tmux.Row(10).find("Message Base : Hudson"), std::string::npos);
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Hudson Base 7 is already in use !"));
  EXPECT_EQ(tmux.Screen()[11].find("Changes have been made"), std::string::npos);
  tmux.SendKey("Enter");
  EXPECT_NE(tmux.Row(10).find("HudsonBase : 0" + kFill), std::string::npos) << "back on the field";
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("WARNING : No Hudson Base number defined !"));
  // Closes the warning; EndFormAnswering then sends a further Escape and waits for the save
  // question.
  tmux.SendKey("Enter");
  EndFormAnswering(false);
  EXPECT_EQ(MessageRecord(3), Written(3));
}

TEST_F(FormsTerminalTest, TheAkaListScrollsAtFourRowsAndEscInItKeepsTheAddress) {
  StartEditor(false);
  OpenForm(0, "Net Mail");
  Press(10, "Down");  // Use AKA, past the skipped HudsonBase
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("2:280/4.0"));
  // From address 1 to address 6, two past the four visible rows.
  Press(5, "Down");
  for (int row = 19; row <= 22; ++row) {
    // Row 19 shows node 3 and row 22 node 6, the list having scrolled by two.
    EXPECT_NE(tmux.Row(row).find(" 2:280/" + std::to_string(row - 16) + ".0 "), std::string::npos)
        << row;
  }
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForTextGone("2:280/6.0"));
  EXPECT_NE(tmux.Row(17).find("Use AKA      : 2:280/1.0"), std::string::npos);
  EXPECT_NE(tmux.Row(3).find("AREA : Net Mail"), std::string::npos) << "the form stays open";
  EndFormUnchanged();
  EXPECT_EQ(MessageRecord(0), Written(0));
}

TEST_F(FormsTerminalTest, FileFormProposalYesNoFieldsAndDateFormat) {
  StartEditor(true);
  // A stored copyLocal of 2 walked through with Down stays 2 and asks nothing.
  const Bytes cdRom = FileRecord(1);
  OpenForm(1, "CD Rom");
  // Six Downs end one field past Copy Local, on In TOPFILES, so the cursor has entered Copy Local
  // and left it again.
  Press(6, "Down");
  EXPECT_NE(tmux.Row(13).find("Copy Local   : Yes"), std::string::npos);
  EndFormUnchanged();
  EXPECT_EQ(FileRecord(1), cdRom);

  // The cursor is still on the second area, and OpenForm counts from there.
  tmux.SendKey("Up");
  OpenForm(0, "Uploads");
  tmux.SendKey("Down");
  // Added behind the stored C:\FILES. Leaving the field then proposes a listing file in the new
  // location, in place of C:\OLD.LST.
  tmux.SendText("\\upload");
  tmux.SendKey("Down");
  EXPECT_NE(tmux.Row(8).find("Listing File : C:\\FILES\\UPLOAD\\FILES.BBS" + kFill),
            std::string::npos);
  tmux.SendKey("Up");
  // With the location now ending in a backslash, the proposal must not get a second one.
  tmux.SendText("\\");
  tmux.SendKey("Down");
  EXPECT_NE(tmux.Row(8).find("Listing File : C:\\FILES\\UPLOAD\\FILES.BBS" + kFill),
            std::string::npos);
  Press(4, "Down");  // In TOPFILES
  // The record holds the opposite sense, so this No is saved as notInTopFiles 1.
  tmux.SendKey("Left");
  EXPECT_NE(tmux.Row(14).find("In TOPFILES  : No"), std::string::npos);
  Press(9, "Down");  // FILES.BBS Format
  EXPECT_NE(tmux.Row(16).find("FILES.BBS Format : MM\\DD\\YY"), std::string::npos);
  // The third Right stays on the last format, number 2. The Left below then gives the 1 that is
  // checked in the saved record.
  tmux.SendKeys({"Right", "Right", "Right"});
  EXPECT_NE(tmux.Row(16).find("FILES.BBS Format : DD\\MM\\YY"), std::string::npos);
  tmux.SendKey("Left");
  EndFormAnswering(true);

  const Bytes saved = FileRecord(0);
  EXPECT_EQ(engine::ReadTextField(saved, fileedit::FileField("fileLocation")),
            "C:\\FILES\\UPLOAD\\");
  EXPECT_EQ(engine::ReadTextField(saved, fileedit::FileField("listingFile")),
            "C:\\FILES\\UPLOAD\\FILES.BBS");
  EXPECT_EQ(engine::ReadNumber(saved, fileedit::FileField("notInTopFiles")), 1);
  EXPECT_EQ(engine::ReadNumber(saved, fileedit::FileField("dateFormat")), 1);
  EXPECT_EQ(saved[fileedit::FileField("keptByte").offset], kFiller);
  EXPECT_EQ(saved.back(), kFiller) << "the kept tail";
}

}  // namespace
}  // namespace zorvan::testing
