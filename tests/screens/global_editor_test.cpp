/*
 * Plays key scripts through the global editor, which sets one field in many areas at once, and
 * compares the area file that is left byte for byte. A table case supplies a starting file, the
 * keys to type and the areas that must change, and runs once with a group chosen and once on
 * marked areas. The dialog tests reuse those cases and also look at the screen shown before a
 * given key. The last tests skip the dialogs: they call the apply pass on an opened editor, or the
 * target and bar functions on plain records.
 */
#include "screens/global_editor.h"
#include "screens/global_parameters.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "model/area_file.h"
#include "screens/browser.h"
#include "model/global_apply.h"
#include "fileedit/file_area_kind.h"
#include "fileedit/file_area_record.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "platform/memory_console.h"
#include "platform/replacement_file.h"
#include "tests/screens/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::Key;
using Keys = std::vector<KeyStroke>;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

// Strings the parts together in order, so a script reads as a row of steps. An empty part adds
// nothing, which lets a step of zero key presses stand in the row.
Keys Joined(std::initializer_list<Keys> parts) {
  Keys joined;
  for (const Keys& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// The count must not be negative: the cast to an unsigned size would turn -1 into a huge length.
// Zero gives an empty script.
Keys Repeated(KeyStroke key, int count) { return Keys(static_cast<std::size_t>(count), key); }

// What the sysop types into each kind of field.
Keys Number(int value) {
  // Without the Backspace the digits would follow the 0 already in the editor. Number(20) is
  // Backspace, 2, 0, Enter.
  Keys typed{keys::kBackspace};  // the editor starts from 0
  for (char digit : std::to_string(value)) typed.push_back(Key(digit));
  typed.push_back(keys::kEnter);
  return typed;
}
// Types into an editor that is already open, so no Enter comes first; the Enter at the end accepts
// the text.
Keys Text(const std::string& text) {
  Keys typed;
  for (char ch : text) typed.push_back(Key(ch));
  typed.push_back(keys::kEnter);
  return typed;
}
// A value picker or the AKA picker: its list opens on the start, moves to the code.
Keys Pick(int start, int code) {
  // One arrow key moves one row, so codes must follow the order of the list. Pick(2, 0) is Enter,
  // Up, Up, Enter, and Pick(1, 1) only opens the list and accepts. A wrong start would end on a
  // wrong code, so it has to be the row on which the dialog opens the list.
  return Joined({{keys::kEnter},
                 Repeated(code > start ? keys::kDown : keys::kUp, std::abs(code - start)),
                 {keys::kEnter}});
}
// Enter opens the flag editor first; the letters are then typed as text, whose own Enter closes
// it.
Keys Flags(const std::string& letters) { return Joined({{keys::kEnter}, Text(letters)}); }
// The arrow is pressed the given number of times to reach a choice, and Enter takes it.
Keys Arrow(KeyStroke arrow, int times = 1) { return Joined({Repeated(arrow, times), {keys::kEnter}}); }

// The table's fixture: four areas, the first marked with Group #1 = 7, the second
// and third with Group #1 = 3, the last with Group #2 = 3 only. The second and the
// last hold the case's From, the others another value. Filler bytes behind the
// texts and in the kept bytes show that a change leaves them.
constexpr int kGroup = 3;
// Group #1 of the four areas in order. The 7 keeps the first area out of the group, so it can
// change only through its mark.
constexpr std::uint8_t kGroupOnes[] = {7, kGroup, kGroup, 0};

// One menu item with its values, its keys and the areas it must change. The member picks one
// element of a field holding several, such as 1 for Group #2, and is 0 elsewhere. A parameter
// without a From leaves that value empty. The groupTargets hold for group mode only; in
// marked-areas mode the first area alone changes.
struct ParameterCase {
  std::string_view menuText;
  const FieldSpec* field;
  int member;
  GlobalValue from, other, to;
  Keys groupKeys;   // typed into the dialog in group mode, up to START
  Keys markedKeys;  // the same in marked-areas mode
  std::vector<int> groupTargets;
};

// Used both for the starting file and for the expected one, so the two differ in nothing but the
// value. The member counts for numbers only; a text field is written whole.
void Store(std::span<std::uint8_t> record, const ParameterCase& c, const GlobalValue& value) {
  if (c.field->IsNumber()) {
    WriteNumber(record, *c.field, value.number, c.member);
  } else {
    WriteTextField(record, *c.field, value.text);
  }
}

AreaBytes CaseFixture(const AreaKind& kind, const ParameterCase& c) {
  // The kind is recognised by the address of its one object, so callers have to pass the reference
  // that Messages() or Files() returns.
  AreaBytes records = &kind == &Messages()
                          ? fixtures::MessageAreas({{.name = "A", .filler = 0x41},
                                                    {.name = "B", .filler = 0x42},
                                                    {.name = "C", .filler = 0x43},
                                                    {.name = "D", .filler = 0x44}})
                          : fixtures::FileAreas({{.name = "A", .filler = 0x41},
                                                 {.name = "B", .filler = 0x42},
                                                 {.name = "C", .filler = 0x43},
                                                 {.name = "D", .filler = 0x44}});
  const FieldSpec& groups = FieldNamed(kind.fields, "groups");
  for (int area = 0; area < 4; ++area) {
    auto record = RecordAt(kind, records, area);
    WriteNumber(record, groups, kGroupOnes[area], 0);
    WriteNumber(record, groups, area == 3 ? kGroup : 0, 1);
    // Comes after the group bytes on purpose: in the GROUP #1 case it writes over them. Areas 2
    // and 4 then hold 3 and areas 1 and 3 hold 7, which is why that case expects the indexes 0, 1
    // and 3 to change. Other cases leave Group #1 as set above.
    Store(record, c, area % 2 == 1 ? c.from : c.other);
  }
  return records;
}

// Takes the records by value, so the caller's copy of the starting file stays as it was and can
// serve the comparison.
AreaBytes Expected(const AreaKind& kind, AreaBytes records, const ParameterCase& c,
                   const std::vector<int>& targets) {
  for (int area : targets) Store(RecordAt(kind, records, area), c, c.to);
  return records;
}

// The surroundings the dialogs need: four group names, so that group 3 can be chosen from the
// list, and four AKAs, so that the AKA picker has rows to move over. The single areas are
// placeholders that WriteAreas replaces.
fixtures::BbsContents TableBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(1);
  bbs.fileAreas = fixtures::NumberedFileAreas(1);
  bbs.messageGroups = bbs.fileGroups = {"Fido", "Local", "Third", "Fourth"};
  bbs.akas = {{1, 2, 3, 0}, {2, 280, 1, 0}, {2, 280, 2, 0}, {21, 1, 100, 0}};
  return bbs;
}

// The order is that of the menu, since RunCases uses the position of a case as the number of Down
// presses. The starts given to Pick differ between From and To and between the modes: the To list
// of MESSAGE TYPE opens on 1 in group mode and on 0 for marked areas.
std::vector<ParameterCase> MessageCases() {
  using msgedit::MessageField;
  // For parameters with a From. The first area changes because it is marked, although it holds the
  // other value; the second is in the group and holds From. The third is in the group without
  // holding From, and the fourth has the group only as Group #2.
  const std::vector<int> fromTo{0, 1};
  // For parameters without a From: both areas of the group change whatever they hold, along with
  // the marked one.
  const std::vector<int> set{0, 1, 2};
  return {
      {"MESSAGE KIND", &MessageField("msgKind"), 0, {1}, {3}, {2},
       Joined({Pick(0, 1), Pick(2, 2)}), Pick(0, 2), fromTo},
      {"MESSAGE TYPE", &MessageField("msgType"), 0, {2}, {0}, {3},
       Joined({Pick(0, 2), Pick(1, 3)}), Pick(0, 3), fromTo},
      {"NAME OPTIONS", &MessageField("nameOptions"), 0, {1}, {3}, {2},
       Joined({Pick(0, 1), Pick(1, 2)}), Pick(0, 2), fromTo},
      {"MESSAGE BASE", &MessageField("msgBase"), 0, {0}, {3}, {1},
       Joined({Pick(0, 0), Pick(1, 1)}), Pick(1, 1), fromTo},
      {"READ LEVEL", &MessageField("readLevel"), 0, {10}, {15}, {64000},
       Joined({Number(10), Number(64000)}), Number(64000), fromTo},
      {"WRITE LEVEL", &MessageField("writeLevel"), 0, {5}, {6}, {20},
       Joined({Number(5), Number(20)}), Number(20), fromTo},
      {"SYSOP LEVEL", &MessageField("sysopLevel"), 0, {100}, {99}, {0},
       Joined({Number(100), Number(0)}), Number(0), fromTo},
      {"ORIGIN LINE", &MessageField("origin"), 0, {}, {0, "Old origin"}, {0, "New origin, as typed"},
       Text("New origin, as typed"), Text("New origin, as typed"), set},
      {"USE AKA", &MessageField("aka"), 0, {1}, {3}, {2},
       Joined({Pick(0, 1), Pick(0, 2)}), Pick(0, 2), fromTo},
      {"REPLY AREA", &MessageField("replyArea"), 0, {12}, {13}, {9999},
       Joined({Number(12), Number(9999)}), Number(9999), fromTo},
      {"SYSOP", &MessageField("sysop"), 0, {}, {0, "Old Sysop"}, {0, "Jane Sysop"},
       Text("Jane Sysop"), Text("Jane Sysop"), set},
      // Group #1 From 3 is the group itself: the last area joins it here.
      {"GROUP #1", &MessageField("groups"), 0, {kGroup}, {7}, {9},
       Joined({Number(kGroup), Number(9)}), Number(9), {0, 1, 3}},
      {"GROUP #2", &MessageField("groups"), 1, {4}, {6}, {5},
       Joined({Number(4), Number(5)}), Number(5), fromTo},
      {"GROUP #3", &MessageField("groups"), 2, {1}, {2}, {127},
       Joined({Number(1), Number(127)}), Number(127), fromTo},
      {"GROUP #4", &MessageField("groups"), 3, {2}, {1}, {0},
       Joined({Number(2), Number(0)}), Number(0), fromTo},
      {"ALL GROUPS", &MessageField("allGroups"), 0, {}, {1}, {0},
       Arrow(keys::kLeft), Arrow(keys::kLeft), set},
      // A negative stored value never equals From.
      {"KILL AFTER", &MessageField("killDays"), 0, {30}, {-1}, {999},
       Joined({Number(30), Number(999)}), Number(999), fromTo},
      {"KILL RCVD AFTER", &MessageField("killRcvdDays"), 0, {7}, {8}, {14},
       Joined({Number(7), Number(14)}), Number(14), fromTo},
      {"MAX xxxx MSGS", &MessageField("maxMsgs"), 0, {500}, {200}, {9999},
       Joined({Number(500), Number(9999)}), Number(9999), fromTo},
      // Write Flags chosen in the box, then A and B toggled: the whole set is replaced.
      {"FLAGS", &MessageField("writeFlags"), 0, {}, {fixtures::Flags("CZ6")},
       {fixtures::Flags("AB")}, Joined({Arrow(keys::kDown), Flags("ab")}),
       Joined({Arrow(keys::kDown), Flags("ab")}), set},
  };
}

// Kept in the order of the file editor's menu, for the same reason as the message cases.
std::vector<ParameterCase> FileCases() {
  using fileedit::FileField;
  // The targets follow the same reasoning as in MessageCases: the mark brings in the first area,
  // group and From together the second.
  const std::vector<int> fromTo{0, 1};
  // With no From to compare, the third area is changed as well.
  const std::vector<int> set{0, 1, 2};
  return {
      // From is typed in upper case and found in a stored text of any case; the
      // other value holds it as a prefix only.
      {"FILE LOCATION", &FileField("fileLocation"), 0, {0, "c:\\old"}, {0, "C:\\OLD\\SUB"},
       {0, "D:\\NEW"}, Joined({Text("c:\\old"), Text("d:\\new")}), Text("d:\\new"), fromTo},
      {"LISTING FILE", &FileField("listingFile"), 0, {0, "C:\\OLD\\FILES.BBS"}, {0, "X"},
       {0, "D:\\LIST.TXT"}, Joined({Text("C:\\OLD\\FILES.BBS"), Text("D:\\LIST.TXT")}),
       Text("D:\\LIST.TXT"), fromTo},
      {"ACCESS FLAGS", &FileField("accessFlags"), 0, {}, {fixtures::Flags("A")},
       {fixtures::Flags("BZ1")}, Flags("bz1"), Flags("bz1"), set},
      {"ACCESS LEVEL", &FileField("accessLevel"), 0, {10}, {11}, {64000},
       Joined({Number(10), Number(64000)}), Number(64000), fromTo},
      {"COPY LOCAL", &FileField("copyLocal"), 0, {}, {0}, {1}, Arrow(keys::kRight),
       Arrow(keys::kRight), set},
      // "No" in TOPFILES is the byte 1.
      {"IN TOPFILES", &FileField("notInTopFiles"), 0, {}, {0}, {1}, Arrow(keys::kLeft),
       Arrow(keys::kLeft), set},
      {"FREE AREAS", &FileField("freeArea"), 0, {}, {0}, {1}, Arrow(keys::kRight),
       Arrow(keys::kRight), set},
      {"GROUP #1", &FileField("groups"), 0, {kGroup}, {7}, {9},
       Joined({Number(kGroup), Number(9)}), Number(9), {0, 1, 3}},
      {"GROUP #2", &FileField("groups"), 1, {4}, {6}, {5},
       Joined({Number(4), Number(5)}), Number(5), fromTo},
      {"GROUP #3", &FileField("groups"), 2, {1}, {2}, {127},
       Joined({Number(1), Number(127)}), Number(127), fromTo},
      {"GROUP #4", &FileField("groups"), 3, {2}, {1}, {0},
       Joined({Number(2), Number(0)}), Number(0), fromTo},
      {"ALL GROUPS", &FileField("allGroups"), 0, {}, {0}, {1}, Arrow(keys::kRight),
       Arrow(keys::kRight), set},
      {"MAX FILES", &FileField("maxFiles"), 0, {10}, {1}, {32767},
       Joined({Number(10), Number(32767)}), Number(32767), fromTo},
      {"MAX KBYTES", &FileField("maxKBytes"), 0, {100}, {50}, {0},
       Joined({Number(100), Number(0)}), Number(0), fromTo},
      {"FILES.BBS FORMAT", &FileField("dateFormat"), 0, {}, {1}, {2}, Arrow(keys::kRight, 2),
       Arrow(keys::kRight, 2), set},
  };
}

// Holds what the table tests and the dialog tests share: writing the directory, opening a dialog
// by its menu position, and running a table of cases in both modes.
class GlobalEditorTest : public testing::EditorScenario {
 protected:
  void WriteAreas(const AreaKind& kind, const AreaBytes& records) {
    // The directory is written first, because it brings an area file of its own that the next line
    // has to replace with the records of the case.
    fixtures::WriteBbsDirectory(".", TableBbs());
    fixtures::WriteBytes(kind.areaFile, records);
  }

  // Marks the first area (the cursor goes on to the second), opens the global
  // editor, chooses the group when there is one and opens the parameter's dialog.
  static Keys OpenDialog(int parameter, int group) {
    // Group 0 leaves the editor on the marked areas it starts with. For a group the list needs as
    // many Downs as the group's number, so its first row stands for the marked areas. The menu
    // opens on its first item, so parameter 4 takes four Downs.
    Keys typed{keys::kKeypadEnter, keys::kF2};
    if (group > 0) typed = Joined({typed, {keys::kTab}, Repeated(keys::kDown, group), {keys::kEnter}});
    return Joined({typed, Repeated(keys::kDown, parameter), {keys::kEnter}});
  }

  // START, then Esc on the menu and in the list.
  static Keys StartAndLeave() { return {keys::kEnter, keys::kEsc, keys::kEsc}; }

  void RunCases(const AreaKind& kind, const std::vector<ParameterCase>& cases) {
    // A parameter added to the menu without a case here fails at once instead of going untested.
    ASSERT_EQ(cases.size(), kind.globalParameters.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
      const ParameterCase& c = cases[index];
      // Ties the position in the table to the menu item. Only the beginning is compared, as the
      // menu text may go on after the name. A case out of order would otherwise type its keys into
      // another parameter's dialog.
      ASSERT_EQ(kind.globalParameters[index].menuText.substr(0, c.menuText.size()), c.menuText);
      for (const int group : {kGroup, 0}) {
        SCOPED_TRACE(std::string(c.menuText) + (group > 0 ? " in group mode" : " on marked areas"));
        const AreaBytes before = CaseFixture(kind, c);
        // Written anew for both modes, so the change made in group mode is not there when the
        // marked-areas run starts.
        WriteAreas(kind, before);
        const Keys typed = Joined({OpenDialog(static_cast<int>(index), group),
                                   group > 0 ? c.groupKeys : c.markedKeys, StartAndLeave()});
        ASSERT_EQ(Run(kind, typed), 0) << message;
        // Compares the whole file, so a stray change to a neighbouring field, a filler byte or an
        // area outside the targets fails too. In marked-areas mode the first area must change
        // although it holds a value other than From.
        EXPECT_EQ(testing::ReadFileBytes(kind.areaFile),
                  Expected(kind, before, c, group > 0 ? c.groupTargets : std::vector<int>{0}));
      }
    }
  }
};

// START says on row 25 what it did: that no area is marked (and writes nothing), how
// many areas it changed, or that none changed when they held the value already.
TEST_F(GlobalEditorTest, StartSaysWhatItChanged) {
  const AreaKind& kind = Messages();
  int replyArea = 0;
  // Looks the item up by its text, so the test keeps working when parameters are added or moved in
  // the menu.
  while (!kind.globalParameters[static_cast<std::size_t>(replyArea)].menuText.starts_with("REPLY AREA")) {
    ++replyArea;
  }
  struct Case {
    const char* what;
    Keys marking;
    int value;
    std::string said;
  };
  // The fixture's areas have reply area 0, so typing 9 changes each marked area and typing 0
  // changes none. Each keypad Enter marks an area and moves on, so two of them mark two different
  // areas. The message has to tell one area from several.
  const Case cases[] = {
      {"nothing marked", {}, 9, "No area marked"},
      {"two marked", {keys::kKeypadEnter, keys::kKeypadEnter}, 9, "2 areas changed"},
      {"one marked", {keys::kKeypadEnter}, 9, "1 area changed"},
      {"the value held already", {keys::kKeypadEnter}, 0, "No area changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AreaBytes before = fixtures::MessageAreas(fixtures::NumberedMessageAreas(4));
    WriteAreas(kind, before);
    const Keys typed = Joined({c.marking, {keys::kF2}, Repeated(keys::kDown, replyArea), {keys::kEnter},
                               Number(c.value), StartAndLeave()});
    // Drops the screens of the case before, so that the one looked up below belongs to this run.
    console.frames.clear();
    ASSERT_EQ(Run(kind, typed), 0) << message;
    // The script ends with Enter on START, Esc, Esc. Counting two back from the end gives the
    // first Esc, and the screen before it is the one START left.
    const auto& shown = Before(typed.size() - 2);
    // The two extra columns are the blanks on either side of the message; checking them also
    // proves that no longer text runs on.
    EXPECT_EQ(shown.TextAt(1, 25, static_cast<int>(c.said.size()) + 2), " " + c.said + " ");
    // Covers both "No area marked" and "No area changed": in either case the file must be as it
    // was.
    if (c.said.starts_with("No")) {
      EXPECT_EQ(testing::ReadFileBytes(kind.areaFile), before);
    }
  }
}

TEST_F(GlobalEditorTest, EveryMessageParameterChangesItsTargetsInBothModes) {
  RunCases(Messages(), MessageCases());
}

TEST_F(GlobalEditorTest, EveryFileParameterChangesItsTargetsInBothModes) {
  RunCases(Files(), FileCases());
}


// --- the dialogs ------------------------------------------------------------------

constexpr int kReadLevel = 4;     // menu index of READ LEVEL
// The position of ORIGIN LINE in the menu, which is also its position in MessageCases().
constexpr int kOriginLine = 7;

// Adds to the table's fixture what tests of single dialogs need: the file of one case, and the
// position of a key so that the screen before it can be found.
class GlobalDialogTest : public GlobalEditorTest {
 protected:
  // The table's fixture for the case of a menu index, written out.
  AreaBytes WriteCase(const AreaKind& kind, const ParameterCase& c) {
    const AreaBytes records = CaseFixture(kind, c);
    WriteAreas(kind, records);
    return records;
  }

  // Finds the first press of the key, so a key used as a marker must not occur earlier in the
  // script. A key that is missing gives the length of the script.
  static std::size_t IndexOf(const Keys& typed, KeyStroke key) {
    return static_cast<std::size_t>(std::find(typed.begin(), typed.end(), key) - typed.begin());
  }
};

TEST_F(GlobalDialogTest, ARefusedNumberIsTypedAgainAndEscStillLeaves) {
  const ParameterCase c = MessageCases()[kReadLevel];
  const AreaBytes before = WriteCase(Messages(), c);
  // 65000 is above the limit: the beep, the editor again on 0, then 20.
  const Keys typed = Joined({OpenDialog(kReadLevel, 0), Number(65000), Number(20),
                             StartAndLeave()});
  ASSERT_EQ(Run(Messages(), typed), 0) << message;
  EXPECT_EQ(console.Beeps(), 1);
  AreaBytes expected = before;
  // Only the marked first area takes the 20; the refused 65000 must not have reached the file.
  engine::WriteNumber(RecordAt(Messages(), expected, 0), msgedit::MessageField("readLevel"), 20);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), expected);

  // In group mode 65000 in From, then Esc: no To, nothing changes.
  const Keys escaped = Joined({OpenDialog(kReadLevel, kGroup),
                               {keys::kBackspace, Key('6'), Key('5'), Key('0'), Key('0'),
                                Key('0'), keys::kEnter, keys::kEsc},
                               {keys::kEsc, keys::kEsc}});
  ASSERT_EQ(Run(Messages(), escaped), 0) << message;
  // The beeps add up over both runs: one from the first script and one from this.
  EXPECT_EQ(console.Beeps(), 2);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), expected);
}

