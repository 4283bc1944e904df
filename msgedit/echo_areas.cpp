#include "msgedit/echo_areas.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/area_columns.h"
#include "model/area_file.h"
#include "model/rebuild.h"
#include "platform/cp437.h"
#include "platform/value_texts.h"

namespace zorvan::msgedit {

namespace {

using engine::AreaColumn;
using engine::ImportError;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
    "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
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

  // The literal part of the template stays as typed; the tag is the stored one.
  MadePath PathFor(std::string_view tag, int position) {
    const bool renames = template_.find("{TAG8}") != std::string::npos;
    // A device the template or the tag itself puts in the path no other name mends.
    const bool deviceStays = DeviceNamedIn(Filled(tag, "ECHO")).has_value();
    const std::string start = DosNameOfTag(tag);
    // Each name tried once over all tags: tags that share their first eight
    // characters go on from the number the last of them took.
    int& attempt = nextAttempt_[start];
    for (;; ++attempt) {
      const std::string path = Filled(tag, NameOfAttempt(start, attempt));
      if (path.size() > limits_.longest) return MadePath::TooLong();
      const std::optional<std::string> why = Unsafe(path);
      if (!why) {
        NoteTaken(path, position);
        return MadePath::Made(path);
      }
      if (renames && !(DeviceNamedIn(path) && deviceStays)) continue;
      return MadePath::Unsafe(*why);
    }
  }

  // A path the list gives, as it stands.
  MadePath PathGiven(const std::string& path, int position) {
    if (path.size() > limits_.longest) return MadePath::TooLong();
    if (const auto why = Unsafe(path)) return MadePath::Unsafe(*why);
    NoteTaken(path, position);
    return MadePath::Made(path);
  }

