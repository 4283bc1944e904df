// ProBoard files made by our own code.
//
// A BBS description is read one line at a time; blank lines and lines starting with
// "#" are skipped. Every line is an item word followed by its arguments:
//
//   message KEY=VALUE ...   a message area, in file order
//   file KEY=VALUE ...      a file area, in file order
//   messages N              N numbered message areas "Area k" (k = their position + 1)
//   files N                 N numbered file areas
//   mgroup NAME             the next record of MGROUPS.PB (the rest of the line)
//   fgroup NAME             the next record of FGROUPS.PB
//   aka Z:N/F.P             the next record of AKA.PRO (".P" may be left out)
//   mcolumn N | nomcolumn   MZORVAN.CFG holds N | there is no MZORVAN.CFG
//   fcolumn N | nofcolumn   the same for FZORVAN.CFG
//
// A VALUE is a word without blanks or a text in double quotes, taken as it stands
// (backslashes included; a quoted text cannot hold a double quote). Numbers are
// decimal, or hexadecimal after "0x"; flag sets are letters A-Z and 1-6 ("-" for
// none); group lists are up to four numbers separated by commas.
//
// Message keys: number, name, type, kind, base (hudson, squish, msg, jam or 0-3),
// board (the Hudson board number), path, read, write, sysoplevel, readflags,
// writeflags, sysopflags, readdenied, writedenied, sysopdenied, origin, aka, killrcvd,
// kill, maxmsgs, sysop, reply, echo, qwk, groups, allgroups, nameoptions, filler.
// File keys: name, list, location, level, flags, copylocal, maxfiles, maxkbytes,
// nottop, free, groups, allgroups, denied, dateformat, filler.
//
//   message name="Net Mail" base=squish path=C:\PB\MSG\NET read=10 groups=1,2
//   file name="Uploads" location=C:\FILES\UP\ level=20 groups=3
//   mgroup Fido
//   aka 2:280/1.0
//
// A malformed line throws std::invalid_argument naming its line number.

#include "tools/fixture_builder.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>

#include "fileedit/file_area_record.h"
#include "model/group_file.h"
#include "msgedit/message_area_record.h"

