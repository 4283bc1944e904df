/*
 * Drives the message area editor, and in one test the launcher that starts it, inside a tmux
 * window and compares row 25 of the screen with the keys that should be named there. Each test
 * sends keys, reads rows, colours or the area file back, and steps from one screen to the next, so
 * a step relies on the state the step before it left. One test takes its plan from the screen
 * itself: the entries are read from row 25 by colour, and each is then looked up and carried out.
 * The data directory must be written before the program starts in it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

// The arrows of the key lines as the terminal shows them.
const std::string kUpDown = "\xE2\x86\x91\xE2\x86\x93";
const std::string kLeftRight = "\xE2\x86\x90\xE2\x86\x92";

// The digits stand for F1 to F7, which the tests press. The text takes 79 columns, and its last
// words are what the fixture waits for. Row 25 must show it again whenever a dialog closes back to
// the list.
const std::string kListLine =
    " 1Help 2Global 3Column 4Search 5Sort 6Report 7Check ^Z Undo Enter Edit Esc Back";

// The key names' colour as the terminal shows it: PC 11, bright cyan.
constexpr int kLightCyan = 14;

// The middle dot takes two bytes in UTF-8, so the string constructor that repeats one char cannot
// build this. Dots(70) is 140 bytes long but 70 columns wide on the screen.
std::string Dots(int count) {
  std::string dots;
  for (int i = 0; i < count; ++i) dots += "\xC2\xB7";
  return dots;
}

// 30 message areas "Area 1" ... "Area 30", two message groups, two addresses.
std::string Prepared(const std::string& path) {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(30);
  bbs.fileAreas = fixtures::NumberedFileAreas(2);
  bbs.messageGroups = {"Fido", "Local"};
  // Two addresses, so that the form's AKA list has a second one, 2:280/2, to wait for.
  bbs.akas = {{2, 280, 1, 0}, {2, 280, 2, 0}};
  fixtures::WriteBbsDirectory(path, bbs);
  // Handing the path back lets the call stand as an argument of the session's initializer, so the
  // files are written before the program starts.
  return path;
}

struct KeyLineEntry {
  std::string key;
  std::string word;
};

// The entries of row 25, read by their colours: a key name in light cyan, then its
// word in light grey.
std::vector<KeyLineEntry> KeyLineEntries(const TmuxSession& tmux) {
  std::vector<KeyLineEntry> entries;
  for (const ColourRun& run : ForegroundRuns(tmux, 25)) {
    // A key name opens an entry with an empty word, and the empty word means that the next run in
    // another colour belongs to it. The runs "1" and "Help " give {"1", "Help"}. Text before the
    // first key, or after a word already found, is passed over.
    if (run.foreground == kLightCyan) {
      entries.push_back({run.text, ""});
    } else if (!entries.empty() && entries.back().word.empty()) {
      EXPECT_EQ(run.foreground, kGrey) << run.text;
      const std::size_t first = run.text.find_first_not_of(' ');
      const std::size_t last = run.text.find_last_not_of(' ');
      // A run of blanks alone leaves the word empty, and without the test substr would throw on
      // npos. For " Undo " first is 1 and last is 4, so four characters are taken.
      if (first != std::string::npos) entries.back().word = run.text.substr(first, last + 1 - first);
    }
  }
  return entries;
}

// GoogleTest builds this fixture anew for each test, so every test gets its own directory and its
// own running editor, and no edit carries over.
class KeyLineTerminalTest : public ::testing::Test {
 protected:
  // The list is up once the backup's notice is gone and the editor waits for a key.
  KeyLineTerminalTest() {
    // ASSERT macros return from the function and cannot be used in a constructor. A failure here
    // is recorded, but the test body still runs.
    EXPECT_TRUE(tmux.WaitForText("Esc Back"));
    tmux.WaitForIdle();
  }

  bool RowHas(int row, const std::string& text) const {
    return tmux.Row(row).find(text) != std::string::npos;
  }
  // Counts from the file on disk, not from the screen, so it shows what the editor has really
  // written. At 500 bytes an area, 15500 bytes make 31; the division would hide an incomplete
  // record at the end.
  std::size_t AreasInFile() const {
    return ReadFileBytes(directory.path() + "/MESSAGES.PB").size() / 500;
  }

  // Must stay declared before tmux: members are built in this order, and the session's initializer
  // uses the path. On the way out the session goes first, while the directory still exists.
  ScratchDirectory directory;
  TmuxSession tmux{BuiltProgram("zorma") + " " + msgedit::kLaunchWord, Prepared(directory.path())};
};

TEST_F(KeyLineTerminalTest, TheListNamesItsKeysOnRow25WithTheNamesInASecondColour) {
  EXPECT_EQ(tmux.Row(25), kListLine);
  const std::vector<KeyLineEntry> entries = KeyLineEntries(tmux);
  std::string keys;
  for (const KeyLineEntry& entry : entries) keys += entry.key + " ";
  EXPECT_EQ(keys, "1 2 3 4 5 6 7 ^Z Enter Esc ");
  // Column 1 is the leading blank, 3 the first letter of "Help" and 80 lies behind the 79 columns
  // of text, so the blue has to reach across the whole row.
  EXPECT_EQ(BackgroundAt(tmux, 1, 25), kBlue);
  EXPECT_EQ(BackgroundAt(tmux, 3, 25), kBlue);
  EXPECT_EQ(BackgroundAt(tmux, 80, 25), kBlue);
  EXPECT_EQ(BackgroundAt(tmux, 2, 24), 0);  // the frame above stays as it was

  tmux.SendKey("Tab");
  EXPECT_EQ(tmux.Row(25),
            " " + kUpDown + " Carry area  PgUp PgDn Carry a page  Tab/Enter Set down");
  tmux.SendKey("Tab");
  EXPECT_EQ(tmux.Row(25), kListLine);
}

TEST_F(KeyLineTerminalTest, TheSecondHelpPageAndBack) {
  // The whole screen is kept, so the comparison at the end shows that closing the help restores
  // every row and not just the key line.
  const std::vector<std::string> list = tmux.Screen();
  tmux.SendKey("F1");
  ASSERT_TRUE(RowHas(3, " HELP "));
  EXPECT_EQ(tmux.Row(25), " PgDn Keypad and Ctrl keys  Esc Close");

  tmux.SendKey("NPage");
  EXPECT_TRUE(RowHas(3, " KEYPAD AND CTRL KEYS "));
  EXPECT_TRUE(RowHas(7, "+    (Num)    Ctrl+D     COPY AREA"));
  EXPECT_TRUE(RowHas(13, "./Del(Num)    Ctrl+X     DELETE ALL SEL. AREAS"));
  EXPECT_TRUE(RowHas(20, "xterm, tmux                   keypad + - * / and Enter, NumLock off"));
  EXPECT_TRUE(RowHas(23, "THIS TERMINAL DOES NOT TELL EVERY KEYPAD KEY APART"));
  EXPECT_EQ(tmux.Row(25), " PgUp First page  Esc Close");

  tmux.SendKey("PPage");
  EXPECT_TRUE(RowHas(3, " HELP "));
  EXPECT_TRUE(RowHas(9, "+    (Num) - COPY AREA"));
  // On the first page F1 turns to the second one, as PgDn does. Escape then closes the help from
  // there without passing the first page again.
  tmux.SendKey("F1");
  EXPECT_TRUE(RowHas(3, " KEYPAD AND CTRL KEYS "));
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.Screen(), list);
}

// Each entry of the list's line: the key as a user types it, and what must follow.
struct EntryWalk {
  std::string word;
  std::function<void()> walk;
};

TEST_F(KeyLineTerminalTest, EveryKeyTheListsLineNamesDoesWhatItSays) {
  // The walks share one running editor, so each must end on the list, ready for the next. The last
  // one ends the program.
  const std::map<std::string, EntryWalk> walks = {
      {"1", {"Help", [&] {
         tmux.SendKey("F1");
         EXPECT_TRUE(RowHas(3, " HELP "));
         tmux.SendKey("Escape");
         EXPECT_FALSE(RowHas(3, " HELP "));
       }}},
      {"2", {"Global", [&] {
         tmux.SendKey("F2");
         EXPECT_TRUE(tmux.WaitForText("SELECT PARAMETER :"));
         tmux.SendKey("Escape");
         EXPECT_TRUE(tmux.WaitForTextGone("SELECT PARAMETER :"));
       }}},
      {"3", {"Column", [&] {
         tmux.SendKey("F3");
         EXPECT_TRUE(tmux.WaitForText("Don't save"));
         tmux.SendKey("Escape");
         EXPECT_TRUE(tmux.WaitForTextGone("Don't save"));
       }}},
      {"4", {"Search", [&] {
         tmux.SendKey("F4");
         EXPECT_TRUE(tmux.WaitForText("Enter Search"));
         tmux.SendKey("Escape");
         EXPECT_TRUE(tmux.WaitForTextGone("Enter Search"));
       }}},
      {"5", {"Sort", [&] {
         tmux.SendKey("F5");
         EXPECT_TRUE(tmux.WaitForText("Sorting areas by"));
         tmux.SendKey("Enter");  // by name
         // Names sort as text, which puts "Area 10" straight behind "Area 1". The blank after the
         // number keeps "Area 1 " from matching "Area 10".
         EXPECT_TRUE(RowHas(4, "Area 1 "));
         EXPECT_TRUE(RowHas(5, "Area 10 "));
       }}},
      {"6", {"Report", [&] {
         tmux.SendKey("F6");
         tmux.WaitForQuiet();
         EXPECT_FALSE(ReadFileBytes(directory.path() + "/MESSAGES.LST").empty());
       }}},
      {"7", {"Check", [&] {
         tmux.SendKey("F7");  // the numbered areas have no paths
         EXPECT_TRUE(tmux.WaitForText("Check of MESSAGES.PB"));
         tmux.SendKey("Escape");
         EXPECT_TRUE(tmux.WaitForTextGone("Check of MESSAGES.PB"));
       }}},
      {"^Z", {"Undo", [&] {
         tmux.SendKey("C-z");  // the sort above undone
         EXPECT_TRUE(tmux.WaitForText("Undone: sort by name"));
         EXPECT_TRUE(RowHas(4, "Area 1 "));
         EXPECT_TRUE(RowHas(5, "Area 2 "));
       }}},
      {"Enter", {"Edit", [&] {
         tmux.SendKey("Enter");
         EXPECT_TRUE(tmux.WaitForText("AREA : Area 1"));
         tmux.SendKey("Escape");
         EXPECT_TRUE(tmux.WaitForTextGone("AREA :"));
       }}},
      {"Esc", {"Back", [&] {
         tmux.SendKey("Escape");
         EXPECT_EQ(tmux.WaitForExit(), 0);
       }}},
  };
  const std::vector<KeyLineEntry> entries = KeyLineEntries(tmux);
  // Looking up each entry finds keys that have no walk; the equal counts find a walk whose key is
  // gone from the line.
  ASSERT_EQ(entries.size(), walks.size());
  // The order is the screen's, not the map's. The map sorts "^Z" behind "Esc", which would ask for
  // the undo after the editor had ended.
  for (const KeyLineEntry& entry : entries) {
    SCOPED_TRACE(entry.key + " " + entry.word);
    const auto walk = walks.find(entry.key);
    ASSERT_NE(walk, walks.end()) << "no walk for this entry";
    EXPECT_EQ(entry.word, walk->second.word);
    walk->second.walk();
  }
}

// The keypad commands the help page names by their Ctrl keys, and the grey keys.
TEST_F(KeyLineTerminalTest, TheCtrlKeysOfTheHelpPageDoWhatItSays) {
  // The list starts on row 4, so Area 1 is on row 4 and Area 2 on row 5.
  tmux.SendKey("C-t");  // Area 1 marked, the cursor on Area 2
  EXPECT_EQ(BackgroundAt(tmux, 10, 4), kGreen);
  EXPECT_EQ(BackgroundAt(tmux, 10, 5), kRed);
  tmux.SendKey("C-d");  // Area 2 twice, the cursor on the copy
  EXPECT_EQ(AreasInFile(), 31u);
  EXPECT_TRUE(RowHas(5, "Area 2 "));
  EXPECT_TRUE(RowHas(6, "Area 2 "));
  EXPECT_EQ(BackgroundAt(tmux, 10, 6), kRed);
  tmux.SendKey("C-n");
  EXPECT_EQ(AreasInFile(), 32u);
  // The new area has no name yet, and dots fill its name field. It went in behind the copy on row
  // 6 and pushed Area 3 down to row 8.
  EXPECT_TRUE(RowHas(7, Dots(70)));
  EXPECT_TRUE(RowHas(8, "Area 3 "));
  // Delete takes the area under the cursor, though Area 1 is still marked: the count falls from 32
  // to 31 and Area 3 moves up to row 7.
  tmux.SendKey("DC");
  EXPECT_TRUE(tmux.WaitForText("DELETE area ? Are you sure ?"));
  tmux.SendKey("Enter");
  EXPECT_EQ(AreasInFile(), 31u);
  EXPECT_TRUE(RowHas(7, "Area 3 "));
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(KeyLineTerminalTest, TheFormItsListsItsFlagBoxAndTheSaveQuestionNameTheirKeys) {
  // Row 25 follows the field: its own keys, then the form's.
  const std::string formEnds = "  " + kUpDown + " Next field  Esc End form";
  const std::string textLine = " " + kLeftRight + " Move  BkSp Del Erase" + formEnds;
  const std::string pickerLine = " Enter Open list" + formEnds;
  const std::string flagsLine = " Enter Flag box" + formEnds;
  const std::string listLine = " " + kUpDown + " Choose  Enter Take  Esc Cancel";
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("AREA : Area 1"));
  EXPECT_EQ(tmux.Row(25), textLine);

  tmux.SendKeys({"Down", "Down"});  // Message Kind
  EXPECT_EQ(tmux.Row(25), pickerLine);
  tmux.SendKey("Enter");  // its list
  EXPECT_EQ(tmux.Row(25), listLine);
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.Row(25), pickerLine);

  for (int i = 0; i < 8; ++i) tmux.SendKey("Down");  // Use AKA, behind the skipped board
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("2:280/2"));
  EXPECT_EQ(tmux.Row(25), listLine);
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.Row(25), pickerLine);

  for (int i = 0; i < 10; ++i) tmux.SendKey("Down");  // Read Flags
  EXPECT_EQ(tmux.Row(25), flagsLine);
  tmux.SendKey("Enter");
  EXPECT_EQ(tmux.Row(25), " A-Z 1-6 Set or clear the flag  Enter Done");
  // This is the one edit made in the form, as both lists were left with Escape. It is what brings
  // up the question about saving.
  tmux.SendText("a");
  tmux.SendKey("Enter");
  EXPECT_EQ(tmux.Row(25), flagsLine);

  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Changes have been made !"));
  EXPECT_EQ(tmux.Row(25), " " + kLeftRight + " Tab Choose  Enter Answer");
  tmux.SendKeys({"Right", "Enter"});  // CANCEL
  EXPECT_EQ(tmux.Row(25), kListLine);
}

TEST_F(KeyLineTerminalTest, TheGlobalEditorsMenuListsAndDialogsNameTheirKeys) {
  const std::string menuLine = " " + kUpDown + " Parameter  Enter Edit it  Tab Group  Esc Back";
  const std::string listLine = " " + kUpDown + " Choose  Enter Take  Esc Cancel";
  tmux.SendKey("F2");
  ASSERT_TRUE(tmux.WaitForText("SELECT PARAMETER :"));
  EXPECT_EQ(tmux.Row(25), menuLine);
  tmux.SendKey("Tab");  // the group list
  EXPECT_EQ(tmux.Row(25), listLine);
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.Row(25), menuLine);

  for (int i = 0; i < 4; ++i) tmux.SendKey("Down");  // READ LEVEL of the marked areas
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("READ LEVEL"));
  EXPECT_EQ(tmux.Row(25), " 0-9 Digits  BkSp Erase  Enter " + kUpDown + " Go on  Esc Cancel");
  tmux.SendText("3");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("- S T A R T -"));
  EXPECT_EQ(tmux.Row(25), " " + kLeftRight + " Tab Choose  Enter Answer");
  tmux.SendKeys({"Tab", "Enter"});  // CANCEL
  EXPECT_EQ(tmux.Row(25), menuLine);

  // Four of the five steps take back the four Downs above, and the fifth goes from the first entry
  // round to the last.
  for (int i = 0; i < 5; ++i) tmux.SendKey("Up");  // round to FLAGS: which flags first
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText(" Write Flags "));
  EXPECT_EQ(tmux.Row(25), listLine);
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.Row(25), menuLine);

  // MESSAGE KIND of group 1 from Local to Local.
  tmux.SendKeys({"Tab", "Down", "Enter", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Update MESSAGE KIND area : "));
  tmux.SendKeys({"Enter", "Enter", "Enter", "Up", "Up", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Error ! From and To are the same !"));
  EXPECT_EQ(tmux.Row(25), " Any key Back to the menu");
  tmux.SendText("x");
  EXPECT_EQ(tmux.Row(25), menuLine);
  tmux.SendKey("Escape");
  EXPECT_EQ(tmux.Row(25), kListLine);
}

// One screen reached from the list: the keys that open it, the line it must show, and the keys
// that lead back.
struct ScreenLine {
  std::vector<std::string> opening;
  std::string line;
  std::vector<std::string> closing;
};

TEST(KeyLineLauncherTest, EveryScreenOnTheWayShowsItsLine) {
  ScratchDirectory directory;
  TmuxSession tmux(BuiltProgram("zorvan"), Prepared(directory.path()));
  ASSERT_TRUE(tmux.WaitForText("M E S S A G E   A R E A S"));
  EXPECT_EQ(tmux.Row(25), " " + kUpDown + " Choose  Enter Start  Esc Quit");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Esc Back"));
  tmux.WaitForIdle();

  // The fourth and fifth entries share their first key, the fifth going one screen deeper. A
  // single Escape must still lead from there straight to the list.
  const std::vector<ScreenLine> screens = {
      {{"F5"}, " " + kUpDown + " Choose key  Enter Sort  Esc Cancel", {"Escape"}},
      {{"F4"}, " Enter Search  Esc Cancel  " + kLeftRight + " Move  BkSp Del Erase", {"Escape"}},
      {{"F3"}, " 0-9 Column  BkSp Erase  Enter Save  Esc Don't save", {"Escape"}},
      {{"KP/"}, " Enter Choose group  Esc Cancel", {"Escape"}},
      {{"KP/", "Enter"}, " " + kUpDown + " Choose  Enter Take  Esc Cancel", {"Escape"}},
      {{"BSpace"}, " " + kLeftRight + " Tab Choose  Enter Answer  Esc No", {"Escape"}},
  };
  for (const ScreenLine& screen : screens) {
    SCOPED_TRACE(screen.line);
    for (const std::string& key : screen.opening) tmux.SendKey(key);
    EXPECT_EQ(tmux.Row(25), screen.line);
    for (const std::string& key : screen.closing) tmux.SendKey(key);
    // Checked after every screen, since the next one's opening keys count on starting from the
    // list.
    EXPECT_EQ(tmux.Row(25), kListLine);
  }

  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("M E S S A G E   A R E A S"));
  EXPECT_EQ(tmux.Row(25), " " + kUpDown + " Choose  Enter Start  Esc Quit");
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("Quit program ?"));
  EXPECT_EQ(tmux.Row(25), " " + kLeftRight + " Tab Choose  Enter Answer  Esc No");
  // Enter without moving the choice first confirms quitting, and the launcher ends with 0.
  tmux.SendKey("Enter");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
}  // namespace zorvan::testing
