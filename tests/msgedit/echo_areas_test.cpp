#include "msgedit/echo_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/area_file.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "tools/fixture_builder.h"

namespace zorvan::msgedit {
namespace {

const engine::AreaKind& Messages() { return MessageAreaKind(); }

std::vector<std::pair<std::string, std::string>> TagsAndDescriptions(const EchoList& list) {
  std::vector<std::pair<std::string, std::string>> read;
  for (const EchoEntry& entry : list.entries) read.emplace_back(entry.tag, entry.description);
  return read;
}

TEST(EchoList, EchoListsWithCommentsTabsAndBlanks) {
  const EchoList list = ReadEchoList(
      "; FidoNet echo list\r\n"
      "% updated weekly\n"
      "  # and this\n"
      "\n"
      "FIDO_SYSOP\tSysops of the net \t\r\n"
      "ZORVAN.TEST      A test   echo\n"
      "lower_case\n");
  ASSERT_FALSE(list.error) << list.error->Message();
  EXPECT_EQ(list.format, EchoListFormat::kEchoList);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"FIDO_SYSOP", "Sysops of the net"}, {"ZORVAN.TEST", "A test   echo"}, {"lower_case", ""}};
  EXPECT_EQ(TagsAndDescriptions(list), expected);
  EXPECT_EQ(list.entries[1].line, 6);
}

TEST(EchoList, AreasBbsIsToldFromItsContent) {
  const EchoList list = ReadEchoList(
      "The Zorvan Demo BBS, Berlin\n"
      "; passed through\n"
      "C:\\MAIL\\SYSOP   FIDO_SYSOP   2:250/1 2:250/2.1 250/3\n"
      "12 HUDSON_ECHO 2:250/1@fidonet\n"
      "/var/spool/mail/general\tGENERAL\n");
  ASSERT_FALSE(list.error) << list.error->Message();
  EXPECT_EQ(list.format, EchoListFormat::kAreasBbs);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"FIDO_SYSOP", ""}, {"HUDSON_ECHO", ""}, {"GENERAL", ""}};
  EXPECT_EQ(TagsAndDescriptions(list), expected);
}

TEST(EchoList, AListIsAnAreasBbsOnlyWhenItsSecondLineBeginsWithAPath) {
  // Two words on the first line are an echo, never taken for an origin; tags come in
  // any case.
  const EchoList echoes = ReadEchoList("Astro astronomy\nFido_Chat Chat of the net\nLOCAL\n");
  ASSERT_FALSE(echoes.error) << echoes.error->Message();
  EXPECT_EQ(echoes.format, EchoListFormat::kEchoList);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Astro", "astronomy"}, {"Fido_Chat", "Chat of the net"}, {"LOCAL", ""}};
  EXPECT_EQ(TagsAndDescriptions(echoes), expected);
  EXPECT_EQ(ReadEchoList("Astro astronomy\n/var/mail/astro ASTRO 2:250/1\n").format,
            EchoListFormat::kAreasBbs);
}

TEST(EchoList, TheFirstLineThatDoesNotFitTheListsFormatIsRefused) {
  const std::pair<std::string_view, int> refusals[] = {
      {"Origin line\nC:\\MAIL\\A  ECHO_A  2:250/1\nC:\\MAIL\\B  ECHO_B  a link\n", 3},
      {"GOOD one\nBAD\x01 binary\n", 2},
      {"GOOD one\nPATH\\TAG Two words\n", 2},
      {"GOOD one\nC:\\MAIL\\A\n", 2},
      // As {TAG} these would make the path the base directory or its parent.
      {"GOOD one\n.. the parent\n", 2},
      {"Origin line\nC:\\MAIL\\A  ECHO_A  2:250/1\nC:\\MAIL\\B  .  2:250/1\n", 3},
  };
  for (auto [text, line] : refusals) {
    const EchoList list = ReadEchoList(text);
    ASSERT_TRUE(list.error) << text;
    EXPECT_EQ(list.error->line, line) << text;
    EXPECT_TRUE(list.entries.empty());
  }
  EXPECT_EQ(ReadEchoList("GOOD one\n.. the parent\n").error->Message(),
            "line 2: is no \"TAG description\" line of an echo list: .. the parent");
  EXPECT_EQ(ReadEchoList("Origin\nC:\\A ECHO_A\nC:\\B\n").error->Message(),
            "line 3: is no \"path tag links\" line of an AREAS.BBS: C:\\B");
}

