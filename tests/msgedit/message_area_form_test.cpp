/*
 * Drives the message area editor with scripted keys and checks its screens and the bytes of
 * MESSAGES.PB. Write lays out a BBS directory and keeps the file's first bytes in before; Run then
 * plays the keys, from the list of areas into the form and back, while the console keeps the
 * frames. Before(n) is the screen that the key at index n meets, counting from 0, so adding a key
 * to a script shifts the indexes after it. HudsonBoardTaken is tested without screens, against a
 * file of its own.
 */
#include "msgedit/message_area_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgedit/hudson_check.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "tests/screens/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::msgedit {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::EditorScenario;
using testing::Key;
using testing::RecordingConsole;

const engine::AreaKind& Messages() { return MessageAreaKind(); }

std::vector<std::uint8_t> AreaFile() { return testing::ReadFileBytes("MESSAGES.PB"); }

// A record is 500 bytes and index counts from 0. Nothing checks the range, so the file must hold
// the record whole.
std::vector<std::uint8_t> RecordOf(const std::vector<std::uint8_t>& file, int index) {
  const auto from = file.begin() + static_cast<long>(index) * 500;
  return {from, from + 500};
}

struct BoardCase {
  const char* name;
  int board;
  int exceptIndex;
  bool taken;
};

TEST(HudsonBoardTakenTest, AnyOtherAreaHoldingTheNumberTakesItWhateverItsBase) {
  std::vector<fixtures::MessageAreaFields> areas = fixtures::NumberedMessageAreas(5000);
  areas[1].msgBase = 0;
  areas[1].hudsonBase = 5;
  areas[2].msgBase = 1;  // Squish, a number left behind
  areas[2].hudsonBase = 7;
  areas[4321].hudsonBase = 9;  // beyond the first block of records
  fixtures::Bytes bytes = fixtures::MessageAreas(areas);
  // A partial record behind the last whole one is no area, whatever it holds.
  fixtures::Bytes partial = fixtures::MessageArea({.hudsonBase = 11});
  bytes.insert(bytes.end(), partial.begin(), partial.begin() + 100);
  testing::ScratchDirectory directory;
  // HudsonBoardTaken gets no records, only a board and an index: it reads the file itself, so the
  // file has to be there first.
  fixtures::WriteBytes("MESSAGES.PB", bytes);

  // For board 9 the index counts from the start of the file: 4321 - 2 * 2048 is 225, and a
  // comparison within the block would take area 225 for the one that holds the number and call the
  // board free.
  const BoardCase cases[] = {
      {"held by another Hudson area", 5, 0, true},
      {"held only by the area edited", 5, 1, false},
      {"held by a Squish area", 7, 0, true},
      {"held far down the file", 9, 0, true},
      // 4321 is the 226th record of the third block: its place in the file counts.
      {"held far down only by the area edited", 9, 4321, false},
      {"held far down, the edited area at the same place of the first block", 9, 4321 - 2 * 2048,
       true},
      {"held by no area", 6, 0, false},
      {"only in the partial record", 11, 0, false},
  };
  for (const BoardCase& c : cases) {
    EXPECT_EQ(HudsonBoardTaken(Messages(), c.board, c.exceptIndex), c.taken) << c.name;
  }
}

// A message BBS: area 1 Squish, area 2 a Hudson area on board 5, one address.
class MessageFormTest : public EditorScenario {
 protected:
  void Write(std::vector<fixtures::MessageAreaFields> areas) {
    fixtures::BbsContents bbs;
    bbs.messageAreas = std::move(areas);
    bbs.akas = {{2, 280, 1, 0}};
    fixtures::WriteBbsDirectory(directory.path(), bbs);
    before = AreaFile();
  }