TEST_F(GlobalDialogTest, TheSameFromAndToShowTheErrorWithABeepAndChangeNothing) {
  const ParameterCase c = MessageCases()[0];  // MESSAGE KIND
  const AreaBytes before = WriteCase(Messages(), c);
  // From Local, To moved from Echomail up to Local; one key after the message.
  const Keys typed = Joined({OpenDialog(0, kGroup), Pick(0, 0), Pick(2, 0), {Key('x')},
                             {keys::kEsc, keys::kEsc}});
  ASSERT_EQ(Run(Messages(), typed), 0) << message;
  // The x is the key that closes the message, so the screen before it still shows the error.
  const auto& shown = Before(IndexOf(typed, Key('x')));
  EXPECT_EQ(shown.TextAt(18, 15, static_cast<int>(kSameParametersText.size())),
            kSameParametersText);
  EXPECT_EQ(shown.AttributeAt(18, 15), 0xDE) << "blinking yellow on magenta";
  EXPECT_EQ(shown.TextAt(21, 18, 13), std::string(13, ' ')) << "no START";
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

TEST_F(GlobalDialogTest, CancelAndATextLeftWithoutEnterChangeNothing) {
  const AreaBytes before = WriteCase(Messages(), MessageCases()[kReadLevel]);
  // The inode is kept as well as the bytes. A change is written to a new file that takes the old
  // one's place, so an unchanged inode shows that not even the same content was written again.
  struct stat written{};
  ASSERT_EQ(stat("MESSAGES.PB", &written), 0);
  const Keys cancelled = Joined({OpenDialog(kReadLevel, 0), Number(20),
                                 {keys::kTab, keys::kEnter, keys::kEsc, keys::kEsc}});
  ASSERT_EQ(Run(Messages(), cancelled), 0) << message;
  // The origin line left with Down or Esc asks nothing.
  for (const KeyStroke leave : {keys::kDown, keys::kEsc}) {
    // After the key that leaves the text, one Esc closes the menu and one the list. A question in
    // between would use up one of them.
    const Keys left = Joined({OpenDialog(kOriginLine, 0), {Key('o'), leave, keys::kEsc, keys::kEsc}});
    ASSERT_EQ(Run(Messages(), left), 0) << message;
  }
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
  struct stat after{};
  ASSERT_EQ(stat("MESSAGES.PB", &after), 0);
  EXPECT_EQ(after.st_ino, written.st_ino);
}

// Esc in a dialog's list cancels the dialog, as the list's key line says: the menu
// comes back, and Enter there opens the dialog again instead of starting.
TEST_F(GlobalDialogTest, EscInADialogsListCancelsIt) {
  const AreaBytes before = WriteCase(Messages(), MessageCases()[0]);  // MESSAGE KIND
  // The second part begins with Enter, which would start the change if Esc had led on to START. As
  // it opens the dialog again, three Escs are needed: for the dialog, the menu and the list.
  const Keys typed = Joined({OpenDialog(0, 0), {keys::kEnter, keys::kDown, keys::kEsc},
                             {keys::kEnter, keys::kEsc, keys::kEsc, keys::kEsc}});
  ASSERT_EQ(Run(Messages(), typed), 0) << message;
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

TEST_F(GlobalDialogTest, UpInTheToPathGoesBackToFromWithItsTypedText) {
  const ParameterCase c = FileCases()[0];  // FILE LOCATION
  const AreaBytes before = WriteCase(Files(), c);
  // From "c:\old" left with Esc still leads to To; Up in To reopens From.
  const Keys typed = Joined({OpenDialog(0, kGroup),
                             {Key('c'), Key(':'), Key('\\'), Key('o'), Key('l'), keys::kEsc},
                             {Key('d'), Key(':'), Key('\\'), Key('n'), Key('e'), Key('w'), keys::kUp},
                             {Key('d'), keys::kEnter}, {Key('|'), keys::kEnter}, StartAndLeave()});
  ASSERT_EQ(Run(Files(), typed), 0) << message;
  // The bar is typed only after From has been accepted a second time, so the screen before it
  // shows the d added to the kept "C:\OL". To kept its text too, which is why the bar ends up
  // behind "D:\NEW".
  EXPECT_EQ(Before(IndexOf(typed, Key('|'))).TextAt(20, 10, 8), "C:\\OLD  ")
      << "From as typed again";
  // Row 25 of To names what each key that ends it does: Up goes back to From.
  EXPECT_NE(Before(IndexOf(typed, Key('d'))).TextAt(1, 25, 80).find(
                "Enter \x19 Go on  \x18 From  Esc Cancel"),
            std::string::npos);
  ParameterCase expected = c;
  expected.to.text = "D:\\NEW|";
  EXPECT_EQ(testing::ReadFileBytes("FILECFG.PRO"), Expected(Files(), before, expected, {0, 1}));
}

TEST_F(GlobalDialogTest, UpInAMarkedListingFileShowsTheCursorAreasListingFileUnused) {
  const ParameterCase c = FileCases()[1];  // LISTING FILE
  const AreaBytes before = WriteCase(Files(), c);
  // The cursor is on the second area, whose listing file is the case's From.
  const Keys typed = Joined({OpenDialog(1, 0), {Key('x'), keys::kUp}, {Key('z'), keys::kEnter},
                             {keys::kEnter}, StartAndLeave()});
  ASSERT_EQ(Run(Files(), typed), 0) << message;
  // Before the z the row shows the listing file of the second area, where the cursor went after
  // the first was marked.
  EXPECT_EQ(Before(IndexOf(typed, Key('z'))).TextAt(20, 10, 16), c.from.text);
  EXPECT_NE(Before(IndexOf(typed, Key('x'))).TextAt(1, 25, 80).find("\x18 Area's value"),
            std::string::npos);
  ParameterCase expected = c;
  // The z typed into the shown value is lost, and the x typed before Up is what reaches the marked
  // area, in upper case.
  expected.to.text = "X";
  EXPECT_EQ(testing::ReadFileBytes("FILECFG.PRO"), Expected(Files(), before, expected, {0}));
}

TEST_F(GlobalDialogTest, TheMenuWrapsAndHighlightsBothRowsOfATwoRowItem) {
  WriteCase(Messages(), MessageCases()[0]);
  // F2 is key 0, so Before(2) is the screen after Up and Before(3) the one after Down. Sixteen
  // more Downs from the first item reach KILL AFTER at index 16, shown before key 19, the Tab. Key
  // 21 is the Esc in the group list, so Before(22) shows what it left.
  const Keys typed = Joined({{keys::kF2, keys::kUp, keys::kDown}, Repeated(keys::kDown, 16),
                             {keys::kTab, keys::kDown, keys::kEsc, keys::kEsc, keys::kEsc}});
  ASSERT_EQ(Run(Messages(), typed), 0) << message;
  constexpr std::uint8_t kHighlight = 0x20;  // black on green
  EXPECT_EQ(Before(2).AttributeAt(55, 22), kHighlight) << "FLAGS after Up on the first item";
  EXPECT_EQ(Before(3).AttributeAt(12, 10), kHighlight) << "MESSAGE KIND after Down on the last";
  const auto& killAfter = Before(19);
  EXPECT_EQ(killAfter.TextAt(55, 14, 10), "KILL AFTER");
  EXPECT_EQ(killAfter.TextAt(55, 15, 8), "xxx DAYS");
  EXPECT_EQ(killAfter.AttributeAt(55, 14), kHighlight);
  EXPECT_EQ(killAfter.AttributeAt(62, 15), kHighlight);
  EXPECT_EQ(killAfter.AttributeAt(12, 10), 0x1F);
  // Esc in the group list keeps the target.
  EXPECT_EQ(Before(22).TextAt(12, 6, 19), "EDIT SELECTED ITEMS");
}

TEST_F(GlobalDialogTest, AScratchFileThatCannotBeMadeLeavesTheAreaFileAsItWas) {
  const ParameterCase c = MessageCases()[kReadLevel];
  const AreaBytes before = WriteCase(Messages(), c);
  // Directories under every scratch name this process would try.
  for (int attempt = 0; attempt < platform::kScratchFileAttempts; ++attempt) {
    std::filesystem::create_directory(platform::ScratchFileName("", attempt));
  }
  // The script stops at START, with no Esc after it, because the error ends the run there.
  const Keys typed = Joined({OpenDialog(kReadLevel, kGroup), c.groupKeys, {keys::kEnter}});
  EXPECT_EQ(Run(Messages(), typed), EEXIST);
  // Finding the text at position 0 means that the message begins with it; what follows is left
  // open and printed on failure.
  EXPECT_EQ(message.rfind("Runtime error " + std::to_string(EEXIST) + " at ", 0), 0u) << message;
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), before);
}

