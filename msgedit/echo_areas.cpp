#include "msgedit/echo_areas.h"

#include <algorithm>
#include <map>
#include <utility>

#include "model/area_columns.h"
#include "model/area_file.h"
#include "model/rebuild.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "platform/value_texts.h"

namespace zorvan::msgedit {

namespace {

using engine::AreaColumn;
using engine::ImportError;

constexpr std::string_view kSeparators = " ";
constexpr std::string_view kEchoListComments = ";%#";
constexpr std::string_view kTagPunctuation = "_-.!$&+@'~^()";

struct ListLine {
  int number = 0;
  std::string text;   // CP437
  std::string shown;  // UTF-8, for messages
  bool readable = true;  // no control byte, every character in the code page
};

bool WellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (!platform::NextUtf8(text, at)) return false;
  }
  return true;
}

// Tabs are taken as blanks: they only ever separate the columns or words.
std::vector<ListLine> SplitLines(std::string_view text) {
  const bool utf8 = WellFormedUtf8(text);
  std::vector<ListLine> lines;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string raw(text.substr(start, end - start));
    if (raw.ends_with('\r')) raw.pop_back();
    std::replace(raw.begin(), raw.end(), '\t', ' ');
    ListLine line{++number, raw, utf8 ? raw : platform::Cp437TextToUtf8(raw)};
    if (utf8) {
      platform::Cp437Text codes = platform::Utf8ToCp437Text(raw);
      if (codes.ok) line.text = std::move(codes.codes);
      line.readable = codes.ok;
    }
    if (platform::FirstControlCode(line.text)) line.readable = false;
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  for (std::size_t at = text.find_first_not_of(kSeparators); at != std::string_view::npos;) {
    const std::size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
    tokens.push_back(text.substr(at, end - at));
    at = text.find_first_not_of(kSeparators, end);
  }
  return tokens;
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsUpper(c) || IsLower(c) || IsDigit(c); }

// Letters in either case, digits and the punctuation tags use; nothing of paths or
// addresses. At least one letter or digit: "." or ".." for {TAG} would make the path
// the base directory or its parent.
bool IsEchoTag(std::string_view token) {
  return std::any_of(token.begin(), token.end(), IsLetterOrDigit) &&
         std::all_of(token.begin(), token.end(), [](char c) {
           return IsLetterOrDigit(c) || kTagPunctuation.find(c) != std::string_view::npos;
         });
}

// What no tag holds: a directory separator or a drive's colon.
bool IsPath(std::string_view token) { return token.find_first_of("\\/:") != std::string_view::npos; }

// A node address as AREAS.BBS lists them: "2:250/1", "250/1.2", "1", "2:250/1@fidonet".
bool IsLink(std::string_view token) {
  const std::size_t at = token.find('@');
  const std::string_view address = token.substr(0, at);
  return !address.empty() && std::all_of(address.begin(), address.end(), [](char c) {
    return IsDigit(c) || c == ':' || c == '/' || c == '.';
  }) && (at == std::string_view::npos || at + 1 < token.size());
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(kSeparators) == std::string_view::npos;
}

// The description: what follows the tag, trailing blanks cut.
std::string DescriptionAfter(std::string_view text, std::string_view tag) {
  const std::size_t end = static_cast<std::size_t>(tag.data() - text.data()) + tag.size();
  std::string rest(text.substr(end));
  const std::size_t first = rest.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return rest.substr(first, rest.find_last_not_of(' ') - first + 1);
}

// How far one reading of the file got: the entries it took, and the first line it
// cannot take.
struct Reading {
  std::vector<EchoEntry> entries;
  int misfit = 0;  // 0: every line fits
};

Reading StoppedAt(Reading reading, int line) {
  reading.misfit = line;
  return reading;
}

Reading AsEchoList(const std::vector<ListLine>& lines) {
  Reading reading;
  for (const ListLine& line : lines) {
    if (IsBlank(line.text)) continue;
    const std::string_view text = line.text;
    if (kEchoListComments.find(text[text.find_first_not_of(kSeparators)]) != std::string_view::npos) {
      continue;
    }
    const std::vector<std::string_view> tokens = Tokens(text);
    if (!line.readable || !IsEchoTag(tokens[0])) return StoppedAt(std::move(reading), line.number);
    reading.entries.push_back({std::string(tokens[0]), DescriptionAfter(text, tokens[0]), line.number});
  }
  return reading;
}

// The first line is the origin, whatever it holds.
Reading AsAreasBbs(const std::vector<ListLine>& lines) {
  Reading reading;
  bool originRead = false;
  for (const ListLine& line : lines) {
    if (IsBlank(line.text) || line.text[line.text.find_first_not_of(kSeparators)] == ';') continue;
    if (!std::exchange(originRead, true)) continue;
    const std::vector<std::string_view> tokens = Tokens(line.text);
    const bool linksFit = std::all_of(tokens.begin() + std::min<std::size_t>(2, tokens.size()),
                                      tokens.end(), IsLink);
    if (!line.readable || tokens.size() < 2 || !IsEchoTag(tokens[1]) || !linksFit) {
      return StoppedAt(std::move(reading), line.number);
    }
    reading.entries.push_back({std::string(tokens[1]), "", line.number});
  }
  return reading;
}

