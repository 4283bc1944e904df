/*
 * Drives the message area editor with typed keys, then checks what row 25 says and what
 * MESSAGES.PB holds. A test writes an area file, passes the keys to Run and looks back at the
 * recorded screens, where Before(n) is the screen as it stood before key n, counted from 0. The
 * keys go on with kEsc and kEnter behind the one under test, so there is a later key whose screen
 * shows its effect.
 */
#include "screens/area_check_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgedit/message_area_kind.h"
#include "tests/screens/browser_scenario.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {
namespace {

namespace keys = platform::keys;
using Keys = std::vector<platform::KeyStroke>;

// Two JAM areas, the second one without a path yet.
void WriteTwoJamAreas() {
  fixtures::BbsContents bbs;
  bbs.messageAreas = {{.name = "One", .msgBase = 3, .path = "C:\\MSG\\ONE"},
                      {.name = "Two", .msgBase = 3}};
  bbs.fileAreas = fixtures::NumberedFileAreas(1);
  fixtures::WriteBbsDirectory(".", bbs);
}

std::string Row25(const RecordingConsole::Frame& frame) { return frame.TextAt(1, 25, 80); }

using AreaCheckScenario = EditorScenario;

// The form saves a path that is area 1's: saved all the same, and row 25 says so.
TEST_F(AreaCheckScenario, AFormSaveThatMakesANewErrorSaysSoOnRow25) {
  WriteTwoJamAreas();
  // Keys 0 to 2 open the second area and step to its path, 3 to 12 type the ten characters, 13 and
  // 14 save, and 15 is kF9. Of 18 keys, size() - 3 is therefore the screen right after the save.
  Keys typed{keys::kDown, keys::kEnter, keys::kDown};
  for (char c : std::string("C:\\MSG\\ONE")) typed.push_back(Key(c));
  typed.insert(typed.end(), {keys::kEsc, keys::kEnter, keys::kF9, keys::kEsc, keys::kEnter});
  ASSERT_EQ(Run(msgedit::MessageAreaKind(), typed), 0) << message;
  EXPECT_EQ(Row25(Before(typed.size() - 3)).substr(0, 64),
            " area 2: message base C:\\MSG\\ONE is also area 1's - see F7 Check");
  const std::vector<std::uint8_t> saved = ReadFileBytes("MESSAGES.PB");
  // Area 2 is the second record of 500 bytes and its path text starts at byte 88 of it.
  EXPECT_EQ(std::string(saved.begin() + 500 + 88, saved.begin() + 500 + 98), "C:\\MSG\\ONE");
  // The next key puts the key line back.
  EXPECT_EQ(Row25(Before(typed.size() - 2)).find("see F7"), std::string::npos);
}

using Areas = std::vector<fixtures::MessageAreaFields>;

// Two replies to area 3, which exists here. Once One is deleted, Two is area 1 of two and still
// names 3, past the end.
const Areas kReplying = {{.name = "One", .msgBase = 3, .path = "C:\\MSG\\ONE"},
                         {.name = "Two", .msgBase = 3, .path = "C:\\MSG\\TWO", .replyArea = 3},
                         {.name = "Three", .msgBase = 3, .path = "C:\\MSG\\THREE"}};
// Carried down, area 1 leaves its place to the slot without a name.
const Areas kBesideASlot = {{.name = "One", .msgBase = 3, .path = "C:\\MSG\\ONE"},
                            {},
                            {.name = "Three", .msgBase = 3, .path = "C:\\MSG\\THREE", .replyArea = 1}};

struct ListCommandCase {
  const char* command;
  const Areas* areas;
  Keys keys;
  // Compared with the beginning of row 25 only, over its own length.
  std::string said;
  std::size_t areasLeft;
};

class ListCommandNote : public EditorScenario, public ::testing::WithParamInterface<ListCommandCase> {};

// The list's commands say the first error they make as the form does, and change the
// file all the same.
TEST_P(ListCommandNote, AListCommandThatMakesANewErrorSaysSoOnRow25) {
  const ListCommandCase& test = GetParam();
  fixtures::BbsContents bbs;
  bbs.messageAreas = *test.areas;
  fixtures::WriteBbsDirectory(".", bbs);
  Keys typed = test.keys;
  typed.insert(typed.end(), {keys::kEsc, keys::kEnter});
  ASSERT_EQ(Run(msgedit::MessageAreaKind(), typed), 0) << message;
  // The index of the first closing key, so this is the screen the command's last key left.
  EXPECT_EQ(Row25(Before(test.keys.size())).substr(0, test.said.size()), test.said);
  EXPECT_EQ(ReadFileBytes("MESSAGES.PB").size(), test.areasLeft * 500);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ListCommandNote,
    ::testing::Values(
        ListCommandCase{"copy", &kReplying, {keys::kKeypadPlus},
                        " area 2: message base C:\\MSG\\ONE is also area 1's - see F7 Check", 4},
        ListCommandCase{"delete", &kReplying, {keys::kDelete, keys::kEnter},
                        " area 1: reply area 3 is past the last area - see F7 Check", 2},
        ListCommandCase{"carry", &kBesideASlot, {keys::kTab, keys::kDown, keys::kTab},
                        " area 3: reply area 1 has no name - see F7 Check", 3}),
    [](const ::testing::TestParamInfo<ListCommandCase>& info) { return std::string(info.param.command); });

TEST_F(AreaCheckScenario, NothingFoundIsSaidOnRow25) {
  fixtures::WriteBbsDirectory(".", fixtures::DemoBbs());
  const Keys typed{keys::kF7, keys::kEsc, keys::kEnter};
  ASSERT_EQ(Run(msgedit::MessageAreaKind(), typed), 0) << message;
  // The text takes 36 characters; the four blanks behind it show that nothing follows directly.
  EXPECT_EQ(Row25(Before(1)).substr(0, 40), " Check: nothing found in MESSAGES.PB    ");
}

}  // namespace
}  // namespace zorvan::testing
