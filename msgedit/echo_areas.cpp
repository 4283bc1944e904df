#include "msgedit/echo_areas.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/area_columns.h"
#include "engine/area_file.h"
#include "engine/rebuild.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "toolkit/field_editors.h"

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

// Letters of one case (a word of a description, "Sysops", is no tag), digits and the
// punctuation tags use; nothing of paths or addresses. At least one letter or digit:
// "." or ".." for {TAG} would make the path the base directory or its parent.
bool IsEchoTag(std::string_view token) {
  const bool lower = std::any_of(token.begin(), token.end(), IsLower);
  const bool upper = std::any_of(token.begin(), token.end(), IsUpper);
  return std::any_of(token.begin(), token.end(), IsLetterOrDigit) && !(lower && upper) &&
         std::all_of(token.begin(), token.end(), [](char c) {
           return IsLetterOrDigit(c) || kTagPunctuation.find(c) != std::string_view::npos;
         });
}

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

std::string Upper(std::string_view text) { return toolkit::UpperCasedText(text); }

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

// Builds the path of each new area from the template, its {TAG8} names unique.
class PathMaker {
 public:
  PathMaker(std::string pathTemplate, const engine::ColumnLimits& limits)
      : template_(std::move(pathTemplate)), limits_(limits) {}

  void NoteTaken(std::string_view path) { taken_.insert(Upper(path)); }

  // The path, or nothing when it would be longer than the field takes.
  std::optional<std::string> PathFor(std::string_view tag) {
    const std::string start = DosNameOfTag(tag);
    for (int attempt = 0;; ++attempt) {
      const std::string path = Filled(tag, NameOfAttempt(start, attempt));
      if (path.size() > limits_.longest) return std::nullopt;
      if (template_.find("{TAG8}") == std::string::npos || !taken_.contains(Upper(path))) {
        NoteTaken(path);
        return limits_.upperCase ? Upper(path) : path;
      }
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
  std::set<std::string> taken_;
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
  Reading echoList = AsEchoList(lines);
  if (echoList.misfit == 0) return {EchoListFormat::kEchoList, std::move(echoList.entries), {}};
  Reading areasBbs = AsAreasBbs(lines);
  // An origin line alone makes no AREAS.BBS.
  if (areasBbs.misfit == 0 && !areasBbs.entries.empty()) {
    return {EchoListFormat::kAreasBbs, std::move(areasBbs.entries), {}};
  }
  // The line named is where the reading that got further stopped.
  const bool likeAreasBbs = areasBbs.entries.size() > echoList.entries.size();
  const int misfit = likeAreasBbs ? areasBbs.misfit : echoList.misfit;
  const ListLine& line = lines[static_cast<std::size_t>(misfit - 1)];
  EchoList refused;
  refused.error = ImportError{misfit, "",
                              "fits neither an echo list (TAG description) nor an AREAS.BBS "
                              "(path tag links): " + line.shown};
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
  std::set<std::string> tags;
  const int existing = engine::RecordCount(kind, records);
  for (int k = 0; k < existing; ++k) {
    const auto record = engine::RecordAt(kind, records, k);
    tags.insert(Upper(engine::ReadTextField(record, *echoTag.field)));
    paths.NoteTaken(engine::ReadTextField(record, *path.field));
  }
  std::set<std::string> listed;
  engine::AreaBytes added;
  for (const EchoEntry& entry : list.entries) {
    const std::string tag = CutTo(entry.tag, tagLongest);
    const std::string key = Upper(tag);
    if (!listed.insert(key).second) {
      ++outcome.givenTwice;
      continue;
    }
    if (tags.contains(key)) {
      ++outcome.alreadyPresent;
      continue;
    }
    const std::optional<std::string> areaPath = paths.PathFor(tag);
    if (!areaPath) {
      outcome.error = ImportError{entry.line, "path", "the path for " + platform::Cp437TextToUtf8(tag) +
                                                          " would be longer than " +
                                                          std::to_string(pathLimits.longest) +
                                                          " characters"}.Message();
      return outcome;
    }
    const int position = existing + static_cast<int>(outcome.added.size()) + 1;
    if (position > engine::kMaxAreas) {
      outcome.error = "the list would pass " + std::to_string(engine::kMaxAreas) + " areas";
      return outcome;
    }
    engine::AreaBytes record = model;
    const std::string areaName = CutTo(entry.description.empty() ? tag : entry.description,
                                       nameLongest);
    engine::StoreColumnValue(record, name, engine::ColumnValue::OfText(areaName));
    engine::StoreColumnValue(record, echoTag, engine::ColumnValue::OfText(tag));
    engine::StoreColumnValue(record, path, engine::ColumnValue::OfText(*areaPath));
    if (kind.areaNumber) engine::SetStoredAreaNumber(kind, record, position);
    added.insert(added.end(), record.begin(), record.end());
    outcome.added.push_back({position, tag, *areaPath, areaName});
  }
  records.insert(records.end(), added.begin(), added.end());
  return outcome;
}

}  // namespace zorvan::msgedit