TEST(EchoList, UnicodeListsAreReadInCodePage437AndOthersTakenAsIt) {
  EXPECT_EQ(ReadEchoList("CAFE Caf\u00E9 talk\n").entries.at(0).description, "Caf\x82 talk");
  EXPECT_EQ(ReadEchoList("CAFE Caf\x82 talk\n").entries.at(0).description, "Caf\x82 talk");
  const EchoList marked = ReadEchoList("\xEF\xBB\xBF" "CAFE Caf\u00E9 talk\n");
  ASSERT_FALSE(marked.error) << marked.error->Message();
  EXPECT_EQ(marked.entries.at(0).tag, "CAFE");
  EXPECT_TRUE(ReadEchoList("").entries.empty());
  EXPECT_FALSE(ReadEchoList("").error);
}

EchoAreaSettings Settings(std::string pathTemplate) {
  EchoAreaSettings settings;
  settings.pathTemplate = std::move(pathTemplate);
  settings.values = {{"msgKind", "2"}, {"msgBase", "3"},   {"aka", "1"},        {"groups1", "9"},
                     {"readLevel", "10"}, {"writeLevel", "20"}, {"sysopLevel", "100"}};
  return settings;
}

EchoList ListOf(std::vector<EchoEntry> entries) {
  EchoList list;
  list.entries = std::move(entries);
  return list;
}

TEST(EchoAreas, NewTagsBecomeEchomailAreasBehindTheOldOnes) {
  engine::AreaBytes records = fixtures::MessageAreas(
      {{.name = "Sysops", .echoTag = "fido_sysop", .filler = 0xAA}, {.name = "Local", .filler = 0xAA}});
  const engine::AreaBytes old = records;
  const std::string longDescription(100, 'd');
  const std::string longTag(70, 'T');
  const EchoAreasOutcome outcome = AppendEchoAreas(
      Messages(), records,
      ListOf({{"FIDO_SYSOP", "present in other case", 1},
              {"NEW_ECHO", longDescription, 2},
              {"new_echo", "given twice", 3},
              {longTag, "", 4}}),
      Settings("C:\\JAM\\{tag8}{TAG8}"));

  ASSERT_FALSE(outcome.error) << *outcome.error;
  ASSERT_EQ(outcome.skipped.size(), 2u);
  EXPECT_EQ(outcome.skipped[0].why, "area 1 holds it already");
  EXPECT_EQ(outcome.skipped[1].why, "listed on line 2 already");
  EXPECT_EQ(outcome.skipped[1].tag, "NEW_ECHO");
  ASSERT_EQ(engine::RecordCount(Messages(), records), 4);
  EXPECT_TRUE(std::equal(old.begin(), old.end(), records.begin()));
  const ConstMessageAreaView first(engine::RecordAt(Messages(), std::as_const(records), 2));
  EXPECT_EQ(first.areaNumber(), 3);
  EXPECT_EQ(first.name(), std::string(79, 'd'));
  EXPECT_EQ(first.echoTag(), "NEW_ECHO");
  EXPECT_EQ(first.path(), "C:\\JAM\\{TAG8}NEW_ECHO");
  EXPECT_EQ(first.msgKind(), 2);
  EXPECT_EQ(first.msgBase(), 3);
  EXPECT_EQ(first.aka(), 1);
  EXPECT_EQ(first.groups(0), 9);
  EXPECT_EQ(first.readLevel(), 10);
  EXPECT_EQ(first.writeLevel(), 20);
  EXPECT_EQ(first.sysopLevel(), 100);
  const ConstMessageAreaView second(engine::RecordAt(Messages(), std::as_const(records), 3));
  EXPECT_EQ(second.echoTag(), std::string(60, 'T'));
  EXPECT_EQ(second.name(), std::string(60, 'T'));  // no description: the tag
  EXPECT_EQ(second.areaNumber(), 4);
}

