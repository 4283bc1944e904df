#include "tools/fixture_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "fileedit/file_area_record.h"
#include "msgedit/message_area_record.h"
#include "tests/support/scratch_directory.h"

namespace zorvan::fixtures {
namespace {

using engine::ReadNumber;
using engine::ReadTextField;
using fileedit::FileField;
using msgedit::MessageField;
using testing::PathExists;
using testing::ReadFileBytes;
using testing::ScratchDirectory;

std::span<const std::uint8_t> MessageAt(const Bytes& file, int position) {
  return std::span(file).subspan(static_cast<std::size_t>(position) * 500, 500);
}

std::span<const std::uint8_t> FileAt(const Bytes& file, int position) {
  return std::span(file).subspan(static_cast<std::size_t>(position) * 266, 266);
}

TEST(FixtureMessageArea, NumbersByPositionUnlessGivenAndFillsOnlyUnsetBytes) {
  Bytes file = MessageAreas({{.name = "Net Mail", .filler = 0xEE}, {.number = -3}, {}});
  ASSERT_EQ(file.size(), 1500u);
  EXPECT_EQ(ReadNumber(MessageAt(file, 0), MessageField("areaNumber")), 1);
  EXPECT_EQ(ReadNumber(MessageAt(file, 1), MessageField("areaNumber")), -3);
  EXPECT_EQ(ReadNumber(MessageAt(file, 2), MessageField("areaNumber")), 3);

  // The filler lies behind the terminators and in the kept bytes; every field holds
  // its value (0 when not given).
  const std::span<const std::uint8_t> area = MessageAt(file, 0);
  EXPECT_EQ(ReadTextField(area, MessageField("name")), "Net Mail");
  EXPECT_EQ(area[4 + 9], 0xEE);
  EXPECT_EQ(ReadNumber(area, MessageField("keptByte")), 0xEE);
  EXPECT_TRUE(
      std::all_of(area.begin() + 388, area.end(), [](std::uint8_t byte) { return byte == 0xEE; }));
  EXPECT_EQ(ReadNumber(area, MessageField("msgBase")), 1);  // Squish unless given
  EXPECT_EQ(ReadNumber(area, MessageField("writeFlags")), 0u);
  EXPECT_EQ(ReadNumber(area, MessageField("killDays")), 0);
  EXPECT_EQ(ReadNumber(area, MessageField("nameOptions")), 0);
}

TEST(FixtureFileArea, SizesAndFiller) {
  Bytes file = FileAreas({{.name = "Uploads", .dateFormat = 2, .filler = 0x11}, {}});
  ASSERT_EQ(file.size(), 532u);
  const std::span<const std::uint8_t> area = FileAt(file, 0);
  EXPECT_EQ(ReadTextField(area, FileField("name")), "Uploads");
  EXPECT_EQ(ReadNumber(area, FileField("dateFormat")), 2);
  EXPECT_EQ(ReadNumber(area, FileField("keptByte")), 0x11);
  EXPECT_EQ(area[264], 0x11);
  EXPECT_EQ(area[265], 0x11);
  EXPECT_EQ(area[90], 0x11);  // behind the empty listing file
  EXPECT_EQ(ReadNumber(area, FileField("maxFiles")), 0);
}

TEST(FixtureLookups, GroupAddressAndSettingsRecords) {
  // Each name has 100 bytes, so at most 99 of the 120 letters can stay before the zero in byte
  // 199.
  Bytes groups = GroupRecords({"Fido", std::string(120, 'L')});
  ASSERT_EQ(groups.size(), 200u);
  // The explicit length 5 keeps the zero in the expected string; without it the string would end
  // after "Fido".
  EXPECT_EQ(std::string(groups.begin(), groups.begin() + 5), std::string("Fido\0", 5));
  EXPECT_EQ(groups[199], 0);  // a name too long still ends in a zero
  // An address is four 16-bit numbers, low byte first: 280 is 0x0118 and becomes 24, 1.
  EXPECT_EQ(AkaRecords({{2, 280, 1, 0x1234}}), (Bytes{2, 0, 24, 1, 1, 0, 0x34, 0x12}));
  EXPECT_EQ(SettingsRecord(0x0105), (Bytes{5, 1}));
  // A is the top bit and the letters run down to Z at 0x40, followed by 1 at 0x20 down to 6 at bit
  // 0. "ZA-1" therefore gives 0x80000000 + 0x40 + 0x20: the order is free and the dash adds
  // nothing.
  EXPECT_EQ(Flags("A"), 0x80000000u);
  EXPECT_EQ(Flags("6"), 1u);
  EXPECT_EQ(Flags("ZA-1"), 0x80000060u);
  EXPECT_THROW(Flags("a"), std::invalid_argument);
}

TEST(BbsDescription, ParsesIntoTheBytesOfTheSameAreasBuiltByHand) {
  BbsContents bbs = ParseBbsDescription(R"(
# a comment, then a blank line

message name="Net Mail" base=squish path=C:\PB\MSG\NET read=10 write=0x20 readflags=A6 groups=1,2 kill=-1 filler=7
message number=9 name=Local base=hudson board=12 kind=0 aka=2 allgroups=1 nameoptions=3 echo=LOCAL_ECHO
messages 2
file name="Uploads" list=C:\FILES\UP\FILES.BBS level=65535 flags=S denied=Z groups=3 dateformat=1 nottop=1
files 1
mgroup Fido Net
fgroup Local
aka 2:280/1.5
aka 21:3/4
mcolumn 5
nofcolumn
)");
  MessageAreaFields netMail{.name = "Net Mail",
                          .msgBase = 1,
                          .path = "C:\\PB\\MSG\\NET",
                          .readLevel = 10,
                          .writeLevel = 0x20,
                          .readFlags = 0x80000001,
                          .killDays = -1,
                          .groups = {1, 2, 0, 0},
                          .filler = 7};
  MessageAreaFields local{.number = 9,
                        .name = "Local",
                        .msgBase = 0,
                        .hudsonBase = 12,
                        .aka = 2,
                        .echoTag = "LOCAL_ECHO",
                        .allGroups = 1,
                        .nameOptions = 3};
  // The line "messages 2" appends two areas after the two described, and they are named by their
  // position in the whole list, hence 3 and 4.
  MessageAreaFields third{.name = "Area 3"};
  MessageAreaFields fourth{.name = "Area 4"};
  // Comparing built bytes also covers the fields not named here, which must end up with the same
  // defaults on both sides.
  EXPECT_EQ(MessageAreas(bbs.messageAreas), MessageAreas({netMail, local, third, fourth}));

  FileAreaFields uploads{.name = "Uploads",
                       .listingFile = "C:\\FILES\\UP\\FILES.BBS",
                       .accessLevel = 65535,
                       .accessFlags = Flags("S"),
                       .notInTopFiles = 1,
                       .groups = {3, 0, 0, 0},
                       .deniedFlags = Flags("Z"),
                       .dateFormat = 1};
  EXPECT_EQ(FileAreas(bbs.fileAreas), FileAreas({uploads, {.name = "Area 2"}}));

  EXPECT_EQ(bbs.messageGroups, std::vector<std::string>{"Fido Net"});
  EXPECT_EQ(bbs.fileGroups, std::vector<std::string>{"Local"});
  // An address without a point gets point 0.
  EXPECT_EQ(AkaRecords(bbs.akas), AkaRecords({{2, 280, 1, 5}, {21, 3, 4, 0}}));
  EXPECT_EQ(bbs.messageColumn, 5);
  EXPECT_FALSE(bbs.fileColumn.has_value());
}

TEST(BbsDescription, MalformedLinesNameTheirLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"bogus 1", "line 1: unknown item"},
      {"\nmessage name=\"open", "line 2: unclosed quote"},
      {"message colour=7", "no such key colour"},
      {"message read=70000", "bad number"},
      {"file level=ten", "bad number"},
      {"message readflags=a", "no flag a"},
      {"message groups=1,2,3,4,5", "more than four groups"},
      {"aka 2-280-1", "address Z:N/F.P expected"},
      {"message name", "KEY=VALUE expected"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseBbsDescription(text);
      // ADD_FAILURE records the failure without throwing std::invalid_argument, so the handler
      // below runs only for a rejected text.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
          << text << " -> " << error.what();
    }
  }
}