  // Why a path is no new area's: it names a device, or an area has it.
  std::optional<std::string> Unsafe(const std::string& path) const {
    const std::string shown = platform::Cp437TextToUtf8(path);
    if (const auto device = DeviceNamedIn(path)) return "its path " + shown + " would name the DOS device " + *device;
    if (const auto holder = taken_.find(DosKey(path)); holder != taken_.end()) {
      return "its path " + shown + " is the path of area " + std::to_string(holder->second);
    }
    return std::nullopt;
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
  std::unordered_map<std::string, int> taken_;  // DOS key of the path: the area that has it, from 1
  std::unordered_map<std::string, int> nextAttempt_;  // DOS name {TAG8} starts from: the next try
};

// The area that holds a listed tag takes the list's description as its name.
void RenameHeld(const engine::AreaKind& kind, engine::AreaBytes& records, const AreaColumn& name, int position,
                const std::string& tag, const std::string& newName, EchoAreasOutcome& outcome) {
  const auto record = engine::RecordAt(kind, records, position - 1);
  const std::string before = engine::ReadTextField(record, *name.field);
  if (before == newName) return;
  engine::StoreColumnValue(record, name, engine::ColumnValue::OfText(newName));
  outcome.renamed.push_back({position, tag, before, newName});
}

}  // namespace

std::string DosNameOfTag(std::string_view tag) {
  std::string name;
  for (char c : Upper(tag)) {
    const bool fits = IsUpper(c) || IsDigit(c) || c == '_' || c == '-';
    if (fits && name.size() < 8) name += c;
  }
  return name.empty() ? "ECHO" : name;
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
  std::unordered_map<std::string, int> tags;  // upper-cased: the area that holds it, from 1
  const int existing = engine::RecordCount(kind, records);
  for (int k = 0; k < existing; ++k) {
    const auto record = engine::RecordAt(kind, records, k);
    tags.emplace(Upper(engine::ReadTextField(record, *echoTag.field)), k + 1);
    paths.NoteTaken(engine::ReadTextField(record, *path.field), k + 1);
  }
  std::unordered_map<std::string, int> listed;  // upper-cased tag: its line
  engine::AreaBytes added;
  for (const EchoEntry& entry : list.entries) {
    const auto fault = [&](std::string what) {
      outcome.faults.push_back({entry.line, "", std::move(what)});
    };
    const std::string shownTag = platform::Cp437TextToUtf8(entry.tag);
    // Cut, a tag would no longer be the tosser's.
    if (entry.tag.size() > tagLongest) {
      fault("the tag " + shownTag + " is longer than the " + std::to_string(tagLongest) +
            " characters an area's tag holds");
      continue;
    }
    // Echomail tags are one in any case, and stored upper-cased.
    const std::string tag = Upper(entry.tag);
    const std::string areaName = CutTo(entry.description.empty() ? entry.tag : entry.description, nameLongest);
    const auto skip = [&](SkipReason reason, std::string why) {
      outcome.skipped.push_back({entry.line, tag, reason, std::move(why)});
    };
    if (const auto [first, isNew] = listed.emplace(tag, entry.line); !isNew) {
      skip(SkipReason::kListedTwice, "listed on line " + std::to_string(first->second) + " already");
      continue;
    }
    if (const auto holder = tags.find(tag); holder != tags.end()) {
      if (settings.update && !entry.description.empty()) RenameHeld(kind, records, name, holder->second, tag, areaName, outcome);
      skip(SkipReason::kPresent, "area " + std::to_string(holder->second) + " holds it already");
      continue;
    }
    const int position = existing + static_cast<int>(outcome.added.size()) + 1;
    std::string givenPath = entry.path;
    if (givenPath.starts_with('/')) {
      const auto dosPath = engine::DosPathOf(settings.drives, givenPath);
      if (!dosPath) {
        fault("no drive of the drive map holds the path " + platform::Cp437TextToUtf8(givenPath));
        continue;
      }
      givenPath = *dosPath;
    }
    if (givenPath.empty() && pathTemplate.codes.empty()) {
      fault("the list gives no path for " + shownTag + ", and no --path is given");
      continue;
    }
    const MadePath areaPath = givenPath.empty() ? paths.PathFor(tag, position) : paths.PathGiven(givenPath, position);
    if (areaPath.tooLong) {
      fault("the path for " + shownTag + " would be longer than " + std::to_string(pathLimits.longest) + " characters");
      continue;
    }
    if (!areaPath.path && !givenPath.empty()) {
      fault(areaPath.unsafe);
      continue;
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
    engine::StoreColumnValue(record, name, engine::ColumnValue::OfText(areaName));
    engine::StoreColumnValue(record, echoTag, engine::ColumnValue::OfText(tag));
    engine::StoreColumnValue(record, path, engine::ColumnValue::OfText(*areaPath.path));
    if (kind.areaNumber) engine::SetStoredAreaNumber(kind, record, position);
    added.insert(added.end(), record.begin(), record.end());
    outcome.added.push_back({position, tag, *areaPath.path, areaName, entry.line});
  }
  if (outcome.faults.empty()) records.insert(records.end(), added.begin(), added.end());
  return outcome;
}

std::vector<BbsEchoArea> EchoAreasOf(const engine::AreaKind& kind, const engine::AreaBytes& records) {
  const std::vector<AreaColumn> columns = engine::AreaColumns(kind);
  const AreaColumn& name = ColumnNamed(columns, "name");
  const AreaColumn& echoTag = ColumnNamed(columns, "echoTag");
  const AreaColumn& path = ColumnNamed(columns, "path");
  const AreaColumn& base = ColumnNamed(columns, "msgBase");
  std::vector<BbsEchoArea> areas;
  const int count = engine::RecordCount(kind, records);
  for (int k = 0; k < count; ++k) {
    const auto record = engine::RecordAt(kind, records, k);
    std::string tag = engine::ReadTextField(record, *echoTag.field);
    if (tag.empty()) continue;
    areas.push_back({k + 1, std::move(tag), engine::ReadTextField(record, *name.field),
                     engine::ReadTextField(record, *path.field), engine::ColumnText(record, base)});
  }
  return areas;
}

EchoComparison CompareEchoAreas(const engine::AreaKind& kind, const engine::AreaBytes& records,
                                const EchoList& list) {
  EchoComparison comparison;
  const std::vector<BbsEchoArea> areas = EchoAreasOf(kind, records);
  std::unordered_set<std::string> held, listed;
  for (const BbsEchoArea& area : areas) held.insert(Upper(area.tag));
  for (const EchoEntry& entry : list.entries) {
    const std::string tag = Upper(entry.tag);
    if (listed.insert(tag).second && !held.contains(tag)) comparison.listOnly.push_back(entry);
  }
  for (const BbsEchoArea& area : areas) {
    if (!listed.contains(Upper(area.tag))) comparison.bbsOnly.push_back(area);
  }
  return comparison;
}

}  // namespace zorvan::msgedit