// An AREAS.BBS by its structure: behind the origin line, the first area line begins
// with a path, which no tag of an echo list can be. Anything else is an echo list, so
// a first line such as "Astro astronomy" is an echo, never taken for an origin.
bool HasAreasBbsStructure(const std::vector<ListLine>& lines) {
  int content = 0;
  for (const ListLine& line : lines) {
    if (IsBlank(line.text) || line.text[line.text.find_first_not_of(kSeparators)] == ';') continue;
    if (++content == 2) return IsPath(Tokens(line.text).front());
  }
  return false;
}

std::string Upper(std::string_view text) { return platform::UpperCasedText(text); }

const AreaColumn& ColumnNamed(const std::vector<AreaColumn>& columns, std::string_view name) {
  return *engine::FindColumn(columns, name);
}

std::string CutTo(std::string_view text, std::size_t longest) {
  return std::string(text.substr(0, longest));
}

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view by) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + by.size())) {
    text.replace(at, placeholder.size(), by);
  }
}

// Paths compared as DOS compares names: in any case, either slash a separator.
std::string DosKey(std::string_view path) {
  std::string key = Upper(path);
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

constexpr std::string_view kDosDevices[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// The DOS device a part of the path names, with or without an extension ("NUL",
// "com1.msg"): DOS opens the device there, whatever directory the part is in.
std::optional<std::string> DeviceNamedIn(std::string_view path) {
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    std::string_view part = path.substr(start, end - start);
    if (const std::size_t drive = part.rfind(':'); drive != std::string_view::npos) {
      part.remove_prefix(drive + 1);
    }
    std::string base = Upper(part.substr(0, part.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (std::find(std::begin(kDosDevices), std::end(kDosDevices), base) != std::end(kDosDevices)) {
      return base;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// The path a new area gets, or why it gets none.
struct MadePath {
  std::optional<std::string> path;
  std::string unsafe;   // why the tag is refused: its path is not safe to use
  bool tooLong = false;

  static MadePath Made(std::string path) { return {std::move(path), {}, false}; }
  static MadePath Unsafe(std::string why) { return {std::nullopt, std::move(why), false}; }
  static MadePath TooLong() { return {std::nullopt, {}, true}; }
};

// Builds the path of each new area from the template. No path is made twice, nor one
// naming a DOS device: {TAG8} takes the next name, a {TAG} path refuses its tag.
class PathMaker {
 public:
  PathMaker(std::string pathTemplate, const engine::ColumnLimits& limits)
      : template_(std::move(pathTemplate)), limits_(limits) {}

  void NoteTaken(std::string_view path, int position) { taken_.emplace(DosKey(path), position); }

  MadePath PathFor(std::string_view tag, int position) {
    const bool renames = template_.find("{TAG8}") != std::string::npos;
    // A device the template or the tag itself puts in the path no other name mends.
    const bool deviceStays = DeviceNamedIn(Filled(tag, "ECHO")).has_value();
    const std::string start = DosNameOfTag(tag);
    for (int attempt = 0;; ++attempt) {
      std::string path = Filled(tag, NameOfAttempt(start, attempt));
      if (limits_.upperCase) path = Upper(path);
      if (path.size() > limits_.longest) return MadePath::TooLong();
      const std::optional<std::string> device = DeviceNamedIn(path);
      const auto holder = taken_.find(DosKey(path));
      if (!device && holder == taken_.end()) {
        NoteTaken(path, position);
        return MadePath::Made(path);
      }
      if (renames && !(device && deviceStays)) continue;
      const std::string shown = platform::Cp437TextToUtf8(path);
      if (device) return MadePath::Unsafe("its path " + shown + " would name the DOS device " + *device);
      return MadePath::Unsafe("its path " + shown + " is the path of area " + std::to_string(holder->second));
    }
  }

 private:
  // FIDONETS, then FIDONET1 ... FIDONET9, FIDONE10 ...
  static std::string NameOfAttempt(const std::string& start, int attempt) {
    if (attempt == 0) return start;
    const std::string number = std::to_string(attempt);
    return start.substr(0, 8 - std::min<std::size_t>(number.size(), 8)) + number;
  }

  std::string Filled(std::string_view tag, std::string_view dosName) const {
    std::string path = template_;
    ReplaceAll(path, "{TAG8}", dosName);
    ReplaceAll(path, "{TAG}", tag);
    return path;
  }

  std::string template_;
  engine::ColumnLimits limits_;
  std::map<std::string, int> taken_;  // DOS key of the path: the area that has it, from 1
};

}  // namespace

std::string DosNameOfTag(std::string_view tag) {
  std::string name;
  for (char c : Upper(tag)) {
    const bool fits = IsUpper(c) || IsDigit(c) || c == '_' || c == '-';
    if (fits && name.size() < 8) name += c;
  }
  return name.empty() ? "ECHO" : name;
}

EchoList ReadEchoList(std::string_view text) {
  const std::vector<ListLine> lines = SplitLines(platform::WithoutByteOrderMark(text));
  const bool areasBbs = HasAreasBbsStructure(lines);
  Reading reading = areasBbs ? AsAreasBbs(lines) : AsEchoList(lines);
  const EchoListFormat format = areasBbs ? EchoListFormat::kAreasBbs : EchoListFormat::kEchoList;
  if (reading.misfit == 0) return {format, std::move(reading.entries), {}};
  const ListLine& line = lines[static_cast<std::size_t>(reading.misfit - 1)];
  EchoList refused;
  refused.format = format;
  refused.error = ImportError{reading.misfit, "",
                              (areasBbs ? "is no \"path tag links\" line of an AREAS.BBS: "
                                        : "is no \"TAG description\" line of an echo list: ") +
                                  line.shown};
  return refused;
}

EchoAreasOutcome AppendEchoAreas(const engine::AreaKind& kind, engine::AreaBytes& records,
                                 const EchoList& list, const EchoAreaSettings& settings) {
  EchoAreasOutcome outcome;
  const std::vector<AreaColumn> columns = engine::AreaColumns(kind);
  const AreaColumn& name = ColumnNamed(columns, "name");
  const AreaColumn& echoTag = ColumnNamed(columns, "echoTag");
  const AreaColumn& path = ColumnNamed(columns, "path");

  // Every new area starts as a blank record holding the settings' values.
  engine::AreaBytes model(kind.recordSize, 0);
  for (const engine::GivenValue& given : settings.values) {
    const AreaColumn& column = ColumnNamed(columns, given.column);
    const engine::ColumnValue value = engine::ParseColumnValue(kind, column, given.text);
    if (value.error) {
      outcome.error = given.column + ": " + *value.error;
      return outcome;
    }
    engine::StoreColumnValue(model, column, value);
  }
  const platform::Cp437Text pathTemplate = platform::Utf8ToCp437Text(settings.pathTemplate);
  if (!pathTemplate.ok || platform::FirstControlCode(pathTemplate.codes)) {
    outcome.error = "the path template holds a control character or one code page 437 lacks";
    return outcome;
  }

  const auto pathLimits = engine::LimitsOf(kind, path);
  const auto tagLongest = engine::LimitsOf(kind, echoTag).longest;
  const auto nameLongest = engine::LimitsOf(kind, name).longest;
  PathMaker paths(pathTemplate.codes, pathLimits);
  std::map<std::string, int> tags;  // upper-cased: the area that holds it, from 1
  const int existing = engine::RecordCount(kind, records);
  for (int k = 0; k < existing; ++k) {
    const auto record = engine::RecordAt(kind, records, k);
    tags.emplace(Upper(engine::ReadTextField(record, *echoTag.field)), k + 1);
    paths.NoteTaken(engine::ReadTextField(record, *path.field), k + 1);
  }
  std::map<std::string, int> listed;  // upper-cased tag: its line
  engine::AreaBytes added;
  for (const EchoEntry& entry : list.entries) {
    // Echomail tags are one in any case, and stored upper-cased.
    const std::string givenTag = CutTo(entry.tag, tagLongest);
    const std::string tag = Upper(givenTag);
    const auto skip = [&](SkipReason reason, std::string why) {
      outcome.skipped.push_back({entry.line, tag, reason, std::move(why)});
    };
    if (const auto [first, isNew] = listed.emplace(tag, entry.line); !isNew) {
      skip(SkipReason::kListedTwice, "listed on line " + std::to_string(first->second) + " already");
      continue;
    }
    if (const auto holder = tags.find(tag); holder != tags.end()) {
      skip(SkipReason::kPresent, "area " + std::to_string(holder->second) + " holds it already");
      continue;
    }
    const int position = existing + static_cast<int>(outcome.added.size()) + 1;
    const MadePath areaPath = paths.PathFor(tag, position);
    if (areaPath.tooLong) {
      outcome.error = ImportError{entry.line, "path", "the path for " + platform::Cp437TextToUtf8(tag) +
                                                          " would be longer than " +
                                                          std::to_string(pathLimits.longest) +
                                                          " characters"}.Message();
      return outcome;
    }
    if (!areaPath.path) {
      skip(SkipReason::kUnsafePath, areaPath.unsafe);
      continue;
    }
    if (position > engine::kMaxAreas) {
      outcome.error = "the list would pass " + std::to_string(engine::kMaxAreas) + " areas";
      return outcome;
    }
    engine::AreaBytes record = model;
    const std::string areaName = CutTo(entry.description.empty() ? givenTag : entry.description,
                                       nameLongest);
    engine::StoreColumnValue(record, name, engine::ColumnValue::OfText(areaName));
    engine::StoreColumnValue(record, echoTag, engine::ColumnValue::OfText(tag));
    engine::StoreColumnValue(record, path, engine::ColumnValue::OfText(*areaPath.path));
    if (kind.areaNumber) engine::SetStoredAreaNumber(kind, record, position);
    added.insert(added.end(), record.begin(), record.end());
    outcome.added.push_back({position, tag, *areaPath.path, areaName});
  }
  records.insert(records.end(), added.begin(), added.end());
  return outcome;
}

}  // namespace zorvan::msgedit
