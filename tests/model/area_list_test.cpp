/*
 * Turns area records into CSV and JSON lists and back, all in memory, and checks texts, bytes and
 * error messages exactly. An import changes the record vector it is given in place, growing it for
 * added areas, and returns an outcome with an optional error, the values changed and the number of
 * areas added. The tests therefore keep a copy of the records from before, or build the expected
 * bytes with the field functions. One table of faulty lists serves twice: first for the wording of
 * each refusal, then to show that a list read byte by byte gives the same outcome as one read
 * whole.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <tuple>
#include <utility>

#include "model/area_columns.h"
#include "model/area_export.h"
#include "model/area_file.h"
#include "model/area_import.h"
#include "fileedit/file_area_kind.h"
#include "fileedit/file_area_record.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

// The two kinds count differently: a message area's position starts at 1, a file area's at 0.
// Position 2 in a list is the second message area but the third file area, while RecordAt counts
// from 0 for both.
const AreaKind& Messages() { return msgedit::MessageAreaKind(); }
const AreaKind& Files() { return fileedit::FileAreaKind(); }

// Every byte random: names that fill their field without a zero, codes no editor
// writes, levels above the form's limits, control codes in the texts.
AreaBytes RandomRecords(const AreaKind& kind, int count, unsigned seed) {
  // The caller's fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  // The standard does not allow a one-byte type for this distribution, so it draws an int; 0 to
  // 255 fits the cast to a byte without loss.
  std::uniform_int_distribution<int> byte(0, 255);
  AreaBytes records(static_cast<std::size_t>(count) * kind.recordSize);
  for (auto& b : records) b = static_cast<std::uint8_t>(byte(random));
  return records;
}

// Takes the list as one whole text. Tests that hand a list out in pieces call ImportList
// themselves.
ImportOutcome Import(const AreaKind& kind, AreaBytes& records, std::string_view list) {
  return ImportList(kind, records, list);
}

// CSV separated by commas and by semicolons, and JSON.
TEST(AreaList, AnExportImportedUnchangedChangesNoByte) {
  for (const AreaKind* kind : {&Messages(), &Files()}) {
    const AreaBytes original = RandomRecords(*kind, 1000, 14);
    for (const char* format : {",", ";", "json"}) {
      AreaBytes records = original;
      // The comparison builds a std::string because two char pointers would compare addresses. For
      // the other two formats the text is a single character, and *format passes it as the
      // separator.
      const std::string list = format == std::string("json") ? ExportJson(*kind, records)
                                                             : ExportCsv(*kind, records, *format);
      const ImportOutcome outcome = Import(*kind, records, list);
      // The message is streamed only when the assertion fails, so the error is not dereferenced
      // when there is none.
      ASSERT_FALSE(outcome.error) << kind->areaFile << " " << outcome.error->Message();
      // Equal bytes alone would not show this: a value written over itself leaves the record as it
      // was but must not be reported as a change either.
      EXPECT_TRUE(outcome.changes.empty()) << kind->areaFile << " " << format;
      EXPECT_EQ(records, original) << kind->areaFile << " " << format;
    }
  }
}

// The export is written as it goes; its bytes are those of the whole document built
// and printed by the JSON library, control codes, quotes and backslashes included.
TEST(AreaList, JsonWrittenAsItGoesIsTheLibrarysDocument) {
  for (const AreaKind* kind : {&Messages(), &Files()}) {
    // No area gives an empty array, one area an array without a comma, and 300 areas the
    // separators between elements, which a writer that prints as it goes has to place itself.
    for (const int count : {0, 1, 300}) {
      const AreaBytes records = RandomRecords(*kind, count, 7);
      const std::vector<AreaColumn> columns = AreaColumns(*kind);
      // The ordered type keeps keys in the order they are added. The plain json type sorts them by
      // name, and the text would then differ from the export, which follows the column order.
      nlohmann::ordered_json areas = nlohmann::ordered_json::array();
      for (int position = 0; position < count; ++position) {
        const auto record = RecordAt(*kind, records, position);
        nlohmann::ordered_json area;
        area[std::string(kPositionColumn)] = position + kind->firstPosition;
        for (const AreaColumn& column : columns) {
          // The record is asked as well as the column, since one enumeration column can hold both
          // forms: a code with a name is a string, a code without one a number.
          if (ExportedAsString(record, column)) {
            area[column.name] = ColumnText(record, column);
          } else {
            area[column.name] = ReadNumber(record, *column.field, column.index);
          }
        }
        areas.push_back(std::move(area));
      }
      // dump(2) indents by two spaces and ends without a line break, so one is added. It throws on
      // text that is not UTF-8, so random text bytes get this far only if ColumnText has converted
      // them.
      EXPECT_EQ(ExportJson(*kind, records), areas.dump(2) + '\n')
          << kind->areaFile << " " << count;
    }
  }
}

AreaBytes SampleMessageAreas() {
  return fixtures::MessageAreas({
      {.name = "Caf\x82, \"Chat\"", .msgBase = 3, .path = "C:\\JAM\\CHAT", .readLevel = 65535,
       .readFlags = fixtures::Flags("AC6"), .killDays = -1, .groups = {5, 0, 0, 7}, .filler = 0xAA},
      {.name = "Second", .msgKind = 9, .msgBase = 0, .hudsonBase = 4, .filler = 0xAA},
  });
}

// Enumerations by their names, a code no name has as a number.
TEST(AreaList, ExportsTextsAsUtf8FlagsAsLettersEnumerationsByNameAndNumbersAsStored) {
  const AreaBytes records = SampleMessageAreas();
  const std::string csv = ExportCsv(Messages(), records);
  EXPECT_TRUE(csv.starts_with("position,areaNumber,hudsonBase,name,msgType,"));
  // The comma and the quotes in the name force a quoted field with each inner quote doubled. Level
  // 65535 is exported although an import stops at 65000: the export shows what is stored and
  // applies no limit.
  EXPECT_NE(csv.find("\r\n1,1,0,\"Caf\u00E9, \"\"Chat\"\"\",private/public,local,jam,C:\\JAM\\CHAT,"
                     "realnamesonly,65535,AC6,"),
            std::string::npos)
      << csv.substr(0, 400);
  // The unnamed msgKind 9 stands between two names: msgType 0 gives private/public and msgBase 0
  // gives hudson.
  EXPECT_NE(csv.find("\r\n2,2,4,Second,private/public,9,hudson,"), std::string::npos);
  const std::string json = ExportJson(Messages(), records);
  for (const char* shown : {"\"name\": \"Caf\u00E9, \\\"Chat\\\"\"", "\"readLevel\": 65535",
                            "\"readFlags\": \"AC6\"", "\"killDays\": -1", "\"groups4\": 7",
                            "\"msgBase\": \"jam\"", "\"msgKind\": 9", "\"position\": 2"}) {
    EXPECT_NE(json.find(shown), std::string::npos) << shown;
  }
  // A diff names keptTail among an area's fields, but an export leaves such bytes out. The import
  // matches this by refusing keptByte as no such column.
  for (const std::string* list : {&csv, &json}) {
    EXPECT_EQ(list->find("keptTail"), std::string::npos);
    EXPECT_EQ(list->find("keptByte"), std::string::npos);
  }
}

// The last choice has its name; the code one past it has none and is its number.
TEST(AreaList, AnEnumerationCodeJustPastTheLastChoiceIsExportedAsItsNumber) {
  // The comma behind the 4 keeps a longer number such as 40 from matching. The names need none, as
  // their closing quote ends them.
  const struct {
    std::uint8_t msgBase;
    const char* shown;
  } cases[] = {{0, "\"msgBase\": \"hudson\""}, {3, "\"msgBase\": \"jam\""}, {4, "\"msgBase\": 4,"}};
  for (const auto& c : cases) {
    const std::string json =
        ExportJson(Messages(), fixtures::MessageAreas({{.name = "Area", .msgBase = c.msgBase}}));
    EXPECT_NE(json.find(c.shown), std::string::npos) << json.substr(0, 300);
  }
}

TEST(AreaList, OnlyTheValuesGivenAreWrittenAndTheBytesBehindTextsStay) {
  AreaBytes records = SampleMessageAreas();
  // The expected bytes are made by writing single fields into a copy. Comparing whole records
  // afterwards shows that no byte outside those fields changed.
  AreaBytes expected = records;
  const std::span<std::uint8_t> second = RecordAt(Messages(), expected, 1);
  engine::WriteTextField(second, msgedit::MessageField("name"), "New");
  engine::WriteNumber(second, msgedit::MessageField("readFlags"), fixtures::Flags("BZ"));
  const std::span<std::uint8_t> first = RecordAt(Messages(), expected, 0);
  engine::WriteTextField(first, msgedit::MessageField("path"), "D:\\JAM\\CHAT");

  // Row by row: area 2 gets a new name and the flags BZ from "zb-", and its empty path stays
  // empty. Area 1 loses its name and gets a new path, while CA6 is the set AC6 it already holds.
  const ImportOutcome outcome =
      Import(Messages(), records, "position,name,readFlags,path\n2,New,zb-,\n1,,CA6,d:\\jam\\chat\n");

  ASSERT_FALSE(outcome.error) << outcome.error->Message();
  // Area 1 is given an empty name: taken as the change it is.
  engine::WriteTextField(RecordAt(Messages(), expected, 0), msgedit::MessageField("name"), "");
  EXPECT_EQ(records, expected);
  // Eight cells lie behind the header and two of them give positions. Of the six values left, area
  // 2's empty path and area 1's flags equal what is stored, which leaves four changes, listed in
  // the order of the rows: area 2 first, then area 1.
  ASSERT_EQ(outcome.changes.size(), 4u);
  EXPECT_EQ(outcome.changes[0].position, 2);
  EXPECT_EQ(outcome.changes[0].before, "Second");
  EXPECT_EQ(outcome.changes[0].after, "New");
  EXPECT_EQ(outcome.changes[3].after, "D:\\JAM\\CHAT");  // upper-cased as the form types it
}

TEST(AreaList, RowsGoToTheAreaTheirPositionNamesElseToTheirPlace) {
  // File areas are counted from 0, as their list shows them.
  AreaBytes records = fixtures::FileAreas(fixtures::NumberedFileAreas(3));
  ASSERT_FALSE(Import(Files(), records,
                      R"([{"position": 2, "accessLevel": 30}, {"position": 0, "accessLevel": 10}])")
                   .error);
  EXPECT_EQ(Import(Files(), records, "position,name\n-1,A\n").error->Message(),
            "line 2, position: -1 is no area of the file (0 to 2)");
  // The error carries the line of the repeated row and names the earlier line in its text.
  EXPECT_EQ(Import(Files(), records, "position,name\n0,A\n0,B\n").error->Message(),
            "line 3: area 0 is given on line 2 already");
  // Area 0 is given a name that differs both from its first one and from the A of the refused
  // list, so exactly one change is due whichever of them it holds now.
  const ImportOutcome changed = Import(Files(), records, "position,name\n0,First\n");
  ASSERT_EQ(changed.changes.size(), 1u);
  EXPECT_EQ(changed.changes[0].position, 0);
  // Without a position column row k goes to the k-th area: 1 to the first, 2 to the second. The
  // third has no row and keeps its 0.
  ASSERT_FALSE(Import(Files(), records, "maxFiles\n1\n2\n").error);
  // Pairs of accessLevel and maxFiles. The levels come from the JSON list, which named area 2
  // before area 0, and must have survived the later imports that gave other columns.
  const int expected[][2] = {{10, 1}, {0, 2}, {30, 0}};
  for (int k = 0; k < 3; ++k) {
    const std::span<const std::uint8_t> area = RecordAt(Files(), std::as_const(records), k);
    EXPECT_EQ(engine::ReadNumber(area, fileedit::FileField("accessLevel")), expected[k][0]) << k;
    EXPECT_EQ(engine::ReadNumber(area, fileedit::FileField("maxFiles")), expected[k][1]) << k;
  }
}

// Rows behind the last area add areas, in order: blank records of the kind with the
// rows' values, a message area numbered by its place.
TEST(AreaList, RowsBehindTheLastAreaAddBlankAreasInOrder) {
  AreaBytes records = SampleMessageAreas();
  const AreaBytes asRead = records;
  const ImportOutcome outcome =
      Import(Messages(), records, "position,name,msgBase\n3,Third,jam\n1,First,jam\n4,Fourth,jam\n");
  ASSERT_FALSE(outcome.error) << outcome.error->Message();
  EXPECT_EQ(outcome.added, 2);
  EXPECT_EQ(outcome.lineOfArea, (std::vector<int>{3, 0, 2, 4}));
  ASSERT_EQ(RecordCount(Messages(), records), 4);
  EXPECT_TRUE(std::equal(asRead.begin() + 500, asRead.end(), records.begin() + 500));  // area 2
  // The whole record is compared, so the fields the row did not give must hold the blank values of
  // the kind, with no leftovers from neighbouring areas.
  const AreaBytes third = fixtures::MessageArea({.name = "Third", .msgBase = 3}, 2);
  EXPECT_EQ(AreaBytes(records.begin() + 1000, records.begin() + 1500), third);
  const std::span<const std::uint8_t> fourth = RecordAt(Messages(), std::as_const(records), 3);
  // The list has no areaNumber column; the 4 comes from the place of the new area.
  EXPECT_EQ(engine::ReadNumber(fourth, msgedit::MessageField("areaNumber")), 4);
  // Without a position, the rows past the file's areas add the rest.
  AreaBytes files = fixtures::FileAreas(fixtures::NumberedFileAreas(1));
  const ImportOutcome byPlace = Import(Files(), files, R"([{"name": "A"}, {"name": "B"}])");
  ASSERT_FALSE(byPlace.error) << byPlace.error->Message();
  // The file holds one area, so A renames it and only B is added. A file area takes 266 bytes, so
  // the new one starts at offset 266.
  EXPECT_EQ(byPlace.added, 1);
  EXPECT_EQ(AreaBytes(files.begin() + 266, files.end()), fixtures::FileAreas({{.name = "B"}}));
}

TEST(AreaList, AFullFileTakesNoAreaMore) {
  // File areas count from 0, so a full file ends at area 32767 and position 32768 is the very next
  // one. It leaves no gap, which makes the limit the only reason to refuse it.
  AreaBytes records(static_cast<std::size_t>(kMaxAreas) * Files().recordSize, 0);
  const ImportOutcome outcome = Import(Files(), records, "position,name\n32768,A\n");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->Message(), "line 2, position: a file holds no more than 32768 areas");
  // The refusal comes before the records grow.
  EXPECT_EQ(records.size(), static_cast<std::size_t>(kMaxAreas) * Files().recordSize);
}

// Names in any case and codes both; the form's text is its name too.
TEST(AreaList, EnumerationsAreTakenByNameOrCode) {
  AreaBytes records = SampleMessageAreas();
  const ImportOutcome outcome = Import(
      Messages(), records,
      R"([{"msgBase": "Squish", "msgKind": "pvtechomail", "nameOptions": 2},)"
      R"( {"msgBase": 2, "msgKind": "Echomail", "msgType": "To All"}])");
  ASSERT_FALSE(outcome.error) << outcome.error->Message();
  const std::span<const std::uint8_t> first = RecordAt(Messages(), std::as_const(records), 0);
  const std::span<const std::uint8_t> second = RecordAt(Messages(), std::as_const(records), 1);
  using msgedit::MessageField;
  const auto code = [](std::span<const std::uint8_t> area, const FieldSpec& field) {
    return static_cast<int>(ReadNumber(area, field));
  };
  // Comparing the codes as one vector shows them together when one is wrong.
  EXPECT_EQ(
      std::vector<int>({code(first, MessageField("msgBase")), code(first, MessageField("msgKind")),
                        code(first, MessageField("nameOptions"))}),
      std::vector<int>({1, 3, 2}));
  EXPECT_EQ(std::vector<int>({code(second, MessageField("msgBase")),
                              code(second, MessageField("msgKind")),
                              code(second, MessageField("msgType"))}),
            std::vector<int>({2, 2, 3}));
  // The change gives the name as an export writes it, not "Squish" as typed. It comes first
  // because changes follow the order of the list: by column order msgKind, which changes too,
  // would stand before msgBase.
  EXPECT_EQ(outcome.changes[0].after, "squish");
  AreaBytes files = fixtures::FileAreas(fixtures::NumberedFileAreas(1));
  // CSV has no backslash escapes, so the value read is dd\mm\yy, the name of code 2.
  ASSERT_FALSE(Import(Files(), files, "dateFormat\ndd\\mm\\yy\n").error);
  EXPECT_EQ(engine::ReadNumber(RecordAt(Files(), std::as_const(files), 0),
                               fileedit::FileField("dateFormat")),
            2);
}

// Lists with their first fault, each as the import names it.
const std::pair<std::string_view, std::string_view> kRefusals[] = {
    {"position,readLevel\n1,10\n2,70000\n", "line 3, readLevel: 70000 is above 65000"},
    {"name,readLeve\nA,1\n", "line 1, readLeve: no such column"},
    {"name,readLevel,name\nA,1,B\n", "line 1, name: is named twice"},
    {"name,readLevel\nA\n", "line 2: 1 values, the header names 2 separated by ','"},
    {"name,readLevel\nA,1,2\n", "line 2: 3 values, the header names 2 separated by ','"},
    {"readLevel\n12a\n", "line 2, readLevel: 12a is not a number"},
    {"position,killDays\n2,-1\n", "line 2, killDays: -1 is below 0"},
    {"msgBase\n4\n", "line 2, msgBase: 4 is above 3"},
    {"msgBase\nsquash\n", "line 2, msgBase: squash is none of hudson, squish, fido*.msg, jam"},
    {"allGroups\n2\n", "line 2, allGroups: 2 is above 1"},
    {"readFlags\nA7\n", "line 2, readFlags: A7 holds 7, no flag (A-Z, 1-6)"},
    {"qwkName\nTHIRTEEN_CHAR\n", "line 2, qwkName: has 13 characters, at most 12 fit"},
    {"name\n\"two\nlines\"\n", "line 2, name: holds the control character U+000A"},
    {"name\n\xE2\x82\xAC\n", "line 2, name: holds U+20AC, which code page 437 lacks"},
    {"name\n\xFF\n", "line 2, name: is not well-formed UTF-8"},
    {"name\n\"open\n", "line 2: a quoted field is not closed"},
    {"name\n\"a\"b\n", "line 2: text behind the closing quote of a field"},
    {"position,name\n0,A\n", "line 2, position: 0 is no area of the file (1 to 2)"},
    {"position,name\n4,A\n",
     "line 2, position: area 4 would leave a gap: the file holds 2, the next area is 3"},
    {"position,name\n4,B\n3,A\n",
     "line 2, position: area 4 would leave a gap: the file holds 2, the next area is 3"},
    {"position,name\n1,A\n1,B\n", "line 3: area 1 is given on line 2 already"},
    {"position,name\n1,A\n\n2,B\n", "line 3: 1 values, the header names 2 separated by ','"},
    {"position;name\n1,A\n", "line 2: 1 values, the header names 2 separated by ';'"},
    {"name;readLevel\n\"A;B\";1;2\n", "line 2: 3 values, the header names 2 separated by ';'"},
    {"\nname\nA\n", "line 1: no header row"},
    {"keptByte\n1\n", "line 1, keptByte: no such column"},
    // The glyphs of control codes, which would put the codes themselves in the file.
    {"name\n\u2190[2J\n", "line 2, name: holds U+2190, the control code 0x1B"},
    {"sysop\nA\u25D9B\n", "line 2, sysop: holds U+25D9, the control code 0x0A"},
    {"origin\n\u266A\n", "line 2, origin: holds U+266A, the control code 0x0D"},
    {"echoTag\nTAG\u2302\n", "line 2, echoTag: holds U+2302, the control code 0x7F"},
    {"position,msgBase,hudsonBase\n1,0,4\n", "line 2, hudsonBase: Hudson board 4 is held by another area"},
    {"[\n {\"name\": \"A\",\n  \"readLevel\": \"5\"}\n]", "line 3, readLevel: 5 is not a whole number"},
    {"[{\"name\": 5}]", "line 1, name: 5 is not a string"},
    {"[\n {},\n 7\n]", "line 3: area 2 is no object"},
    {"[\n {\"name\": \"A\",}\n]", "line 2: no well-formed JSON"},
    {"[\n {\"name\": \"A\",\n  \"name\": \"B\"}\n]", "line 3, name: is named twice"},
    {"[\n {\"readLevel\":\n  1e400}\n]", "line 3: a number too large for any column"},
    {"[{\"readLevel\": 5.5}]", "line 1, readLevel: 5.5 is not a whole number"},
    // Beyond every integer the reader holds it is a number as written; beyond every
    // double, none of ours; and a NUL byte behind the list is no end of it.
    {"[{\"readLevel\": 123456789012345678901}]",
     "line 1, readLevel: 123456789012345678901 is not a whole number"},
    {"[{\"readLevel\": 2e308}]", "line 1: a number too large for any column"},
    {std::string_view("[]\0x", 4), "line 1: no well-formed JSON"},
    {"[{\"readLevel\": true}]", "line 1, readLevel: true is not a whole number"},
    {"[{\"name\": null}]", "line 1, name: null is not a string"},
    {"[{\"name\": [\"A\"]}]", "line 1, name: is an array, no single value"},
    {"[\n {\"position\": 1,\n  \"name\": {}}\n]", "line 3, name: is an object, no single value"},
    {"{\"name\": \"A\"}", "line 1: the JSON is no array of areas"},
    // Areas are written as they are read; a list that cannot be read is still
    // refused as such, though a bad value stands before the fault.
    {"[\n {\"readLevel\": 70000},\n {\"name\": \"A\",}\n]", "line 3: no well-formed JSON"},
    {"readLevel\n70000\n\"open\n", "line 3: a quoted field is not closed"},
};

TEST(AreaList, TheFirstBadValueIsRefusedWithItsLineAndColumn) {
  for (auto [list, message] : kRefusals) {
    // Each list meets a fresh pair of areas, since an import may write areas before it finds a
    // fault. The messages rely on that pair: "1 to 2" on their number, and the held Hudson board 4
    // on the second area.
    AreaBytes records = SampleMessageAreas();
    const ImportOutcome outcome = Import(Messages(), records, list);
    ASSERT_TRUE(outcome.error) << list;
    EXPECT_EQ(outcome.error->Message(), message) << list;
  }
}

// Gives a list one byte at a time, each in a place the next one overwrites, so that
// every look-ahead of the readers reaches over the end of a piece.
class BytewisePieces final : public platform::BytePieces {
 public:
  // Keeps a view, not a copy, so the text must outlive this object.
  explicit BytewisePieces(std::string_view text) : text_(text) {}
  std::string_view Next() override {
    // An empty piece means the end of the list, and further calls keep giving it.
    if (at_ == text_.size()) return {};
    byte_ = text_[at_++];
    return {&byte_, 1};
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  char byte_ = 0;
};

// Puts the error and the changes into one text, such as "no error; area 2, name: Second -> New",
// so that two outcomes can be compared at once and a mismatch can be read. Changes are listed for
// a refused list too.
std::string Described(const ImportOutcome& outcome) {
  std::string described = outcome.error ? outcome.error->Message() : "no error";
  for (const ValueChange& change : outcome.changes) {
    described += "; area " + std::to_string(change.position) + ", " + change.column + ": " +
                 change.before + " -> " + change.after;
  }
  return described;
}

TEST(AreaList, AListReadInPiecesGivesWhatItGivesWhole) {
  std::vector<std::string> lists;
  // The strings are built from views with their lengths, so the list with a NUL byte keeps the
  // byte behind it.
  for (const auto& [list, message] : kRefusals) lists.emplace_back(list);
  // Two records, as many as the sample holds, so their lists add no area. Whether their random
  // values are taken or refused does not matter here, only that both ways of reading agree.
  const AreaBytes random = RandomRecords(Messages(), 2, 5);
  lists.push_back(ExportCsv(Messages(), random));
  lists.push_back(ExportJson(Messages(), random));
  // Places where a reader has to look past the current byte: the three bytes of a byte order mark,
  // a doubled quote, CR LF inside and outside quotes, and blanks or empty lines before the first
  // text. The empty list has no byte at all.
  for (const char* list : {
           "\xEF\xBB\xBFname,readLevel\r\n\"One, \"\"first\"\"\",5\r\n\"Two\r\nlines\",6\r\n",
           "position,name\n2,\"a \"\"quoted\"\" name\"\n1,\"\"\n",
           "\xEF\xBB\xBF[{\"name\": \"B\"}]",
           " \t\r\n [{\"position\": 2,\n \"readLevel\": 9}]",
           "\n\r\n\n [\n{\"readLevel\": 7},\n{\"readLevel\":\n 1e400}]",
           "\r\n\r\nname\nA\n",
           "\n",
           "",
           "  name\nA\n",
       }) {
    lists.emplace_back(list);
  }
  for (const std::string& list : lists) {
    AreaBytes whole = SampleMessageAreas();
    AreaBytes inPieces = SampleMessageAreas();
    BytewisePieces pieces(list);
    const ImportOutcome expected = ImportList(Messages(), whole, list);
    EXPECT_EQ(Described(ImportList(Messages(), inPieces, pieces)), Described(expected)) << list;
    // This holds for refused lists as well: what was written before the fault must be the same
    // both ways.
    EXPECT_EQ(inPieces, whole) << list;
  }
}

// A header, then its rows without end, handed out as they are asked for.
class EndlessList final : public platform::BytePieces {
 public:
  // A thousand rows to a piece keep the number of calls low. Both texts must not be empty: an
  // empty row would signal the end, and with an empty head given_ would stay 0 and the rows would
  // never be reached.
  EndlessList(std::string head, const std::string& row) : head_(std::move(head)) {
    for (int k = 0; k < 1000; ++k) rows_ += row;
  }
  // After the head the same block is returned again and again, so nothing but the reader's own
  // limit ends the import.
  std::string_view Next() override {
    const std::string_view piece = given_ == 0 ? head_ : rows_;
    given_ += piece.size();
    return piece;
  }
  // Bytes handed out, which can be more than the reader has used of the last piece.
  std::size_t given() const { return given_; }

 private:
  std::string head_;
  std::string rows_;
  std::size_t given_ = 0;
};

TEST(AreaList, AListIsReadNoFurtherThanItsFirstAreaPastTheLimit) {
  const std::tuple<std::string, std::string, std::string_view> lists[] = {
      // The empty values are no read levels, but the list's own fault comes first.
      {"readLevel\n", "\n", "line 32770: the list goes on past 32768 areas"},
      {"[", "{},", "line 1: the list goes on past 32768 areas"},
  };
  for (const auto& [head, row, message] : lists) {
    AreaBytes records = SampleMessageAreas();
    EndlessList list(head, row);
    const ImportOutcome outcome = ImportList(Messages(), records, list);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Message(), message);
    // Row 32769 lies in the 33rd block of 1000 rows, so about 33000 rows are handed out. The
    // allowance of 2000 rows covers the head and the rest of a block, but not a reader that goes
    // on.
    EXPECT_LT(list.given(), (kMaxAreas + 2000) * row.size()) << head;
  }
}

TEST(AreaList, HostileJsonIsRefusedWithoutFollowingItsNesting) {
  // A parser that calls itself for each bracket would go 300000 calls deep and could exhaust the
  // stack. The last list never closes its brackets and is still refused as an array, so the
  // refusal comes at the opening bracket and not after the whole value is read.
  const std::string deep(300000, '[');
  const std::string closed(300000, ']');
  const std::pair<std::string, std::string_view> refusals[] = {
      {"[{\"name\": " + deep + closed + "}]", "line 1, name: is an array, no single value"},
      {"[" + deep + closed + "]", "line 1: area 1 is no object"},
      {"[{\"name\": " + deep, "line 1, name: is an array, no single value"},
  };
  for (const auto& [list, message] : refusals) {
    AreaBytes records = SampleMessageAreas();
    const ImportOutcome outcome = Import(Messages(), records, list);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Message(), message) << list.substr(0, 20);
  }
}

TEST(AreaList, CsvAsSpreadsheetsWriteIt) {
  // A byte order mark, CR LF, an empty last field.
  AreaBytes records = fixtures::FileAreas(fixtures::NumberedFileAreas(3));
  // The byte order mark has to be dropped before the header is read; left in place, it would
  // become part of the first column's name and the column would be unknown.
  const ImportOutcome outcome = Import(
      Files(), records, "\xEF\xBB\xBFname,accessFlags\r\n\"One, \"\"first\"\"\",A\r\nTwo,\r\n");
  ASSERT_FALSE(outcome.error) << outcome.error->Message();
  EXPECT_EQ(engine::ReadTextField(RecordAt(Files(), std::as_const(records), 0),
                                  fileedit::FileField("name")),
            "One, \"first\"");
  // A quoted field over two lines is one value, and the lines behind it are counted.
  const ImportTable table = ReadCsvTable("name,accessLevel\r\n\"Two\r\nlines\",1\r\nThree,2\r\n");
  ASSERT_FALSE(table.error);
  ASSERT_EQ(table.areas.size(), 2u);
  EXPECT_EQ(table.areas[0].values[0].text, "Two\r\nlines");
  EXPECT_EQ(table.areas[1].line, 4);
  // An empty line in a one-column list is an area's empty value, not a line passed over.
  ASSERT_FALSE(Import(Files(), records, "name\r\nA\r\n\r\nC\r\n").error);
  for (const auto& [position, name] : {std::pair{0, "A"}, {1, ""}, {2, "C"}}) {
    const std::span<const std::uint8_t> area = RecordAt(Files(), std::as_const(records), position);
    EXPECT_EQ(engine::ReadTextField(area, fileedit::FileField("name")), name);
  }
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  // Only the separator in use calls for quotes, so the same text is quoted in a comma list and
  // left bare in a semicolon list. Quotes in the text call for them under either.
  EXPECT_EQ(CsvField("a,b", ';'), "a,b");
  EXPECT_EQ(CsvField("a;b", ';'), "\"a;b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
}

}  // namespace
}  // namespace zorvan::engine