namespace zorvan::fixtures {

namespace {

using engine::kGroupRecordSize;
using fileedit::FileField;
using msgedit::MessageField;
// Four 16-bit words: zone, net, node and point. The constant only sizes the reserve in AkaRecords;
// the bytes themselves come from AppendWord, so changing it alone does not change the records.
constexpr std::size_t kAkaRecordSize = 8;

// Stores the low byte first whatever the byte order of the machine: 280 (0x0118) becomes 18 01.
// The first cast drops the high byte, which the second push adds.
void AppendWord(Bytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The value a record gets in one field: a number field takes the number, a text
// field the text.
struct FieldValue {
  const engine::FieldSpec& field;
  std::int64_t number = 0;
  std::string_view text = {};
};

// Fills in a record that already has its full size, in the order of the list. Each entry hands
// over both a number and a text; the one its initializer leaves out stays 0 or empty.
void WriteFields(Bytes& bytes, std::span<const FieldValue> values) {
  for (const FieldValue& value : values) {
    engine::WriteFieldValue(bytes, value.field, 0, value.number, value.text);
  }
}

// Group #1 to Group #4.
void WriteGroups(Bytes& bytes, const engine::FieldSpec& groups,
                 const std::array<std::uint8_t, 4>& values) {
  // The field spec decides how many groups are written, while values holds four, so the spec's
  // count must not exceed 4.
  for (int group = 0; group < groups.count; ++group) {
    engine::WriteNumber(bytes, groups, values[static_cast<std::size_t>(group)], group);
  }
}

}  // namespace

// Builds one message area record of fixed size. The position counts from zero and matters only
// when the wanted number is 0: the area then gets position + 1, so the first area of a file
// becomes number 1. Another number is written as given, without a comparison with the other areas.
Bytes MessageArea(const MessageAreaFields& wanted, int position) {
  // The record starts out full of the filler value, so bytes that the field writes below leave
  // alone keep it instead of becoming zero.
  Bytes bytes(msgedit::kMessageAreaSize, wanted.filler);
  const FieldValue values[] = {
      {.field = MessageField("areaNumber"),
       .number = wanted.number != 0 ? wanted.number : position + 1},
      {.field = MessageField("hudsonBase"), .number = wanted.hudsonBase},
      {.field = MessageField("name"), .text = wanted.name},
      {.field = MessageField("msgType"), .number = wanted.msgType},
      {.field = MessageField("msgKind"), .number = wanted.msgKind},
      {.field = MessageField("msgBase"), .number = wanted.msgBase},
      {.field = MessageField("path"), .text = wanted.path},
      {.field = MessageField("nameOptions"), .number = wanted.nameOptions},
      {.field = MessageField("readLevel"), .number = wanted.readLevel},
      {.field = MessageField("readFlags"), .number = wanted.readFlags},
      {.field = MessageField("readFlagsDenied"), .number = wanted.readFlagsDenied},
      {.field = MessageField("writeLevel"), .number = wanted.writeLevel},
      {.field = MessageField("writeFlags"), .number = wanted.writeFlags},
      {.field = MessageField("writeFlagsDenied"), .number = wanted.writeFlagsDenied},
      {.field = MessageField("sysopLevel"), .number = wanted.sysopLevel},
      {.field = MessageField("sysopFlags"), .number = wanted.sysopFlags},
      {.field = MessageField("sysopFlagsDenied"), .number = wanted.sysopFlagsDenied},
      {.field = MessageField("origin"), .text = wanted.origin},
      {.field = MessageField("aka"), .number = wanted.aka},
      {.field = MessageField("killRcvdDays"), .number = wanted.killRcvdDays},
      {.field = MessageField("killDays"), .number = wanted.killDays},
      {.field = MessageField("maxMsgs"), .number = wanted.maxMsgs},
      {.field = MessageField("sysop"), .text = wanted.sysop},
      {.field = MessageField("replyArea"), .number = wanted.replyArea},
      {.field = MessageField("echoTag"), .text = wanted.echoTag},
      {.field = MessageField("qwkName"), .text = wanted.qwkName},
      {.field = MessageField("allGroups"), .number = wanted.allGroups},
  };
  WriteFields(bytes, values);
  // The groups are elements of one field and need an index each, so they are written apart from
  // the list above.
  WriteGroups(bytes, MessageField("groups"), wanted.groups);
  return bytes;
}

// Joins the records in list order with no header and nothing between them, so the area at position
// n starts at byte n * kMessageAreaSize. The position goes along because MessageArea numbers an
// area by its place when it has no number of its own. An empty list gives no bytes.
Bytes MessageAreas(const std::vector<MessageAreaFields>& wantedAreas) {
  Bytes bytes;
  bytes.reserve(wantedAreas.size() * msgedit::kMessageAreaSize);
  for (std::size_t position = 0; position < wantedAreas.size(); ++position) {
    Bytes record = MessageArea(wantedAreas[position], static_cast<int>(position));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// Works as MessageArea does, filler included, but there is no area number among the fields, so the
// record does not depend on the area's place in the file.
Bytes FileArea(const FileAreaFields& wanted) {
  Bytes bytes(fileedit::kFileAreaSize, wanted.filler);
  const FieldValue values[] = {
      {.field = FileField("name"), .text = wanted.name},
      {.field = FileField("listingFile"), .text = wanted.listingFile},
      {.field = FileField("fileLocation"), .text = wanted.fileLocation},
      {.field = FileField("accessLevel"), .number = wanted.accessLevel},
      {.field = FileField("accessFlags"), .number = wanted.accessFlags},
      {.field = FileField("copyLocal"), .number = wanted.copyLocal},
      {.field = FileField("maxFiles"), .number = wanted.maxFiles},
      {.field = FileField("maxKBytes"), .number = wanted.maxKBytes},
      {.field = FileField("notInTopFiles"), .number = wanted.notInTopFiles},
      {.field = FileField("freeArea"), .number = wanted.freeArea},
      {.field = FileField("allGroups"), .number = wanted.allGroups},
      {.field = FileField("deniedFlags"), .number = wanted.deniedFlags},
      {.field = FileField("dateFormat"), .number = wanted.dateFormat},
  };
  WriteFields(bytes, values);
  WriteGroups(bytes, FileField("groups"), wanted.groups);
  return bytes;
}

Bytes FileAreas(const std::vector<FileAreaFields>& wantedAreas) {
  Bytes bytes;
  bytes.reserve(wantedAreas.size() * fileedit::kFileAreaSize);
  // Here the place in the file is the order of the records alone, so the loop needs no position.
  for (const FileAreaFields& wanted : wantedAreas) {
    Bytes record = FileArea(wanted);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

Bytes GroupRecords(const std::vector<std::string>& names) {
  // The whole buffer starts as zeros, so a short name is followed by zero bytes and an empty name
  // leaves its record all zero while still holding its place in the order.
  Bytes bytes(names.size() * kGroupRecordSize, 0);
  for (std::size_t group = 0; group < names.size(); ++group) {
    // The name may fill the record except for its last byte, so at least one zero byte ends even
    // the longest name. Characters beyond that are dropped without an error.
    std::string_view name = std::string_view(names[group]).substr(0, kGroupRecordSize - 1);
    std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(group * kGroupRecordSize));
  }
  return bytes;
}

Bytes AkaRecords(const std::vector<std::array<std::uint16_t, 4>>& addresses) {
  Bytes bytes;
  bytes.reserve(addresses.size() * kAkaRecordSize);
  for (const auto& address : addresses) {
    for (std::uint16_t part : address) AppendWord(bytes, part);
  }
  return bytes;
}

// The whole settings file is this one word, two bytes long: column 5 is stored as 05 00.
Bytes SettingsRecord(std::uint16_t column) {
  Bytes bytes;
  AppendWord(bytes, column);
  return bytes;
}

// Gives the areas both a number and a name that match their place: position 0 is number 1, "Area
// 1". A negative count is raised to 0 for the vector size, since the cast to an unsigned size
// would otherwise ask for an enormous one, and the loop then does not run.
std::vector<MessageAreaFields> NumberedMessageAreas(int count) {
  std::vector<MessageAreaFields> areas(static_cast<std::size_t>(std::max(count, 0)));
  for (int position = 0; position < count; ++position) {
    auto& area = areas[static_cast<std::size_t>(position)];
    // The number is a 16-bit field, so this numbering holds up to 32767 areas.
    area.number = static_cast<std::int16_t>(position + 1);
    area.name = "Area " + std::to_string(position + 1);
  }
  return areas;
}

// The same for file areas, which have no number field and so get just the name.
std::vector<FileAreaFields> NumberedFileAreas(int count) {
  std::vector<FileAreaFields> areas(static_cast<std::size_t>(std::max(count, 0)));
  for (int position = 0; position < count; ++position) {
    areas[static_cast<std::size_t>(position)].name = "Area " + std::to_string(position + 1);
  }
  return areas;
}

// Replaces the whole file. Binary mode keeps a byte 0x0A from being turned into two bytes on
// Windows, and truncation keeps the tail of a longer old file from staying behind. An empty buffer
// gives a file of length zero.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing before the check matters: buffered bytes may reach the disk only now, and a failure to
  // do so sets the stream's error state. A failed open or write has set it already, so the one
  // test below covers all three steps.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Writes a complete BBS into the directory, making it and its parents when they are missing. The
// five record files are written even when their lists are empty, which gives them length zero, so
// nothing of an earlier run stays in them. A failure throws and leaves the files written up to
// then in place.
void WriteBbsDirectory(const std::string& directory, const BbsContents& wanted) {
  std::filesystem::create_directories(directory);
  auto at = [&](const char* name) { return (std::filesystem::path(directory) / name).string(); };
  WriteBytes(at("MESSAGES.PB"), MessageAreas(wanted.messageAreas));
  WriteBytes(at("FILECFG.PRO"), FileAreas(wanted.fileAreas));
  WriteBytes(at("MGROUPS.PB"), GroupRecords(wanted.messageGroups));
  WriteBytes(at("FGROUPS.PB"), GroupRecords(wanted.fileGroups));
  WriteBytes(at("AKA.PRO"), AkaRecords(wanted.akas));
  // A settings file left out must not survive from an earlier run.
  auto writeSettings = [&](const char* name, const std::optional<std::uint16_t>& column) {
    if (column) {
      WriteBytes(at(name), SettingsRecord(*column));
    } else {
      // Removing a file that does not exist is no error here; remove then just returns false.
      std::filesystem::remove(at(name));
    }
  };
  writeSettings("MZORVAN.CFG", wanted.messageColumn);
  writeSettings("FZORVAN.CFG", wanted.fileColumn);
}

// Turns flag letters into a bit set. The place of a letter in kFlagNames counts down from the top
// bit, so "A" gives 0x80000000. The order of the letters and repeated letters make no difference,
// and "-" adds nothing, so both "-" and an empty text give 0. An unknown letter throws without a
// line number, which ParseFlags adds for descriptions.
std::uint32_t Flags(std::string_view letters) {
  std::uint32_t flags = 0;
  for (char letter : letters) {
    if (letter == '-') continue;
    std::size_t place = platform::kFlagNames.find(letter);  // A first, at bit 31
    if (place == std::string_view::npos) {
      throw std::invalid_argument("no flag " + std::string(1, letter));
    }
    // The shift stays in range as long as kFlagNames holds no more than 32 names.
    flags |= std::uint32_t{1} << (31 - place);
  }
  return flags;
}


namespace {

// One line of a description being read, for the error messages.
struct DescriptionLine {
  int number;
  // A view into the text given to ParseBbsDescription, which must stay alive while the line is
  // parsed.
  std::string_view text;

  [[noreturn]] void Fail(const std::string& why) const {
    throw std::invalid_argument("line " + std::to_string(number) + ": " + why);
  }
};

// Carriage returns count as blanks too, because ParseBbsDescription splits at the line feed and
// leaves the CR of a CR LF line at the end.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  // A text of blanks alone must leave here: substr with npos as its start would throw
  // std::out_of_range.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Splits off the first blank-separated word.
std::string_view TakeWord(std::string_view& text) {
  // Leading blanks go first, so the search below finds the end of a word and not the gap before
  // it. With nothing left, both the word and the remaining text are empty.
  text = TrimBlanks(text);
  std::size_t end = text.find_first_of(" \t");
  std::string_view word = text.substr(0, end);
  // The rest keeps the blank that ended the word; callers trim it before they look at what
  // follows.
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
  return word;
}

// Parses the whole text as one number and checks it against the range of the wanted type. For
// std::uint8_t, "0xFF" gives 255, while "0x100", "300" and "-1" fail. Anything left over fails as
// well, so "12a" is not read as 12. Number must be a type whose limits fit into long long, because
// the range check compares in that type.
template <class Number>
Number ParseNumber(const DescriptionLine& line, std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    // from_chars does not accept a "0x" prefix even in base 16, so it is taken off first. An error
    // message therefore shows the digits without it.
    text.remove_prefix(2);
    base = 16;
  }
  // Reading into the wide type first lets an oversized value be seen and refused; casting straight
  // away would turn 300 into 44 for an 8-bit field.
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
      value < std::numeric_limits<Number>::min() || value > std::numeric_limits<Number>::max()) {
    line.Fail("bad number \"" + std::string(text) + "\"");
  }
  return static_cast<Number>(value);
}

std::uint32_t ParseFlags(const DescriptionLine& line, std::string_view text) {
  try {
    return Flags(text);
  } catch (const std::invalid_argument& error) {
    // Flags knows nothing of lines, so its error is thrown again with the line number in front.
    line.Fail(error.what());
  }
}

// Reads the numbers from left to right into the first places and leaves the others 0: "1,2" gives
// {1, 2, 0, 0}, and an empty value gives four zeros. An empty part between commas, as in "1,,2",
// fails in ParseNumber, but a comma at the very end is accepted because the loop stops on the
// empty rest.
std::array<std::uint8_t, 4> ParseGroups(const DescriptionLine& line, std::string_view text) {
  std::array<std::uint8_t, 4> groups{};
  std::size_t count = 0;
  while (!text.empty()) {
    // Checked before the write below, so a fifth number ends in an error instead of landing behind
    // the array.
    if (count == groups.size()) line.Fail("more than four groups");
    std::size_t comma = text.find(',');
    groups[count++] = ParseNumber<std::uint8_t>(line, text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  return groups;
}

// Looks for a base name first and otherwise reads a number. Names must be in lower case: "Squish"
// is not in the table and ends as a bad number. A number is taken as it is up to 255, not just 0
// to 3.
std::uint8_t ParseMsgBase(const DescriptionLine& line, std::string_view text) {
  static const std::map<std::string_view, std::uint8_t> kBases = {
      {"hudson", 0}, {"squish", 1}, {"msg", 2}, {"jam", 3}};
  auto base = kBases.find(text);
  return base != kBases.end() ? base->second : ParseNumber<std::uint8_t>(line, text);
}

// The KEY=VALUE pairs of an area line, in order.
std::vector<std::pair<std::string, std::string>> ParseSettings(const DescriptionLine& line,
                                                               std::string_view text) {
  std::vector<std::pair<std::string, std::string>> settings;
  // Each turn takes one pair off the front, and the trim between turns skips any run of blanks.
  for (text = TrimBlanks(text); !text.empty(); text = TrimBlanks(text)) {
    std::size_t equals = text.find('=');
    std::size_t blank = text.find_first_of(" \t");
    // The "=" must come before the first blank, or it belongs to a later word, as in "read
    // level=10". Without any blank, find_first_of gives npos, the largest value, so the comparison
    // lets the pair pass.
    if (equals == std::string_view::npos || equals > blank) line.Fail("KEY=VALUE expected");
    std::string key(text.substr(0, equals));
    text.remove_prefix(equals + 1);
    std::string value;
    if (text.starts_with('"')) {
      // The search starts behind the opening quote. For "Net Mail" in quotes the closing one is at
      // 9, so the value is the 8 characters from 1 on. Blanks and "=" inside the quotes are plain
      // text.
      std::size_t close = text.find('"', 1);
      if (close == std::string_view::npos) line.Fail("unclosed quote");
      value = text.substr(1, close - 1);
      text.remove_prefix(close + 1);
    } else {
      // TakeWord skips leading blanks, so "path= read=10" gives path the value "read=10". An empty
      // text before another key has to be written as two double quotes.
      value = TakeWord(text);
    }
    settings.emplace_back(std::move(key), std::move(value));
  }
  return settings;
}

using Setter = std::function<void(const std::string&)>;
using Setters = std::map<std::string_view, Setter>;

// Setters that parse a value into a field of an area being read.
class FieldSetters {
 public:
  // Keeps a reference to the line. The setters made here hold this object's address and a
  // reference to their field, so the line, this object and the area must all outlive them. The
  // parse functions below ensure that by using the setters up within a single ApplySettings call.
  explicit FieldSetters(const DescriptionLine& line) : line_(line) {}

  // The integer type is deduced from the field, so the range check in ParseNumber follows the
  // field's own width without being repeated in the key tables.
  template <class Integer>
  Setter Number(Integer& field) const {
    return [&field, this](const std::string& value) {
      field = ParseNumber<Integer>(line_, value);
    };
  }
  Setter FlagSet(std::uint32_t& field) const {
    return [&field, this](const std::string& value) { field = ParseFlags(line_, value); };
  }
  Setter Text(std::string& field) const {
    return [&field](const std::string& value) { field = value; };
  }
  Setter Groups(std::array<std::uint8_t, 4>& field) const {
    return [&field, this](const std::string& value) { field = ParseGroups(line_, value); };
  }
  Setter MsgBase(std::uint8_t& field) const {
    return [&field, this](const std::string& value) { field = ParseMsgBase(line_, value); };
  }

 private:
  const DescriptionLine& line_;
};

// Runs the setters in the order the pairs are written, so when a key appears twice the last value
// stays. ParseSettings goes through the whole text first; a malformed pair at the end of a line
// therefore fails before the first setter has run. A key missing from the table is an error, not
// ignored.
void ApplySettings(const DescriptionLine& line, std::string_view text, const Setters& setters) {
  for (const auto& [key, value] : ParseSettings(line, text)) {
    auto setter = setters.find(key);
    if (setter == setters.end()) line.Fail("no such key " + key);
    setter->second(value);
  }
}

// Starts from the defaults of MessageAreaFields, so a key that is left out keeps its default. A
// new key needs an entry in this table, and its field must also be written by MessageArea to reach
// the file.
MessageAreaFields ParseMessageArea(const DescriptionLine& line, std::string_view text) {
  MessageAreaFields area;
  FieldSetters field(line);
  ApplySettings(line, text,
                {
                    {"number", field.Number(area.number)},
                    {"name", field.Text(area.name)},
                    {"type", field.Number(area.msgType)},
                    {"kind", field.Number(area.msgKind)},
                    {"base", field.MsgBase(area.msgBase)},
                    {"board", field.Number(area.hudsonBase)},
                    {"path", field.Text(area.path)},
                    {"read", field.Number(area.readLevel)},
                    {"write", field.Number(area.writeLevel)},
                    {"sysoplevel", field.Number(area.sysopLevel)},
                    {"readflags", field.FlagSet(area.readFlags)},
                    {"writeflags", field.FlagSet(area.writeFlags)},
                    {"sysopflags", field.FlagSet(area.sysopFlags)},
                    {"readdenied", field.FlagSet(area.readFlagsDenied)},
                    {"writedenied", field.FlagSet(area.writeFlagsDenied)},
                    {"sysopdenied", field.FlagSet(area.sysopFlagsDenied)},
                    {"origin", field.Text(area.origin)},
                    {"aka", field.Number(area.aka)},
                    {"killrcvd", field.Number(area.killRcvdDays)},
                    {"kill", field.Number(area.killDays)},
                    {"maxmsgs", field.Number(area.maxMsgs)},
                    {"sysop", field.Text(area.sysop)},
                    {"reply", field.Number(area.replyArea)},
                    {"echo", field.Text(area.echoTag)},
                    {"qwk", field.Text(area.qwkName)},
                    {"groups", field.Groups(area.groups)},
                    {"allgroups", field.Number(area.allGroups)},
                    {"nameoptions", field.Number(area.nameOptions)},
                    {"filler", field.Number(area.filler)},
                });
  return area;
}

// The file area counterpart: same syntax, its own keys. "level" and "flags" here stand for the
// single access level and flag set, where a message area has separate ones for reading, writing
// and the sysop.
FileAreaFields ParseFileArea(const DescriptionLine& line, std::string_view text) {
  FileAreaFields area;
  FieldSetters field(line);
  ApplySettings(line, text,
                {
                    {"name", field.Text(area.name)},
                    {"list", field.Text(area.listingFile)},
                    {"location", field.Text(area.fileLocation)},
                    {"level", field.Number(area.accessLevel)},
                    {"flags", field.FlagSet(area.accessFlags)},
                    {"copylocal", field.Number(area.copyLocal)},
                    {"maxfiles", field.Number(area.maxFiles)},
                    {"maxkbytes", field.Number(area.maxKBytes)},
                    {"nottop", field.Number(area.notInTopFiles)},
                    {"free", field.Number(area.freeArea)},
                    {"groups", field.Groups(area.groups)},
                    {"allgroups", field.Number(area.allGroups)},
                    {"denied", field.FlagSet(area.deniedFlags)},
                    {"dateformat", field.Number(area.dateFormat)},
                    {"filler", field.Number(area.filler)},
                });
  return area;
}

// "Z:N/F.P", or "Z:N/F" for point 0.
std::array<std::uint16_t, 4> ParseAddress(const DescriptionLine& line, std::string_view text) {
  std::size_t colon = text.find(':');
  std::size_t slash = text.find('/');
  // Both marks are needed, and in this order. The ranges below are computed from their places, and
  // a slash before the colon would give a negative length.
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) {
    line.Fail("address Z:N/F.P expected");
  }
  // The search begins at the slash, so a dot in the zone or net is not taken for the start of the
  // point; it stays in its part and fails as a number.
  std::size_t dot = text.find('.', slash);
  // Takes the characters from one place up to, but not including, the other. In "2:280/1.0" the
  // marks are at 1, 5 and 7, which gives "2", "280", "1" and "0". An empty part fails, so
  // "2:280/1." is refused although the point may be left out.
  auto part = [&](std::size_t from, std::size_t to) {
    return ParseNumber<std::uint16_t>(line, text.substr(from, to - from));
  };
  return {part(0, colon), part(colon + 1, slash),
          part(slash + 1, std::min(dot, text.size())),
          dot == std::string_view::npos ? std::uint16_t{0} : part(dot + 1, text.size())};
}

// Carries out one line by its first word and adds to what earlier lines have built. Records are
// appended, so the order of the lines becomes the order in the files, while a column item replaces
// the column set before it.
void ParseDescriptionLine(const DescriptionLine& line, BbsContents& bbs) {
  std::string_view rest = line.text;
  std::string_view item = TakeWord(rest);
  // The number items need this trim, as from_chars does not skip blanks, and a group name is
  // stored without blanks around it.
  rest = TrimBlanks(rest);
  if (item == "message") {
    bbs.messageAreas.push_back(ParseMessageArea(line, rest));
  } else if (item == "file") {
    bbs.fileAreas.push_back(ParseFileArea(line, rest));
  } else if (item == "messages" || item == "files") {
    // Read as a 16-bit number, so one line makes at most 32767 areas. Zero or a negative count
    // makes none.
    int count = ParseNumber<std::int16_t>(line, rest);
    bool messages = item == "messages";
    for (int made = 0; made < count; ++made) {
      // The size is read again on each turn and already includes the areas made before, so
      // numbering goes on from there: after two message lines, "messages 3" adds "Area 3" to "Area
      // 5". Only the name is set, the other fields keep their defaults.
      std::string name = "Area " + std::to_string(messages ? bbs.messageAreas.size() + 1
                                                           : bbs.fileAreas.size() + 1);
      if (messages) {
        bbs.messageAreas.push_back({.name = name});
      } else {
        bbs.fileAreas.push_back({.name = name});
      }
    }
  } else if (item == "mgroup") {
    // The name is the rest of the line as it stands, inner blanks included; quotes around it would
    // become part of the name. emplace_back is needed because std::string is built from a view
    // only explicitly.
    bbs.messageGroups.emplace_back(rest);
  } else if (item == "fgroup") {
    bbs.fileGroups.emplace_back(rest);
  } else if (item == "aka") {
    bbs.akas.push_back(ParseAddress(line, rest));
  } else if (item == "mcolumn") {
    bbs.messageColumn = ParseNumber<std::uint16_t>(line, rest);
  } else if (item == "fcolumn") {
    bbs.fileColumn = ParseNumber<std::uint16_t>(line, rest);
  } else if (item == "nomcolumn") {
    // Takes back a column set by an earlier line. WriteBbsDirectory then removes the settings file
    // instead of writing it.
    bbs.messageColumn.reset();
  } else if (item == "nofcolumn") {
    bbs.fileColumn.reset();
  } else {
    line.Fail("unknown item \"" + std::string(item) + "\"");
  }
}

}  // namespace

// Reads the description from top to bottom into one BbsContents. The first malformed line throws,
// so a caller gets either the contents of the whole text or none.
BbsContents ParseBbsDescription(std::string_view text) {
  BbsContents bbs;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // On a last line without a line feed, end is npos and substr takes everything that is left;
    // the next statement then empties the text and ends the loop.
    std::string_view lineText = TrimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before the skip below, so blank and comment lines count too and the number in an
    // error is the one an editor shows.
    ++number;
    if (lineText.empty() || lineText.starts_with('#')) continue;
    ParseDescriptionLine({number, lineText}, bbs);
  }
  return bbs;
}

namespace {

// The same numbers as in ParseMsgBase. DemoMessagePath also uses them as indexes into its folder
// table, so the two must change together.
constexpr std::uint8_t kHudson = 0, kSquish = 1, kFidoMsg = 2, kJam = 3;
constexpr std::uint8_t kLocal = 0, kNetmail = 1, kEchomail = 2, kPvtEchomail = 3;

// One demo message area: enough to look like a sysop's real list.
struct DemoMessageArea {
  std::string_view name;
  std::uint8_t base;
  std::int16_t board;  // Hudson areas only
  std::uint8_t kind;
  // Empty for areas without an echo; DemoMessagePath then names the message base after the area's
  // position.
  std::string_view echoTag;
  std::uint16_t readLevel;
  std::uint16_t writeLevel;
  // From 1 to 5 for the named areas, matching the five names in DemoBbs; 5 is the sysop group,
  // which gets the all-groups setting. The cleared area has 0.
  std::uint8_t group;
  // The table uses 0 to 4, and DemoBbs makes five AKA records.
  std::int16_t aka;
};

// Hudson boards out of order and with gaps, two areas of the same name, a cleared
// area without a name and one name of more than 70 characters.
constexpr DemoMessageArea kDemoMessageAreas[] = {
    {"Netmail", kSquish, 0, kNetmail, "", 10, 20, 2, 0},
    {"Local General Chat", kHudson, 1, kLocal, "", 10, 10, 1, 0},
    {"Sysop Only", kHudson, 2, kLocal, "", 100, 100, 5, 0},
    {"New Users Questions", kHudson, 3, kLocal, "", 5, 5, 1, 0},
    {"FidoNet Sysop Chat", kJam, 0, kEchomail, "FN_SYSOP", 20, 20, 2, 0},
    {"Pascal Programming", kSquish, 0, kEchomail, "PASCAL", 10, 20, 3, 0},
    {"C Programming", kSquish, 0, kEchomail, "C_ECHO", 10, 20, 3, 0},
    {"Local General Chat", kHudson, 7, kLocal, "", 10, 10, 1, 0},
    {"BBS Ads", kFidoMsg, 0, kEchomail, "BBS_ADS", 10, 30, 2, 1},
    {"Pvt echo conference", kJam, 0, kPvtEchomail, "PVT_CONF", 50, 50, 5, 0},
    {"ProBoard Support", kSquish, 0, kEchomail, "PROBOARD", 10, 20, 2, 0},
    {"Hardware Help", kHudson, 12, kLocal, "", 10, 10, 1, 0},
    {"Software Help", kHudson, 11, kLocal, "", 10, 10, 1, 0},
    {"Ham Radio", kFidoMsg, 0, kEchomail, "HAM", 10, 20, 4, 2},
    {"Z1 Backbone Announcements", kJam, 0, kEchomail, "Z1_BACKBONE", 10, 100, 4, 4},
    {"", kHudson, 0, kLocal, "", 0, 0, 0, 0},
    {"Trading Post", kHudson, 20, kLocal, "", 10, 10, 1, 0},
    {"Games and Doors", kHudson, 9, kLocal, "", 10, 10, 1, 0},
    {"Caf\x82 Society", kSquish, 0, kLocal, "", 10, 10, 1, 0},
    {"Net Mail Routing Problems", kSquish, 0, kEchomail, "NET_DEV", 30, 30, 2, 0},
    {"Pascal Net Sysops", kJam, 0, kEchomail, "PN_SYSOP", 30, 30, 3, 3},
    {"Text Mode User Interfaces", kSquish, 0, kEchomail, "TUI", 10, 20, 3, 3},
    {"Assembly Language", kSquish, 0, kEchomail, "80XXX", 10, 20, 3, 0},
    {"Mailer Support - session set-ups, nodelist compilers and routing tables", kFidoMsg, 0,
     kEchomail, "MAILERS", 10, 20, 2, 0},
    {"A Very Long Area Name That Goes On And On Past Seventy Characters Of Text", kJam, 0,
     kLocal, "", 10, 10, 1, 0},
    {"Modems", kHudson, 14, kLocal, "", 10, 10, 1, 0},
    {"Hudson Overflow", kHudson, 200, kLocal, "", 10, 10, 1, 0},
    {"Fidonet Netmail Zone 2", kSquish, 0, kNetmail, "", 20, 20, 2, 1},
    {"Pascal Net Netmail", kSquish, 0, kNetmail, "", 20, 20, 3, 3},
    {"Z1 Netmail", kSquish, 0, kNetmail, "", 20, 20, 4, 4},
    {"Bad Echomail", kSquish, 0, kLocal, "", 100, 100, 5, 0},
    {"Duplicate Messages", kSquish, 0, kLocal, "", 100, 100, 5, 0},
    {"Sysop Only", kJam, 0, kLocal, "", 200, 200, 5, 0},
    {"Linux Help", kSquish, 0, kEchomail, "LINUX", 10, 20, 3, 0},
    {"DOS Help", kSquish, 0, kEchomail, "DOS", 10, 20, 3, 0},
    {"OS/2 Users", kJam, 0, kEchomail, "OS2", 10, 20, 3, 0},
    {"Windows Chat", kJam, 0, kEchomail, "WINDOWS", 10, 20, 3, 0},
    {"Science Fiction", kFidoMsg, 0, kEchomail, "SF", 10, 20, 4, 2},
    {"Movies", kFidoMsg, 0, kEchomail, "MOVIES", 10, 20, 4, 2},
    {"Music", kFidoMsg, 0, kEchomail, "MUSIC", 10, 20, 4, 2},
    {"Books and Reading", kHudson, 15, kLocal, "", 10, 10, 1, 0},
    {"Cooking", kHudson, 16, kLocal, "", 10, 10, 1, 0},
    {"Sports", kHudson, 17, kLocal, "", 10, 10, 1, 0},
    {"Politics", kHudson, 18, kLocal, "", 20, 20, 1, 0},
    {"Pvt Sysop Exchange", kJam, 0, kPvtEchomail, "SYSEX", 100, 100, 5, 1},
    {"Echomail Test", kSquish, 0, kEchomail, "TEST", 10, 10, 2, 0},
    {"Local Test", kHudson, 19, kLocal, "", 10, 10, 1, 0},
    {"ProBoard Beta", kJam, 0, kPvtEchomail, "PB_BETA", 150, 150, 5, 0},
    {"Database Programming", kSquish, 0, kEchomail, "DATABASE", 10, 20, 3, 0},
    {"Graphics Programming", kSquish, 0, kEchomail, "GRAPHICS", 10, 20, 3, 0},
    {"Genealogy", kFidoMsg, 0, kEchomail, "GENEALOGY", 10, 20, 4, 2},
    {"Astronomy", kFidoMsg, 0, kEchomail, "ASTRO", 10, 20, 4, 2},
    {"Gardening", kHudson, 21, kLocal, "", 10, 10, 1, 0},
    {"Pets", kHudson, 22, kLocal, "", 10, 10, 1, 0},
    {"Cars", kHudson, 23, kLocal, "", 10, 10, 1, 0},
    {"Travel", kHudson, 24, kLocal, "", 10, 10, 1, 0},
    {"Jokes", kHudson, 25, kLocal, "", 10, 10, 1, 0},
    {"Buy and Sell", kSquish, 0, kEchomail, "FORSALE", 10, 20, 2, 0},
    {"Job Offers", kSquish, 0, kEchomail, "JOBS", 10, 20, 2, 0},
    {"Sysop Announcements", kHudson, 4, kLocal, "", 10, 200, 1, 0},
};

// Builds the path from the folder of the base and a leaf of at most eight characters, the length
// DOS allows for a file name. The tag "Z1_BACKBONE" gives "Z1_BACKB", and the first area, which
// has no tag, gives "AREA1". Tags of the same base must differ within their first eight characters
// to get paths of their own, and inserting a row renames the untagged areas after it.
std::string DemoMessagePath(const DemoMessageArea& demo, std::size_t position) {
  // The empty first entry stands for Hudson, which returns before the lookup, and keeps the base
  // numbers usable as indexes.
  static constexpr std::string_view kFolders[] = {"", "C:\\PB\\MSGBASE\\SQUISH\\",
                                                  "C:\\PB\\MSGBASE\\FIDO\\",
                                                  "C:\\PB\\MSGBASE\\JAM\\"};
  if (demo.base == kHudson) return {};
  std::string leaf = demo.echoTag.empty() ? "AREA" + std::to_string(position + 1)
                                          : std::string(demo.echoTag);
  return std::string(kFolders[demo.base]) + leaf.substr(0, 8);
}

// Derives a full area from the few columns of a demo row, so that rules such as sysop flags on
// high levels are kept in one place. The position supplies the numbers in untagged paths and
// decides which areas get a second group, so moving a row can change its record.
MessageAreaFields DemoMessageAreaOf(const DemoMessageArea& demo, std::size_t position) {
  MessageAreaFields area;
  area.name = demo.name;
  area.msgBase = demo.base;
  area.hudsonBase = demo.board;
  area.msgKind = demo.kind;
  // Netmail becomes 1 and echomail 2; local areas and private echomail both get 0.
  area.msgType = demo.kind == kNetmail ? 1 : demo.kind == kEchomail ? 2 : 0;
  area.path = DemoMessagePath(demo, position);
  area.echoTag = demo.echoTag;
  area.readLevel = demo.readLevel;
  area.writeLevel = demo.writeLevel;
  // The row without a name is the cleared area, so it gets no sysop level or flags, and the block
  // below leaves its texts and limits at their defaults.
  area.sysopLevel = demo.name.empty() ? 0 : 200;
  area.readFlags = demo.readLevel >= 100 ? Flags("S") : 0;
  area.sysopFlags = demo.name.empty() ? 0 : Flags("SZ");
  area.aka = demo.aka;
  if (!demo.name.empty()) {
    area.origin = "The Zorvan Demo BBS * +49-30-5550100 * Berlin";
    area.sysop = "Sam Sysop";
    // Local areas get 0 days and 500 messages; netmail and both kinds of echomail get 60 days and
    // 1000 messages.
    area.killDays = demo.kind == kLocal ? 0 : 60;
    area.maxMsgs = demo.kind == kLocal ? 500 : 1000;
  }
  // Cut to 12 characters. The longest tag in the table, "Z1_BACKBONE", has 11, so for now the tags
  // pass whole. Areas without a tag get an empty name.
  area.qwkName = area.echoTag.substr(0, 12);
  area.groups[0] = demo.group;
  // A few areas in a second group, and the sysop ones in all of them.
  if (demo.group == 3 && position % 2 == 0) area.groups[1] = 2;
  area.allGroups = demo.group == 5 ? 1 : 0;
  area.nameOptions = demo.kind == kLocal && demo.readLevel < 100 ? 1 : 0;
  return area;
}

// One demo file area. The folder is just the last part of the path; DemoFileAreaOf puts the drive
// and parent folders in front of it and the closing backslash behind.
struct DemoFileArea {
  std::string_view name;
  std::string_view folder;
  std::uint16_t level;
  std::uint8_t group;
};

constexpr DemoFileArea kDemoFileAreas[] = {
    {"New Uploads", "UPLOADS", 10, 1},
    {"Sysop Files", "SYSOP", 200, 5},
    {"ProBoard Utilities", "PBUTIL", 10, 3},
    {"BBS Doors", "DOORS", 10, 4},
    {"Mailers and Tossers", "MAILERS", 10, 3},
    {"Nodelists", "NODELIST", 10, 2},
    {"Nodediffs", "NODEDIFF", 10, 2},
    {"Pascal Sources", "PASCAL", 10, 3},
    {"C Sources", "CSRC", 10, 3},
    {"Assembly Sources", "ASM", 10, 3},
    {"Archivers", "ARCHIVE", 5, 3},
    {"Communication Programs", "COMM", 5, 3},
    {"DOS Utilities", "DOSUTIL", 5, 3},
    {"Windows Utilities", "WINUTIL", 5, 3},
    {"OS/2 Utilities", "OS2UTIL", 5, 3},
    {"Linux Tools", "LINUX", 5, 3},
    {"Arcade Games", "ARCADE", 5, 4},
    {"Adventure Games", "ADVENT", 5, 4},
    {"Strategy Games", "STRATEGY", 5, 4},
    {"Graphics Viewers", "GFXVIEW", 5, 3},
    {"Pictures", "PICTURES", 20, 4},
    {"Music and MOD Files", "MUSIC", 5, 4},
    {"Text Files", "TEXT", 5, 1},
    {"Electronic Magazines", "EZINES", 5, 1},
    {"FidoNet Policy Documents", "POLICY", 5, 2},
    {"Ham Radio Programs", "HAM", 5, 4},
    {"Virus Scanners", "VIRUS", 5, 3},
    {"Database Programs", "DATABASE", 5, 3},
    {"Spreadsheets", "SPREAD", 5, 3},
    {"Word Processors", "WORDPROC", 5, 3},
    {"Educational Programs", "EDU", 5, 1},
    {"Business Programs", "BUSINESS", 5, 1},
    {"Printer Drivers", "PRINTER", 5, 3},
    {"Fonts", "FONTS", 5, 3},
    {"Local Uploads Awaiting Check", "CHECK", 100, 5},
    {"CD-ROM Shareware Collection", "CDROM", 10, 1},
    {"Pascal Net Files", "PASNET", 30, 2},
    {"Z1 Backbone Files", "Z1FILES", 30, 2},
    {"Hall of Fame", "FAME", 5, 1},
    {"Miscellaneous", "MISC", 5, 1},
};

// Derives a file area from a demo row. Most settings follow from the level, with 100 and up
// treated as a sysop area, or from the group; the position only varies the extra group and the
// date format.
FileAreaFields DemoFileAreaOf(const DemoFileArea& demo, std::size_t position) {
  FileAreaFields area;
  area.name = demo.name;
  // The start of the name picks the drive, so renaming the CD-ROM row moves its folder and also
  // changes the copy setting below. "New Uploads" gives C:\PB\FILES\UPLOADS\, and the trailing
  // backslash lets the listing file name be added directly.
  std::string folder = (demo.name.starts_with("CD-ROM") ? "E:\\" : "C:\\PB\\FILES\\") +
                       std::string(demo.folder) + "\\";
  area.fileLocation = folder;
  area.listingFile = folder + "FILES.BBS";
  area.accessLevel = demo.level;
  area.accessFlags = demo.level >= 100 ? Flags("S") : 0;
  area.copyLocal = demo.name.starts_with("CD-ROM") ? 1 : 0;
  // Sysop areas get 0 for both limits, the others 20 files and 2048 KB.
  area.maxFiles = demo.level >= 100 ? 0 : 20;
  area.maxKBytes = demo.level >= 100 ? 0 : 2048;
  area.notInTopFiles = demo.level >= 100 ? 1 : 0;
  // Group 2 holds the network files: nodelists, nodediffs, policy documents and the files of the
  // two nets.
  area.freeArea = demo.group == 2 ? 1 : 0;
  area.groups[0] = demo.group;
  // Positions 3, 10, 17, 24, 31 and 38 get an extra entry in the third place. The second is not
  // set here, so these areas do not fill their group places from the front.
  if (position % 7 == 3) area.groups[2] = 1;
  area.allGroups = demo.group == 5 ? 1 : 0;
  // The values 0, 1 and 2 take turns down the list, so all three occur in the demo.
  area.dateFormat = static_cast<std::uint8_t>(position % 3);
  return area;
}

}  // namespace

// Builds the demo contents in memory only; WriteBbsDirectory puts them on disk. There is no random
// or time-dependent input, so repeated calls give equal contents.
BbsContents DemoBbs() {
  BbsContents bbs;
  for (std::size_t position = 0; position < std::size(kDemoMessageAreas); ++position) {
    bbs.messageAreas.push_back(DemoMessageAreaOf(kDemoMessageAreas[position], position));
  }
  for (std::size_t position = 0; position < std::size(kDemoFileAreas); ++position) {
    bbs.fileAreas.push_back(DemoFileAreaOf(kDemoFileAreas[position], position));
  }
  // The order matters, since the demo rows refer to groups by number from 1: group 3 is "Pascal
  // Net" for message areas and "Programs and Utilities" for file areas.
  bbs.messageGroups = {"Local Areas", "FidoNet", "Pascal Net", "Z1 Backbone", "Sysops"};
  bbs.fileGroups = {"General Files", "Network Files", "Programs and Utilities",
                    "Games and Fun", "Sysop Files"};
  // Zone, net, node and point, in the order AkaRecords writes them; the second entry, 2:280/1.1,
  // is the one with a point other than 0.
  bbs.akas = {{2, 280, 1, 0}, {2, 280, 1, 1}, {2, 2802, 100, 0}, {115, 3101, 7, 0},
              {1, 105, 42, 0}};
  return bbs;
}

}  // namespace zorvan::fixtures