TEST(BbsDirectory, WritesEveryFileAndDropsASettingsFileLeftOut) {
  ScratchDirectory scratch;
  BbsContents bbs = ParseBbsDescription("messages 3\nfiles 2\nmgroup A\naka 1:2/3\nnomcolumn\n");
  testing::WriteFileBytes("bbs", {});  // a file where the directory should go is an error
  EXPECT_ANY_THROW(WriteBbsDirectory("bbs/sub", bbs));

  std::filesystem::create_directory("old");
  // This settings file is already there before the write, and nomcolumn must make it disappear.
  // The file column is not mentioned in the description and is written as 1, low byte first.
  testing::WriteFileBytes("old/MZORVAN.CFG", {9, 0});
  WriteBbsDirectory("old", bbs);
  EXPECT_EQ(ReadFileBytes("old/MESSAGES.PB").size(), 1500u);
  EXPECT_EQ(ReadFileBytes("old/FILECFG.PRO").size(), 532u);
  EXPECT_EQ(ReadFileBytes("old/MGROUPS.PB").size(), 100u);
  EXPECT_EQ(ReadFileBytes("old/FGROUPS.PB").size(), 0u);
  EXPECT_EQ(ReadFileBytes("old/AKA.PRO").size(), 8u);
  EXPECT_FALSE(PathExists("old/MZORVAN.CFG"));
  EXPECT_EQ(ReadFileBytes("old/FZORVAN.CFG"), (Bytes{1, 0}));
}