// --- the apply pass on its own -----------------------------------------------------

// Keeps the length of the bar on row 15 each time the screen is sent.
class BarWatchingConsole : public platform::MemoryConsole {
 public:
  void Present(const platform::ScreenImage& image, platform::CursorView cursor) override {
    MemoryConsole::Present(image, cursor);
    int last = 0;
    for (int column = 1; column <= 80; ++column) {
      // A cell takes two bytes, the character first, in rows of 80. Row 15 starts at cell 14 * 80
      // = 1120, so column 61 is cell 1180 and its character is byte 2360. The loop runs on to the
      // right, so the last match is the end of the bar.
      if (image[static_cast<std::size_t>((14 * 80 + column - 1) * 2)] == 0xB1) last = column;
    }
    // A screen without a bar adds no entry, but a bar sent twice at the same length adds two. That
    // is how a needless drawing would show up.
    if (last > 0) barEnds.push_back(last);
  }

  std::vector<int> barEnds;
};

// Works on an opened editor without any dialog, so a test can set marks directly and call the
// apply pass itself.
class ApplyTest : public ::testing::Test {
 protected:
  // May be called again in the same test: it writes the file anew and puts a fresh editor in place
  // of the old one. The browser has to be open before the cursor can be moved down.
  void Open(const AreaKind& kind, const AreaBytes& records, int cursor = 0) {
    toolkit::AttachConsole(console);
    fixtures::WriteBytes(kind.areaFile, records);
    editor = std::make_unique<Editor>(kind);
    OpenBrowser(*editor);
    for (int i = 0; i < cursor; ++i) CursorDown(*editor);
  }

