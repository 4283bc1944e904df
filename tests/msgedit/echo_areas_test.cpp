/*
 * Checks how a list of echo tags becomes new records at the end of a message area file held in
 * memory. AppendEchoAreas changes the record bytes in place, so a test that compares takes its
 * copy before the call. In the outcome, an error refuses the whole list, a fault names one of its
 * lines, a skipped entry says why it got no area, and an added one carries its path. The stored
 * fields are then read back through RecordAt and MessageField.
 */
#include "msgedit/echo_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "model/area_file.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "tools/fixture_builder.h"

namespace zorvan::msgedit {
namespace {

const engine::AreaKind& Messages() { return MessageAreaKind(); }

// Each value differs from the others, so a number stored in the wrong field shows when the record
// is read back. The key groups1 is the first number of the field groups, read later as index 0.
EchoAreaSettings Settings(std::string pathTemplate) {
  EchoAreaSettings settings;
  settings.pathTemplate = std::move(pathTemplate);
  settings.values = {{"msgKind", "2"}, {"msgBase", "3"},   {"aka", "1"},        {"groups1", "9"},
                     {"readLevel", "10"}, {"writeLevel", "20"}, {"sysopLevel", "100"}};
  return settings;
}

struct Listed {
  std::string tag, description;
  int line = 0;
};

EchoList ListOf(const std::vector<Listed>& entries) {
  EchoList list;
  for (const Listed& entry : entries) list.entries.push_back({entry.tag, entry.description, entry.line, ""});
  return list;
}

TEST(EchoAreas, NewTagsBecomeEchomailAreasBehindTheOldOnes) {
  engine::AreaBytes records = fixtures::MessageAreas(
      {{.name = "Sysops", .echoTag = "fido_sysop", .filler = 0xAA}, {.name = "Local", .filler = 0xAA}});
  const engine::AreaBytes old = records;
  const std::string longDescription(100, 'd');
  const EchoAreasOutcome outcome = AppendEchoAreas(
      Messages(), records,
      ListOf({{"FIDO_SYSOP", "present in other case", 1},
              {"NEW_ECHO", longDescription, 2},
              {"new_echo", "given twice", 3},
              {std::string(60, 'T'), "", 4}}),
      Settings("C:\\JAM\\{tag8}{TAG8}"));

  ASSERT_FALSE(outcome.error) << *outcome.error;
  ASSERT_EQ(outcome.skipped.size(), 2u);
  EXPECT_EQ(outcome.skipped[0].why, "area 1 holds it already");
  EXPECT_EQ(outcome.skipped[1].why, "listed on line 2 already");
  EXPECT_EQ(outcome.skipped[1].tag, "NEW_ECHO");
  ASSERT_EQ(engine::RecordCount(Messages(), records), 4);
  // The range ends with the old bytes, so this holds the two old records to every byte and ignores
  // the appended ones.
  EXPECT_TRUE(std::equal(old.begin(), old.end(), records.begin()));
  const std::span<const std::uint8_t> first =
      engine::RecordAt(Messages(), std::as_const(records), 2);
  EXPECT_EQ(engine::ReadNumber(first, MessageField("areaNumber")), 3);
  // A description that is too long is cut, here from 100 to 79 characters, and is no fault.
  EXPECT_EQ(engine::ReadTextField(first, MessageField("name")), std::string(79, 'd'));
  EXPECT_EQ(engine::ReadTextField(first, MessageField("echoTag")), "NEW_ECHO");
  // The literal part of the path as typed.
  EXPECT_EQ(engine::ReadTextField(first, MessageField("path")), "C:\\JAM\\{tag8}NEW_ECHO");
  EXPECT_EQ(engine::ReadNumber(first, MessageField("msgKind")), 2);
  EXPECT_EQ(engine::ReadNumber(first, MessageField("msgBase")), 3);
  EXPECT_EQ(engine::ReadNumber(first, MessageField("aka")), 1);
  EXPECT_EQ(engine::ReadNumber(first, MessageField("groups"), 0), 9);
  EXPECT_EQ(engine::ReadNumber(first, MessageField("readLevel")), 10);
  EXPECT_EQ(engine::ReadNumber(first, MessageField("writeLevel")), 20);
  EXPECT_EQ(engine::ReadNumber(first, MessageField("sysopLevel")), 100);
  const std::span<const std::uint8_t> second =
      engine::RecordAt(Messages(), std::as_const(records), 3);
  EXPECT_EQ(engine::ReadTextField(second, MessageField("echoTag")), std::string(60, 'T'));
  // No description: the name is the tag.
  EXPECT_EQ(engine::ReadTextField(second, MessageField("name")), std::string(60, 'T'));
  EXPECT_EQ(engine::ReadNumber(second, MessageField("areaNumber")), 4);
}

TEST(EchoAreas, DosNamesAreUniqueAmongThePathsOfTheFile) {
  engine::AreaBytes records = fixtures::MessageAreas({{.path = "C:\\JAM\\FIDONETS"}});
  // Dots fall out and eight characters are kept. FIDONET.SYSOP gives FIDONETS, which the old area
  // has, so the last character gives way to a digit: FIDONET1. FIDONETSYSOP2 meets both names and
  // becomes FIDONET2, so paths made in the same call count too. FIDO is free as it is, and a tag
  // of dots alone leaves nothing and becomes ECHO.
  const EchoAreasOutcome outcome = AppendEchoAreas(
      Messages(), records,
      ListOf({{"FIDONET.SYSOP", "", 1}, {"FIDONETSYSOP2", "", 2}, {"FIDO", "", 3}, {"...", "", 4}}),
      Settings("c:\\jam\\{TAG8}"));
  ASSERT_FALSE(outcome.error) << *outcome.error;
  std::vector<std::string> paths;
  for (const NewEchoArea& area : outcome.added) paths.push_back(area.path);
  const std::vector<std::string> expected = {"c:\\jam\\FIDONET1", "c:\\jam\\FIDONET2",
                                             "c:\\jam\\FIDO", "c:\\jam\\ECHO"};
  EXPECT_EQ(paths, expected);
  // This helper sees the tag alone, so it upper-cases and cuts to eight characters but cannot
  // number the name; a hyphen is kept.
  EXPECT_EQ(DosNameOfTag("fido-net_x.y"), "FIDO-NET");
}

TEST(EchoAreas, TagsAreStoredUpperCasedAndTheNameKeepsTheirCase) {
  engine::AreaBytes records = fixtures::MessageAreas({{.name = "Chat", .echoTag = "FIDO_CHAT"}});
  // Astro has no description, so its name is the tag as written, while the echo tag and the path
  // take the upper-cased form. fido_chat is skipped because area 1 holds FIDO_CHAT.
  const EchoAreasOutcome outcome = AppendEchoAreas(
      Messages(), records, ReadEchoList("Astro\nfido_chat Chat\n"), Settings("C:\\JAM\\{TAG}"));
  ASSERT_FALSE(outcome.error) << *outcome.error;
  ASSERT_EQ(outcome.added.size(), 1u);
  const std::span<const std::uint8_t> astro =
      engine::RecordAt(Messages(), std::as_const(records), 1);
  EXPECT_EQ(engine::ReadTextField(astro, MessageField("echoTag")), "ASTRO");
  EXPECT_EQ(engine::ReadTextField(astro, MessageField("name")), "Astro");
  EXPECT_EQ(engine::ReadTextField(astro, MessageField("path")), "C:\\JAM\\ASTRO");
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(outcome.skipped[0].reason, SkipReason::kPresent);
}

// A path an area has, as DOS compares them, or a DOS device is never made.
TEST(EchoAreas, UnsafePathsAreNeverMade) {
  const engine::AreaBytes old = fixtures::MessageAreas({{.name = "Netmail", .path = "c:/pb/sq/area1"}});
  const EchoList tags = ListOf({{"AREA1", "", 1}, {"NUL", "", 2}, {"com1.msg", "", 3}, {"Con", "", 4},
                                {"GOOD", "", 5}, {"good", "", 6}});
  struct Case {
    std::string pathTemplate;
    std::vector<std::string> paths;  // of the areas added
    std::vector<std::string> skips;  // why, after the tags already listed
  };
  // With {TAG} the name cannot be altered, so a taken path or a device name skips the entry. With
  // {TAG8} it can: AREA1 becomes AREA11, NUL becomes NUL1, and com1.msg loses its dot and as
  // COM1MSG names no device. In the last case the device is in the directory part, its extension
  // ignored, so all five different tags are skipped.
  const Case cases[] = {
      {"C:\\PB\\SQ\\{TAG}",
       {"C:\\PB\\SQ\\GOOD"},
       {"its path C:\\PB\\SQ\\AREA1 is the path of area 1",
        "its path C:\\PB\\SQ\\NUL would name the DOS device NUL",
        "its path C:\\PB\\SQ\\COM1.MSG would name the DOS device COM1",
        "its path C:\\PB\\SQ\\CON would name the DOS device CON"}},
      {"C:\\PB\\SQ\\{TAG8}",
       {"C:\\PB\\SQ\\AREA11", "C:\\PB\\SQ\\NUL1", "C:\\PB\\SQ\\COM1MSG",
        "C:\\PB\\SQ\\CON1", "C:\\PB\\SQ\\GOOD"},
       {}},
      // A device the template names no other DOS name can mend.
      {"C:\\NUL.DIR\\{TAG8}", {}, std::vector<std::string>(5, "its path ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathTemplate);
    engine::AreaBytes records = old;
    const EchoAreasOutcome outcome = AppendEchoAreas(Messages(), records, tags, Settings(c.pathTemplate));
    ASSERT_FALSE(outcome.error) << *outcome.error;
    std::vector<std::string> paths;
    for (const NewEchoArea& area : outcome.added) paths.push_back(area.path);
    EXPECT_EQ(paths, c.paths);
    ASSERT_EQ(outcome.skipped.size(), c.skips.size() + 1);
    for (std::size_t k = 0; k < c.skips.size(); ++k) {
      EXPECT_EQ(outcome.skipped[k].why.substr(0, c.skips[k].size()), c.skips[k]);
    }
    EXPECT_EQ(outcome.skipped.back().why, "listed on line 5 already");
  }
}

// Every name DOS opens as a device, whatever the case or extension of the tag.
TEST(EchoAreas, EveryDosDeviceNameIsRefusedAsAPath) {
  std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL"};
  for (const char* port : {"COM", "LPT"}) {
    for (char digit = '1'; digit <= '9'; ++digit) devices.push_back(port + std::string(1, digit));
  }
  for (const std::string& device : devices) {
    SCOPED_TRACE(device);
    engine::AreaBytes records = fixtures::MessageAreas({{.name = "Netmail", .path = "C:\\PB\\NET"}});
    std::string tag = device + ".msg";
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    const EchoAreasOutcome outcome =
        AppendEchoAreas(Messages(), records, ListOf({{tag, "", 1}}), Settings("C:\\PB\\SQ\\{TAG}"));
    ASSERT_FALSE(outcome.error) << *outcome.error;
    EXPECT_TRUE(outcome.added.empty());
    ASSERT_EQ(outcome.skipped.size(), 1u);
    EXPECT_NE(outcome.skipped[0].why.find("would name the DOS device " + device), std::string::npos)
        << outcome.skipped[0].why;
  }
}

// The clock device is a DOS device like the others, in a template as in a tag.
TEST(EchoAreas, ThePathOfTheClockDeviceIsRefusedToo) {
  engine::AreaBytes records;
  const EchoAreasOutcome outcome =
      AppendEchoAreas(Messages(), records, ListOf({{"GOOD", "", 1}}), Settings("C:\\clock$\\{TAG}"));
  ASSERT_FALSE(outcome.error) << *outcome.error;
  EXPECT_TRUE(outcome.added.empty());
  ASSERT_EQ(outcome.skipped.size(), 1u);
  // The template keeps its case as typed; the device is named as DOS knows it.
  EXPECT_EQ(outcome.skipped[0].why, "its path C:\\clock$\\GOOD would name the DOS device CLOCK$");
}

TEST(EchoAreas, TheListNeverPasses32768Areas) {
  // 32767 zeroed records leave room for exactly one more area.
  const engine::AreaBytes full(static_cast<std::size_t>(engine::kMaxAreas - 1) * kMessageAreaSize, 0);
  engine::AreaBytes records = full;
  const EchoList two = ListOf({{"ONE", "", 1}, {"TWO", "", 2}});
  // Two areas do not fit where one does, and then neither is added: the bytes stay as they were.
  EXPECT_EQ(AppendEchoAreas(Messages(), records, two, Settings("{TAG}")).error,
            "the list would pass 32768 areas");
  EXPECT_EQ(records, full);
  const EchoAreasOutcome last =
      AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 1}}), Settings("{TAG}"));
  ASSERT_FALSE(last.error);
  // The one free place is used. Its area number, 32768, is 2^15 and reads back from a signed
  // 16-bit field as -32768.
  EXPECT_EQ(engine::RecordCount(Messages(), records), engine::kMaxAreas);
  // Stored modulo 2^16, as every renumbering stores it.
  EXPECT_EQ(engine::ReadNumber(engine::RecordAt(Messages(), std::as_const(records), 32767),
                               MessageField("areaNumber")),
            -32768);
}