TEST(EchoAreas, DosNamesAreUniqueAmongThePathsOfTheFile) {
  engine::AreaBytes records = fixtures::MessageAreas({{.path = "C:\\JAM\\FIDONETS"}});
  const EchoAreasOutcome outcome = AppendEchoAreas(
      Messages(), records,
      ListOf({{"FIDONET.SYSOP", "", 1}, {"FIDONETSYSOP2", "", 2}, {"FIDO", "", 3}, {"...", "", 4}}),
      Settings("c:\\jam\\{TAG8}"));
  ASSERT_FALSE(outcome.error) << *outcome.error;
  std::vector<std::string> paths;
  for (const NewEchoArea& area : outcome.added) paths.push_back(area.path);
  const std::vector<std::string> expected = {"C:\\JAM\\FIDONET1", "C:\\JAM\\FIDONET2",
                                             "C:\\JAM\\FIDO", "C:\\JAM\\ECHO"};
  EXPECT_EQ(paths, expected);
  EXPECT_EQ(DosNameOfTag("fido-net_x.y"), "FIDO-NET");
}

TEST(EchoAreas, TagsAreStoredUpperCasedAndTheNameKeepsTheirCase) {
  engine::AreaBytes records = fixtures::MessageAreas({{.name = "Chat", .echoTag = "FIDO_CHAT"}});
  const EchoAreasOutcome outcome = AppendEchoAreas(
      Messages(), records, ReadEchoList("Astro\nfido_chat Chat\n"), Settings("C:\\JAM\\{TAG}"));
  ASSERT_FALSE(outcome.error) << *outcome.error;
  ASSERT_EQ(outcome.added.size(), 1u);
  const ConstMessageAreaView astro(engine::RecordAt(Messages(), std::as_const(records), 1));
  EXPECT_EQ(astro.echoTag(), "ASTRO");
  EXPECT_EQ(astro.name(), "Astro");
  EXPECT_EQ(astro.path(), "C:\\JAM\\ASTRO");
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

// The clock device is a DOS device like the others, in a template as in a tag.
TEST(EchoAreas, ThePathOfTheClockDeviceIsRefusedToo) {
  engine::AreaBytes records;
  const EchoAreasOutcome outcome =
      AppendEchoAreas(Messages(), records, ListOf({{"GOOD", "", 1}}), Settings("C:\\clock$\\{TAG}"));
  ASSERT_FALSE(outcome.error) << *outcome.error;
  EXPECT_TRUE(outcome.added.empty());
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(outcome.skipped[0].why, "its path C:\\CLOCK$\\GOOD would name the DOS device CLOCK$");
}

TEST(EchoAreas, TheListNeverPasses32768Areas) {
  const engine::AreaBytes full(static_cast<std::size_t>(engine::kMaxAreas - 1) * kMessageAreaSize, 0);
  engine::AreaBytes records = full;
  const EchoList two = ListOf({{"ONE", "", 1}, {"TWO", "", 2}});
  EXPECT_EQ(AppendEchoAreas(Messages(), records, two, Settings("{TAG}")).error,
            "the list would pass 32768 areas");
  EXPECT_EQ(records, full);
  const EchoAreasOutcome last =
      AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 1}}), Settings("{TAG}"));
  ASSERT_FALSE(last.error);
  EXPECT_EQ(engine::RecordCount(Messages(), records), engine::kMaxAreas);
  // Stored modulo 2^16, as every renumbering stores it.
  EXPECT_EQ(ConstMessageAreaView(engine::RecordAt(Messages(), std::as_const(records), 32767)).areaNumber(),
            -32768);
}

TEST(EchoAreas, SettingsAndPathsAreCheckedAgainstTheFormsLimits) {
  engine::AreaBytes records = fixtures::MessageAreas({{.name = "Old"}});
  EchoAreaSettings settings = Settings("{TAG}");
  settings.values.push_back({"readLevel", "70000"});
  EXPECT_EQ(AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 1}}), settings).error,
            "readLevel: 70000 is above 65000");
  EXPECT_EQ(AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 7}}),
                            Settings(std::string(76, 'P') + "/{TAG}"))
                .error,
            "line 7, path: the path for ONE would be longer than 79 characters");
  EXPECT_EQ(AppendEchoAreas(Messages(), records, ListOf({{"ONE", "", 1}}), Settings("C:\\\u2190{TAG}"))
                .error,
            "the path template holds a control character or one code page 437 lacks");
  EXPECT_EQ(engine::RecordCount(Messages(), records), 1);
}

}  // namespace
}  // namespace zorvan::msgedit