  // Without a From the change applies to a target whatever it holds. A given From limits the areas
  // reached through their group.
  GlobalChange ReadLevelTo(int to, std::optional<int> from = std::nullopt) {
    GlobalChange change{&msgedit::MessageField("readLevel"), 0, std::nullopt, {to}};
    if (from) change.from = GlobalValue{*from};
    return change;
  }

  // Members are destroyed in reverse order, so the editor goes first, then the console, and the
  // directory last.
  testing::ScratchDirectory directory;
  BarWatchingConsole console;
  std::unique_ptr<Editor> editor;
};

TEST_F(ApplyTest, TheCurrentRecordIsTheCursorsAreaOfTheNewContent) {
  Open(Messages(), fixtures::MessageAreas(fixtures::NumberedMessageAreas(5)), 2);
  editor->marks[2] = 1;
  ASSERT_FALSE(applyParameter(*editor, ReadLevelTo(77), 0).stop);
  // The editor's copy of the record has to follow the change; a stale one would still hold the old
  // read level. The comparison with the file below covers the rest of the record.
  EXPECT_EQ(engine::ReadNumber(editor->current, msgedit::MessageField("readLevel")), 77);
  const AreaBytes file = testing::ReadFileBytes("MESSAGES.PB");
  EXPECT_TRUE(std::equal(editor->current.begin(), editor->current.end(),
                         RecordAt(Messages(), file, 2).begin()));
}