TEST(EchoAreas, SettingsAndPathsAreCheckedAgainstTheFormsLimits) {
  engine::AreaBytes records = fixtures::MessageAreas({{.name = "Old"}});
  EchoAreaSettings settings = Settings("{TAG}");
  // readLevel is now in the values twice, 10 and then 70000; the later one is checked as well.
  settings.values.push_back({"readLevel", "70000"});
  EXPECT_EQ(AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 1}}), settings).error,
            "readLevel: 70000 is above 65000");
  // 76 letters, a slash and ONE make 80 characters, one above the limit. This is reported as a
  // fault with the number of the list's line.
  const EchoAreasOutcome tooLong =
      AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 7}}), Settings(std::string(76, 'P') + "/{TAG}"));
  ASSERT_EQ(tooLong.faults.size(), 1u);
  EXPECT_EQ(tooLong.faults[0].Message(), "line 7: the path for ONE would be longer than 79 characters");
  // Code page 437 shows the arrow U+2190 as the glyph of control code 27, so the template counts
  // as holding a control character.
  EXPECT_EQ(AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 1}}), Settings("C:\\\u2190{TAG}"))
                .error,
            "the path template holds a control character or one code page 437 lacks");
  EXPECT_EQ(engine::RecordCount(Messages(), records), 1);
}

}  // namespace
}  // namespace zorvan::msgedit