  // True when some screen the operator saw held the text on the row.
  bool Shown(const std::string& text, int row) const {
    // Looks through all frames kept so far, so a test with several runs must clear them between
    // runs.
    for (const RecordingConsole::Frame& frame : console.frames) {
      if (frame.TextAt(1, row, 80).find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::uint8_t> before;
};

// Both areas hold board 5, but the first is Squish, where the number is only a leftover. It
// matters once that area is switched to Hudson.
std::vector<fixtures::MessageAreaFields> TwoAreas() {
  return {{.name = "Net Mail", .msgBase = 1, .hudsonBase = 5, .filler = 0xEE},
          {.name = "Local", .msgBase = 0, .hudsonBase = 5, .filler = 0xEE}};
}

TEST_F(MessageFormTest, EnterThenEscShowsTheFormAndWritesNothingAskingNothing) {
  Write(TwoAreas());
  EXPECT_EQ(Run(Messages(), {keys::kEnter, keys::kEsc, keys::kEsc}), 0);
  // Key 0 opens the form and key 1 closes it, so this is the form untouched.
  const RecordingConsole::Frame& form = Before(1);
  EXPECT_EQ(form.TextAt(2, 3, 18), "\xDA AREA : Net Mail\xC4");
  EXPECT_EQ(form.AttributeAt(4, 5), 0x5E) << "labels yellow on magenta";
  // The field with the cursor shows its free room as 0xB1; the others show blanks.
  EXPECT_EQ(form.TextAt(4, 5, 27), "Name         : Net Mail\xB1\xB1\xB1\xB1");
  EXPECT_EQ(form.TextAt(4, 10, 26), "Message Base : Squish     ");
  EXPECT_EQ(form.AttributeAt(19, 10), 0x5F) << "values white on magenta";
  EXPECT_EQ(form.TextAt(30, 10, 16), "HudsonBase : 5  ");
  EXPECT_EQ(form.TextAt(4, 17, 24), "Use AKA      : 2:280/1.0");
  EXPECT_EQ(form.TextAt(55, 18, 20), "Kill after 0    days");
  EXPECT_EQ(AreaFile(), before);
  EXPECT_FALSE(Shown("Changes have been made !", 12));
  EXPECT_EQ(testing::NameOnRow(Before(2), 0), "Net Mail") << "back in the list";
  EXPECT_EQ(toolkit::ScreenStackDepth(), 0);
}

TEST_F(MessageFormTest, SaveWritesTheEditOverTheAreaAndCarriesEveryOtherByte) {
  Write(TwoAreas());
  const KeyStroke save = keys::kEnter;  // SAVE is chosen at first
  EXPECT_EQ(Run(Messages(), {keys::kEnter, Key('!'), keys::kDown, Key('c'), keys::kEsc, save,
                             keys::kEsc}),
            0);
  EXPECT_TRUE(Shown("Changes have been made !", 12));
  // The expectation starts from the old bytes, so whatever lies behind each new text must survive;
  // clearing a field to its end would fail here.
  std::vector<std::uint8_t> expected = RecordOf(before, 0);
  const char name[] = "Net Mail!";
  const std::size_t path = MessageField("path").offset;
  // sizeof counts the terminating zero too: 9 characters and the zero, 10 bytes.
  std::copy(name, name + sizeof name, expected.begin() + MessageField("name").offset);
  expected[path] = 'C';  // upper-cased, and its zero
  expected[path + 1] = 0;
  EXPECT_EQ(RecordOf(AreaFile(), 0), expected);
  EXPECT_EQ(RecordOf(AreaFile(), 1), RecordOf(before, 1));
  EXPECT_EQ(testing::NameOnRow(Before(6), 0), "Net Mail!");
}

TEST_F(MessageFormTest, AWalkThroughFieldsTheirEditorsCannotHoldChangesNothing) {
  std::vector<fixtures::MessageAreaFields> areas = TwoAreas();
  areas[0].killDays = -1;
  areas[0].maxMsgs = 12000;
  areas[0].groups = {200, 0, 0, 0};
  areas[0].msgKind = 9;
  areas[0].aka = 3;
  areas[0].echoTag = std::string(60, 'E');
  Write(areas);
  // The fill below reaches the field's last byte and leaves no terminating zero. before is set
  // anew afterwards, since the patched file is what must stay unchanged.
  fixtures::Bytes bytes = before;
  // A name without its zero.
  std::fill(bytes.begin() + MessageField("name").offset, bytes.begin() + MessageField("name").End(),
            'N');
  fixtures::WriteBytes("MESSAGES.PB", bytes);
  before = bytes;

  // 27 steps down come back to Name, and three up go round the other way over the end of the form,
  // so fields are left in both directions. Esc then asks nothing, as nothing was changed.
  std::vector<KeyStroke> walk(27, keys::kDown);  // every field once, round to Name
  walk.insert(walk.begin(), keys::kEnter);
  walk.insert(walk.end(), {keys::kUp, keys::kUp, keys::kUp, keys::kEsc, keys::kEsc});
  EXPECT_EQ(Run(Messages(), walk), 0);

  const RecordingConsole::Frame& form = Before(1);
  EXPECT_EQ(form.TextAt(19, 7, 7), "Code 9 ");
  EXPECT_EQ(form.TextAt(19, 17, 18), "#3 not in AKA.PRO ");
  EXPECT_EQ(form.TextAt(19, 18, 36), std::string(30, 'E') + std::string(6, ' '))
      << "the tag does not cover Kill after";
  EXPECT_EQ(form.TextAt(55, 18, 20), "Kill after -1   days");
  EXPECT_EQ(form.TextAt(62, 20, 13), "Max 12000msgs") << "whole, up to the label";
  EXPECT_EQ(form.TextAt(68, 5, 4), "200 ");
  EXPECT_EQ(AreaFile(), before);
  EXPECT_FALSE(Shown("Changes have been made !", 12));
  EXPECT_EQ(console.Beeps(), 0);
}

// Stored numbers longer than their field's digits show whole where the gap beside
// the field holds them, and are edited from the digits shown.
TEST_F(MessageFormTest, StoredNumbersShowWholeAndAreEditedFromTheDigitsShown) {
  std::vector<fixtures::MessageAreaFields> areas = TwoAreas();
  areas[0].path = "C:\\MSGS\\NET";
  areas[0].replyArea = 65535;
  areas[0].killRcvdDays = 1000;
  areas[0].killDays = -32768;  // six characters in a gap of five
  Write(areas);
  // Kill rcvd is 24 fields down (no Hudson number for Squish): one Backspace there,
  // then the form ends and is saved.
  std::vector<KeyStroke> pressed(24, keys::kDown);
  pressed.insert(pressed.begin(), keys::kEnter);
  // With Enter at 0 and Down at 1 to 24, Backspace is key 25, so Before(26) shows the field right
  // after it.
  pressed.insert(pressed.end(), {keys::kBackspace, keys::kEsc, keys::kEnter, keys::kEsc});
  EXPECT_EQ(Run(Messages(), pressed), 0);

  const RecordingConsole::Frame& form = Before(1);
  EXPECT_EQ(form.TextAt(4, 20, 22), "Reply Area   : 65535  ");
  EXPECT_EQ(form.TextAt(50, 19, 25), "Kill rcvd after 1000 days");
  EXPECT_EQ(form.TextAt(55, 18, 20), "Kill after -3276days");
  EXPECT_EQ(Before(26).TextAt(50, 19, 25), "Kill rcvd after 100\xB1 days");
  const std::vector<std::uint8_t> saved = RecordOf(AreaFile(), 0);
  EXPECT_EQ(engine::ReadNumber(saved, MessageField("killRcvdDays")), 100);
  EXPECT_EQ(engine::ReadNumber(saved, MessageField("replyArea")), 65535);
  // Shown cut to -3276, yet saved as stored: a field that is not edited keeps its number and does
  // not take the digits on the screen.
  EXPECT_EQ(engine::ReadNumber(saved, MessageField("killDays")), -32768);
}

constexpr const char* kEmptyPathLine = "Path is empty: the BBS cannot open this area.";

TEST_F(MessageFormTest, AJamOrSquishAreaWithoutPathIsSavedOnlyWhenTheOperatorSaysSo) {
  // answer must lead back to the list, since one more Esc ends the run. After NO or Esc the form
  // is open again; Esc, Tab and Enter then drop the edit.
  const struct {
    const char* name;
    std::uint8_t base;
    std::string path;
    std::vector<KeyStroke> answer;  // after SAVE
    bool asked;
    bool saved;
  } cases[] = {
      {"JAM, NO at once", 3, "", {keys::kEnter, keys::kEsc, keys::kTab, keys::kEnter}, true, false},
      {"Squish, Esc", 1, "", {keys::kEsc, keys::kEsc, keys::kTab, keys::kEnter}, true, false},
      {"blanks are no path", 3, "  ", {keys::kLeft, keys::kEnter}, true, true},
      {"Fido needs no path", 2, "", {}, false, true},
      {"Hudson needs no path", 0, "", {}, false, true},
      {"a path", 3, "C:\\JAM\\NET", {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, Shown would find the question of an earlier case.
    console.frames.clear();
    std::vector<fixtures::MessageAreaFields> areas = TwoAreas();
    areas[0].msgBase = c.base;
    areas[0].hudsonBase = 0;
    areas[0].path = c.path;
    Write(areas);
    // A new name, Esc, SAVE; the answer; then out of the list.
    std::vector<KeyStroke> pressed = {keys::kEnter, Key('!'), keys::kEsc, keys::kEnter};
    pressed.insert(pressed.end(), c.answer.begin(), c.answer.end());
    pressed.push_back(keys::kEsc);
    EXPECT_EQ(Run(Messages(), pressed), 0);
    EXPECT_EQ(Shown(kEmptyPathLine, 12), c.asked);
    EXPECT_EQ(testing::NameOnRow(console.frames.back(), 0), c.saved ? "Net Mail!" : "Net Mail");
    EXPECT_EQ(AreaFile() != before, c.saved);
  }
}

TEST_F(MessageFormTest, NoToTheEmptyPathQuestionGoesBackToThePath) {
  std::vector<fixtures::MessageAreaFields> areas = TwoAreas();
  areas[0].msgBase = 3;
  areas[0].hudsonBase = 0;
  Write(areas);
  EXPECT_EQ(Run(Messages(), {keys::kEnter, Key('!'), keys::kEsc, keys::kEnter, keys::kEnter,
                             Key('j'), keys::kEsc, keys::kEnter, keys::kEsc}),
            0);
  // Key 3 chose SAVE, and this is what key 4 meets. As NO is chosen at first, Enter alone saves
  // nothing and goes back to the form.
  const RecordingConsole::Frame& asked = Before(4);
  EXPECT_EQ(asked.TextAt(19, 12, 45), kEmptyPathLine);
  EXPECT_EQ(asked.TextAt(35, 13, 13), "Save anyway ?");
  EXPECT_EQ(asked.AttributeAt(50, 15), 0x20) << "NO is chosen";
  const RecordingConsole::Frame& back = Before(5);
  EXPECT_EQ(back.TextAt(4, 5, 24), "Name         : Net Mail!") << "the edit is kept";
  EXPECT_EQ(back.cursor.row, 6) << "on the path";
  const std::vector<std::uint8_t> file = AreaFile();
  // The span only points at the bytes, so the file is kept in a variable that outlives it.
  const std::span<const std::uint8_t> saved = std::span<const std::uint8_t>(file).first(500);
  EXPECT_EQ(engine::ReadTextField(saved, MessageField("name")), "Net Mail!");
  EXPECT_EQ(engine::ReadTextField(saved, MessageField("path")), "J");
  // The second SAVE asks nothing, as the path is J by then, so the question sounds once.
  EXPECT_EQ(console.Beeps(), 1) << "the question's";
}

TEST_F(MessageFormTest, ABoardTakenByAnotherAreaIsNotSavedWhenTheFormEndsElsewhere) {
  Write(TwoAreas());
  // Message Base is field 6: the list, Up to Hudson, Enter; then Esc on the field.
  std::vector<KeyStroke> pressed(5, keys::kDown);
  // Enter is key 0 and the five Downs are keys 1 to 5, so the notice is up at key 10, the form at
  // 11, the warning at 12 and the SAVE question at 13.
  pressed.insert(pressed.begin(), keys::kEnter);
  pressed.insert(pressed.end(), {keys::kEnter, keys::kUp, keys::kEnter, keys::kEsc,
                           keys::kEnter,    // closes the notice
                           keys::kEsc,      // in HudsonBase, now 0
                           keys::kEnter,    // closes the warning
                           keys::kEnter,    // SAVE
                           keys::kEsc});
  EXPECT_EQ(Run(Messages(), pressed), 0);
  // Net Mail brings its leftover 5 along when it becomes a Hudson area, and Local has that board.
  const RecordingConsole::Frame& notice = Before(10);
  EXPECT_NE(notice.TextAt(15, 13, 51).find("Hudson Base 5 is already in use !"),
            std::string::npos);
  // The refused number is replaced by 0, so the board of the other area cannot be saved by ending
  // the form right away.
  EXPECT_EQ(Before(11).TextAt(43, 10, 3), "0\xB1\xB1") << "the form is back on HudsonBase";
  EXPECT_NE(Before(12).TextAt(15, 13, 51).find("WARNING : No Hudson Base number defined !"),
            std::string::npos);
  EXPECT_NE(Before(13).TextAt(29, 12, 24).find("Changes have been made !"), std::string::npos);
  const std::vector<std::uint8_t> saved = RecordOf(AreaFile(), 0);
  // The warning does not stop the save: the area is Hudson with number 0 afterwards.
  EXPECT_EQ(engine::ReadNumber(saved, MessageField("msgBase")), 0);
  EXPECT_EQ(engine::ReadNumber(saved, MessageField("hudsonBase")), 0);
  // One for the notice and one for the warning.
  EXPECT_EQ(console.Beeps(), 2);
}

}  // namespace
}  // namespace zorvan::msgedit