TEST_F(ApplyTest, NothingChangedLeavesTheFileUntouchedAndTheTailStaysBehindTheRecords) {
  AreaBytes records = fixtures::MessageAreas(fixtures::NumberedMessageAreas(3));
  records.insert(records.end(), {0xAB, 0xCD, 0xEF});  // an incomplete last record
  Open(Messages(), records);
  struct stat before{};
  ASSERT_EQ(stat("MESSAGES.PB", &before), 0);
  // No area marked; then one marked that already holds the value.
  ASSERT_FALSE(applyParameter(*editor, ReadLevelTo(0), 0).stop);
  editor->marks[1] = 1;
  ASSERT_FALSE(applyParameter(*editor, ReadLevelTo(0), 0).stop);
  struct stat after{};
  ASSERT_EQ(stat("MESSAGES.PB", &after), 0);
  // A rewrite would change the inode, and a write in place the time, so both are compared after
  // the two passes that had nothing to do.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

  // The same mark with a new value does rewrite the file, and the three bytes behind the last
  // whole record must come through unchanged.
  ASSERT_FALSE(applyParameter(*editor, ReadLevelTo(5), 0).stop);
  AreaBytes expected = records;
  engine::WriteNumber(RecordAt(Messages(), expected, 1), msgedit::MessageField("readLevel"), 5);
  EXPECT_EQ(testing::ReadFileBytes("MESSAGES.PB"), expected);
}