TEST(DemoBbs, IsAPlausibleBbsOfAllFourBases) {
  ScratchDirectory scratch;
  WriteBbsDirectory("demo", DemoBbs());
  Bytes messages = ReadFileBytes("demo/MESSAGES.PB");
  Bytes files = ReadFileBytes("demo/FILECFG.PRO");
  ASSERT_EQ(messages.size(), 60u * 500);
  ASSERT_EQ(files.size(), 40u * 266);
  EXPECT_EQ(ReadFileBytes("demo/AKA.PRO").size(), 5u * 8);
  EXPECT_GE(ReadFileBytes("demo/MGROUPS.PB").size(), 4u * 100);
  EXPECT_GE(ReadFileBytes("demo/FGROUPS.PB").size(), 4u * 100);
  EXPECT_EQ(ReadFileBytes("demo/MZORVAN.CFG"), (Bytes{1, 0}));
  EXPECT_EQ(ReadFileBytes("demo/FZORVAN.CFG"), (Bytes{1, 0}));

  std::set<int> bases;
  std::set<std::string> names;
  bool duplicateName = false, emptyName = false, longName = false;
  for (int position = 0; position < 60; ++position) {
    const std::span<const std::uint8_t> area = MessageAt(messages, position);
    EXPECT_EQ(ReadNumber(area, MessageField("areaNumber")), position + 1);
    bases.insert(static_cast<int>(ReadNumber(area, MessageField("msgBase"))));
    std::string name = ReadTextField(area, MessageField("name"));
    duplicateName |= !names.insert(name).second;
    emptyName |= name.empty();
    longName |= name.size() > 70;
    if (ReadNumber(area, MessageField("msgBase")) == 0 && !name.empty()) {
      EXPECT_GT(ReadNumber(area, MessageField("hudsonBase")), 0) << name;
    }
    if (ReadNumber(area, MessageField("msgBase")) != 0) {
      EXPECT_FALSE(ReadTextField(area, MessageField("path")).empty()) << name;
    }
  }
  EXPECT_EQ(bases, (std::set<int>{0, 1, 2, 3}));
  EXPECT_TRUE(duplicateName);
  EXPECT_TRUE(emptyName);
  EXPECT_TRUE(longName);
  for (int position = 0; position < 40; ++position) {
    EXPECT_FALSE(ReadTextField(FileAt(files, position), FileField("fileLocation")).empty());
  }
}

}  // namespace
}  // namespace zorvan::fixtures
