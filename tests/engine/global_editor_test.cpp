#include "engine/global_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/area_file.h"
#include "engine/browser.h"
#include "engine/global_apply.h"
#include "fileedit/file_area_kind.h"
#include "fileedit/file_area_record.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "platform/replacement_file.h"
#include "tests/engine/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace keys = platform::keys;
using platform::KeyStroke;
using testing::Key;
using Keys = std::vector<KeyStroke>;

// The fixture tells the two kinds apart by address, so these have to refer to the same object on
// each call.
const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

Keys Joined(std::initializer_list<Keys> parts) {
  Keys joined;
  for (const Keys& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Keys Repeated(KeyStroke key, int count) { return Keys(static_cast<std::size_t>(count), key); }

// What the sysop types into each kind of field.
Keys Number(int value) {
  // Number(20) becomes Backspace, 2, 0, Enter; without the Backspace the digits would follow the 0
  // already in the editor.
  Keys typed{keys::kBackspace};  // the editor starts from 0
  for (char digit : std::to_string(value)) typed.push_back(Key(digit));
  typed.push_back(keys::kEnter);
  return typed;
}
Keys Text(const std::string& text) {
  Keys typed;
  for (char ch : text) typed.push_back(Key(ch));
  typed.push_back(keys::kEnter);
  return typed;
}
// A value picker or the AKA picker: its list opens on the start, moves to the code.
Keys Pick(int start, int code) {
  // Pick(2, 0) is Enter, Up, Up, Enter, and Pick(0, 0) just opens the list and accepts its row.
  // The start must be the row the dialog really opens on, or the count of arrows leads to another
  // code.
  return Joined({{keys::kEnter},
                 Repeated(code > start ? keys::kDown : keys::kUp, std::abs(code - start)),
                 {keys::kEnter}});
}
// The first Enter opens the flag editor and the last one closes it; the letters between them are
// toggled.
Keys Flags(const std::string& letters) { return Joined({{keys::kEnter}, Text(letters)}); }
Keys Arrow(KeyStroke arrow, int times = 1) { return Joined({Repeated(arrow, times), {keys::kEnter}}); }

// The table's fixture: four areas, the first marked with Group #1 = 7, the second
// and third with Group #1 = 3, the last with Group #2 = 3 only. The second and the
// last hold the case's From, the others another value. Filler bytes behind the
// texts and in the kept bytes show that a change leaves them.
constexpr int kGroup = 3;
// Indexed by area from 0. The last area has no Group #1, so its Group #2 alone must not make it a
// target.
constexpr std::uint8_t kGroupOnes[] = {7, kGroup, kGroup, 0};

// One menu parameter with its stored values, the keys that set it and the areas it should reach.
// The text is compared as a prefix of the menu's item, and the member picks one of several numbers
// in a field, such as 2 for Group #3. Where the dialog asks for no From, that value is left empty
// and is merely what the second and last areas hold.
struct ParameterCase {
  std::string_view menuText;
  const FieldSpec* field;
  int member;
  GlobalValue from, other, to;
  Keys groupKeys;   // typed into the dialog in group mode, up to START
  Keys markedKeys;  // the same in marked-areas mode
  // Area indexes from 0 for group mode. They include area 0, which belongs to another group but is
  // marked by the opening keys. On marked areas alone the target is area 0 in every case, so no
  // second list is kept.
  std::vector<int> groupTargets;
};

// Used for the fixture and for the expected result alike, so both put a value at the same place.
// The member matters for numbers only.
void Store(std::span<std::uint8_t> record, const ParameterCase& c, const GlobalValue& value) {
  if (c.field->IsNumber()) {
    WriteNumber(record, *c.field, value.number, c.member);
  } else {
    WriteTextField(record, *c.field, value.text);
  }
}

AreaBytes CaseFixture(const AreaKind& kind, const ParameterCase& c) {
  AreaBytes records = &kind == &Messages()
                          ? fixtures::MessageAreas({{.name = "A", .filler = 0x41},
                                                    {.name = "B", .filler = 0x42},
                                                    {.name = "C", .filler = 0x43},
                                                    {.name = "D", .filler = 0x44}})
                          : fixtures::FileAreas({{.name = "A", .filler = 0x41},
                                                 {.name = "B", .filler = 0x42},
                                                 {.name = "C", .filler = 0x43},
                                                 {.name = "D", .filler = 0x44}});
  // The group numbers go in before the case's own value, and the order counts for the group cases:
  // GROUP #1 overwrites them with 7, 3, 7, 3, which puts areas 1 and 3 into group 3 instead of 1
  // and 2. With the marked area 0 that gives the targets 0, 1 and 3.
  const FieldSpec& groups = FieldNamed(kind.fields, "groups");
  for (int area = 0; area < 4; ++area) {
    auto record = RecordAt(kind, records, area);
    WriteNumber(record, groups, kGroupOnes[area], 0);
    WriteNumber(record, groups, area == 3 ? kGroup : 0, 1);
    Store(record, c, area % 2 == 1 ? c.from : c.other);
  }
  return records;
}

// The records come by value, so the caller's copy stays as the state before. Only the parameter in
// the target areas changes, hence a comparison with the result also catches a stray change in
// another area or field.
AreaBytes Expected(const AreaKind& kind, AreaBytes records, const ParameterCase& c,
                   const std::vector<int>& targets) {
  for (int area : targets) Store(RecordAt(kind, records, area), c, c.to);
  return records;
}

// The surroundings an editor run needs: group names for the group list, which must reach at least
// row 3, and addresses for the AKA picker. The single areas here are placeholders that the case's
// own records replace.
fixtures::BbsContents TableBbs() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = fixtures::NumberedMessageAreas(1);
  bbs.fileAreas = fixtures::NumberedFileAreas(1);
  bbs.messageGroups = bbs.fileGroups = {"Fido", "Local", "Third", "Fourth"};
  bbs.akas = {{1, 2, 3, 0}, {2, 280, 1, 0}, {2, 280, 2, 0}, {21, 1, 100, 0}};
  return bbs;
}

std::vector<ParameterCase> MessageCases() {
  using msgedit::MessageField;
  // In group mode a change with a From reaches the marked area 0, whatever it holds, and area 1,
  // which is in the group and holds From. Area 2 is in the group too but holds the other value.
  // Without a From nothing excludes area 2, hence the second list.
  const std::vector<int> fromTo{0, 1};
  const std::vector<int> set{0, 1, 2};
  // The rows must stand in menu order, because a row's index is also the number of Down keys that
  // reach its item. The start given to Pick depends on dialog and mode: the To list of NAME
  // OPTIONS opens on 1 after a From, but on 0 for marked areas.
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

std::vector<ParameterCase> FileCases() {
  using fileedit::FileField;
  // The same two target lists as for messages: with a From to match, area 2 is left out; without
  // one it is changed too.
  const std::vector<int> fromTo{0, 1};
  const std::vector<int> set{0, 1, 2};
  // Again in menu order. Paths typed in lower case are expected in upper case in the file: d:\new
  // is stored as D:\NEW. For ACCESS FLAGS the areas holding A end with B, Z and 1 only, so the
  // typed set replaces the stored one instead of adding to it.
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

class GlobalEditorTest : public testing::EditorScenario {
 protected:
  // The directory is written first since it brings area files of its own; the records under test
  // then take the place of the one for this kind.
  void WriteAreas(const AreaKind& kind, const AreaBytes& records) {
    fixtures::WriteBbsDirectory(".", TableBbs());
    fixtures::WriteBytes(kind.areaFile, records);
  }

  // Marks the first area (the cursor goes on to the second), opens the global
  // editor, chooses the group when there is one and opens the parameter's dialog.
  static Keys OpenDialog(int parameter, int group) {
    // The Down counts work only because the group list and the menu both open on their first row.
    // Group 3 is reached with three Downs, so row 0 of the list is not a group.
    Keys typed{keys::kKeypadEnter, keys::kF2};
    if (group > 0) typed = Joined({typed, {keys::kTab}, Repeated(keys::kDown, group), {keys::kEnter}});
    return Joined({typed, Repeated(keys::kDown, parameter), {keys::kEnter}});
  }

  // START, then Esc on the menu and in the list.
  static Keys StartAndLeave() { return {keys::kEnter, keys::kEsc, keys::kEsc}; }

  void RunCases(const AreaKind& kind, const std::vector<ParameterCase>& cases) {
    // A parameter added to the menu without a case here stops the run, so the table cannot
    // silently fall behind.
    ASSERT_EQ(cases.size(), kind.globalParameters.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
      const ParameterCase& c = cases[index];
      // Keeps index and case in step; otherwise the keys meant for one dialog would go into
      // another.
      ASSERT_EQ(kind.globalParameters[index].menuText.substr(0, c.menuText.size()), c.menuText);
      // Both modes start from a newly written fixture, so the changes of the first do not reach
      // the second.
      for (const int group : {kGroup, 0}) {
        SCOPED_TRACE(std::string(c.menuText) + (group > 0 ? " in group mode" : " on marked areas"));
        const AreaBytes before = CaseFixture(kind, c);
        WriteAreas(kind, before);
        const Keys typed = Joined({OpenDialog(static_cast<int>(index), group),
                                   group > 0 ? c.groupKeys : c.markedKeys, StartAndLeave()});
        ASSERT_EQ(Run(kind, typed), 0) << message;
        // The whole file is compared, including filler bytes and areas that are not targets.
        EXPECT_EQ(testing::ReadFileBytes(kind.areaFile),
                  Expected(kind, before, c, group > 0 ? c.groupTargets : std::vector<int>{0}));
      }
    }
  }
};

TEST_F(GlobalEditorTest, EveryMessageParameterChangesItsTargetsInBothModes) {
  RunCases(Messages(), MessageCases());
}

TEST_F(GlobalEditorTest, EveryFileParameterChangesItsTargetsInBothModes) {
  RunCases(Files(), FileCases());
}

}  // namespace
}  // namespace zorvan::engine