TEST_F(ApplyTest, TheBarGrowsToColumn61AndIsDrawnOnlyWhenItChanges) {
  struct Case {
    int areas;
    std::vector<int> firstEnds;
  };
  // The bar ends at column 20 plus its length, the share of 41 rounded. With 3 areas the lengths
  // are 14, 27 and 41, giving 34, 47 and 61; with 2 they are 21 and 41, giving 41 and 61.
  for (const Case& c : std::vector<Case>{{1, {61}}, {2, {41, 61}}, {3, {34, 47, 61}}}) {
    SCOPED_TRACE(c.areas);
    Open(Messages(), fixtures::MessageAreas(fixtures::NumberedMessageAreas(c.areas)));
    console.barEnds.clear();
    // No area is marked, and still the bar grows to its end: it counts the areas gone through, not
    // those changed.
    ApplyShowingProgress(*editor, ReadLevelTo(1), 0);
    EXPECT_EQ(console.barEnds, c.firstEnds);
  }
  // 1000 areas: one drawing per length from 0 to 41, the last at column 61.
  Open(Messages(), fixtures::MessageAreas(fixtures::NumberedMessageAreas(1000)));
  console.barEnds.clear();
  ApplyShowingProgress(*editor, ReadLevelTo(1), 0);
  // The lengths 0 to 41 make 42 drawings for 1000 areas. The first area gives 41 / 1000, rounded
  // to 0, which shows as an end at column 20.
  ASSERT_EQ(console.barEnds.size(), 42u);
  EXPECT_EQ(console.barEnds.front(), 20);
  EXPECT_EQ(console.barEnds.back(), 61);
}

TEST(GlobalBarLengthTest, IsRoundedAndNeverOverflowsOrPassesTheEnd) {
  EXPECT_EQ(GlobalBarLength(1, 1), 41);
  EXPECT_EQ(GlobalBarLength(1, 82), 1);  // a half rounds up
  // The product 32767 * 41 does not fit in 16 bits. The exact share is just under 41 and rounds up
  // to it.
  EXPECT_EQ(GlobalBarLength(32767, 32768), 41);
  // Half of 41 is 20.5, and again the half goes up.
  EXPECT_EQ(GlobalBarLength(16384, 32768), 21);
  // More done than there is in total must not draw past the end of the bar.
  EXPECT_EQ(GlobalBarLength(2, 1), 41);
}

// Any target changed makes a change, whichever target comes last.
TEST(GlobalTargetTest, ATargetThatAlreadyHoldsTheValueKeepsTheChangesBeforeIt) {
  const AreaKind& kind = Messages();
  struct Case {
    std::vector<std::uint16_t> levels;  // of areas 1 to 3, all marked
    int changed;
  };
  // The second number counts the areas that did not hold 5 yet. The area already holding it comes
  // last, first and among others, so a result taken from one target alone would be wrong in some
  // case.
  const Case cases[] = {{{0, 0, 5}, 2}, {{5, 0, 0}, 2}, {{0, 5, 5}, 1}, {{5, 5, 5}, 0}};
  for (const Case& c : cases) {
    std::vector<fixtures::MessageAreaFields> areas(3);
    for (std::size_t k = 0; k < areas.size(); ++k) areas[k].readLevel = c.levels[k];
    AreaBytes records = fixtures::MessageAreas(areas);
    const std::vector<std::uint8_t> marks(3, 1);
    const GlobalChange change{&msgedit::MessageField("readLevel"), 0, std::nullopt, {5}};
    // The result is the number of areas changed, not of areas marked; the progress callback has
    // nothing to do here.
    EXPECT_EQ(ChangeTargets(kind, records, marks, 0, change, [](int, int) {}), c.changed)
        << c.levels[0] << c.levels[1] << c.levels[2];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(engine::ReadNumber(RecordAt(kind, std::as_const(records), k),
                                   msgedit::MessageField("readLevel")),
                5);
    }
  }
}

// Asks the target test about a single record, with the mark and the chosen group passed in, so
// each condition can be tried alone.
TEST(GlobalTargetTest, GroupOneAloneDecidesAndNoAreaIsInAGroupAbove255) {
  const AreaKind& kind = Messages();
  AreaBytes record = fixtures::MessageArea({.readLevel = 10, .groups = {3, 4, 0, 0}});
  const GlobalChange change{&msgedit::MessageField("readLevel"), 0, GlobalValue{10}, {20}};
  EXPECT_TRUE(IsGlobalTarget(kind, record, false, 3, change));
  EXPECT_FALSE(IsGlobalTarget(kind, record, false, 4, change)) << "Group #2";
  // 259 cut down to one byte would be 3 and would match this area.
  EXPECT_FALSE(IsGlobalTarget(kind, record, false, 3 + 256, change));
  EXPECT_FALSE(IsGlobalTarget(kind, record, false, 0, change)) << "marked-areas mode";
  // The mark alone is enough in marked-areas mode, where the group is 0.
  EXPECT_TRUE(IsGlobalTarget(kind, record, true, 0, change));
  // Group #1 is read unsigned.
  record[kind.groups->offset] = 200;
  // Read as a signed byte, 200 would be -56 and would not match the group.
  EXPECT_TRUE(IsGlobalTarget(kind, record, false, 200, change));
}

}  // namespace
}  // namespace zorvan::engine
