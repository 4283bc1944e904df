#include "model/area_checks.h"

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/area_file.h"
#include "model/lookup_files.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

namespace {

// The echomail kinds, and the one message base that is no path of its own.
constexpr std::int64_t kEchomail = 2;
constexpr std::int64_t kPrivateEchomail = 3;
constexpr std::int64_t kHudson = 0;
// The BBS takes Hudson boards 1 to 200 and Hudson areas among its first 200 only.
constexpr std::int64_t kHudsonBoards = 200;

// One area as a rule sees it, with the whole file for rules that look at another.
struct CheckedArea {
  const AreaKind& kind;
  std::span<const std::uint8_t> records;
  std::span<const std::uint8_t> record;
  int position;
  const CheckLookups& lookups;

  std::int64_t Number(std::string_view field, int index = 0) const {
    return ReadNumber(record, *FindField(kind.fields, field), index);
  }
  std::string_view Text(std::string_view field) const {
    return TextFieldIn(record, *FindField(kind.fields, field));
  }
  int Count() const { return RecordCount(kind, records); }
  std::string_view NameAt(int position) const {
    return TextFieldIn(RecordAt(kind, records, position), *kind.name);
  }
};

// What an own rule found (filling "{}" of its words), or nothing.
using Fault = std::optional<std::string>;

// A value no two areas may hold: the key it is compared by, and as it is shown.
struct SharedValue {
  std::string key;
  std::string_view shown;  // in the record, copied only into a finding; none: as the key
};

// One finding. Its words say what is wrong: "{}" stands for the value found,
// "{other}" for the number of the area a shared value is also held by, "{group file}"
// for the kind's group file. A row applies to the kinds whose records hold every
// field it names.
struct AreaCheck {
  std::array<std::string_view, 2> fields;
  Severity severity;
  std::string_view words;
  // An own rule looks at the area alone; a shared rule gives the area's value no
  // other area may hold, nothing where it holds none.
  Fault (*fault)(const CheckedArea&) = nullptr;
  std::optional<SharedValue> (*shared)(const CheckedArea&) = nullptr;
  // Areas without a name are not checked, but for a row that looks for them.
  bool unnamedAreas = false;
  // The BBS refuses the area, so no command that writes may make it.
  bool refused = false;
};

// As DOS compares file names: letters in either case alike, "/" and "\" alike, and a
// directory the same with or without its closing backslash.
std::string DosName(std::string_view path) {
  std::string name;
  name.reserve(path.size());
  for (const char c : path) {
    name.push_back(c == '/' ? '\\' : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
  }
  while (name.size() > 1 && name.back() == '\\') name.pop_back();
  return name;
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsHudson(const CheckedArea& area) { return area.Number("msgBase") == kHudson; }
bool IsEchomail(const CheckedArea& area) {
  const std::int64_t kind = area.Number("msgKind");
  return kind == kEchomail || kind == kPrivateEchomail;
}

// A slot the BBS skips for its empty name, though a text field of it is filled.
Fault UnnamedButFilled(const CheckedArea& area) {
  if (!area.Text("name").empty()) return std::nullopt;
  for (const FieldSpec& field : area.kind.fields) {
    if (field.storage == FieldStorage::kText && !TextFieldIn(area.record, field).empty()) return "";
  }
  return std::nullopt;
}

Fault StoredNumberOff(const CheckedArea& area) {
  const std::int64_t number = area.Number("areaNumber");
  if (number == area.position + 1) return std::nullopt;
  return std::to_string(number);
}

Fault HudsonPastItsAreas(const CheckedArea& area) {
  if (!IsHudson(area) || area.position < kHudsonBoards) return std::nullopt;
  return "";
}

Fault HudsonBoardOutOfRange(const CheckedArea& area) {
  const std::int64_t board = area.Number("hudsonBase");
  if (!IsHudson(area) || (board >= 1 && board <= kHudsonBoards)) return std::nullopt;
  return std::to_string(board);
}

std::optional<SharedValue> HudsonBoard(const CheckedArea& area) {
  const std::int64_t board = area.Number("hudsonBase");
  if (!IsHudson(area) || board < 1 || board > kHudsonBoards) return std::nullopt;
  std::string number = std::to_string(board);
  return SharedValue{number, {}};
}

Fault BaseWithoutPath(const CheckedArea& area) {
  if (IsHudson(area) || !area.Text("path").empty()) return std::nullopt;
  return "";
}

std::optional<SharedValue> BasePath(const CheckedArea& area) {
  const std::string_view path = area.Text("path");
  if (IsHudson(area) || path.empty()) return std::nullopt;
  return SharedValue{DosName(path), path};
}

Fault EchomailWithoutTag(const CheckedArea& area) {
  if (!IsEchomail(area) || !area.Text("echoTag").empty()) return std::nullopt;
  return "";
}

// Tags and QWK names are told apart ignoring case, as the mail tossers do.
std::optional<SharedValue> UpperCasedText(const CheckedArea& area, std::string_view field) {
  const std::string_view text = area.Text(field);
  if (text.empty()) return std::nullopt;
  return SharedValue{UpperCased(text), text};
}
std::optional<SharedValue> EchoTag(const CheckedArea& area) {
  return UpperCasedText(area, "echoTag");
}
std::optional<SharedValue> QwkName(const CheckedArea& area) {
  return UpperCasedText(area, "qwkName");
}

// A local area never uses its address, so position 0 without an AKA.PRO is no fault
// there; a network area needs one the file holds.
Fault AkaNotHeld(const CheckedArea& area) {
  const std::int64_t aka = area.Number("aka");
  const bool held = aka >= 0 && static_cast<std::uint64_t>(aka) < area.lookups.akaAddresses;
  const bool used = aka != 0 || area.Number("msgKind") != 0;
  if (held || !used) return std::nullopt;
  return std::to_string(aka);
}

Fault ReplyAreaPastTheLast(const CheckedArea& area) {
  const std::int64_t reply = area.Number("replyArea");
  if (reply <= area.Count()) return std::nullopt;
  return std::to_string(reply);
}

Fault ReplyAreaUnnamed(const CheckedArea& area) {
  const std::int64_t reply = area.Number("replyArea");
  if (reply == 0 || reply > area.Count() || !area.NameAt(static_cast<int>(reply - 1)).empty()) {
    return std::nullopt;
  }
  return std::to_string(reply);
}

Fault GroupUnnamed(const CheckedArea& area) {
  const std::vector<bool>& named = area.lookups.groupNamed;
  for (int index = 0; index < area.kind.groups->count; ++index) {
    const std::int64_t group = area.Number("groups", index);
    if (group == 0) continue;
    if (static_cast<std::size_t>(group) > named.size() || !named[static_cast<std::size_t>(group - 1)]) {
      return std::to_string(group);
    }
  }
  return std::nullopt;
}

Fault ListingPathEmpty(const CheckedArea& area) {
  if (!area.Text("listingFile").empty()) return std::nullopt;
  return "";
}

// A DOS path of the area that is not on disk as `wanted` (looked for through the
// drive map, as the BBS finds names): the path, or nothing, also for a path the map
// cannot place.
Fault NotOnDisk(const CheckedArea& area, std::string_view dosPath, platform::FoundPath wanted) {
  if (area.lookups.drives.drives.empty() || dosPath.empty()) return std::nullopt;
  const std::optional<std::string> path = LinuxPathOf(area.lookups.drives, dosPath);
  if (!path || platform::FindIgnoringCase(*path) == wanted) return std::nullopt;
  return std::string(dosPath);
}

// A JAM or Squish base is the files its path begins, in the directory in front of
// the last name; a *.MSG base is a directory of its own.
constexpr std::int64_t kFidoMsg = 2;
Fault BaseDirectoryMissing(const CheckedArea& area) {
  if (IsHudson(area)) return std::nullopt;
  std::string_view directory = area.Text("path");
  if (area.Number("msgBase") != kFidoMsg) {
    const std::size_t last = directory.find_last_of("\\/");
    directory = last == std::string_view::npos ? std::string_view() : directory.substr(0, last);
  }
  return NotOnDisk(area, directory, platform::FoundPath::kDirectory);
}

Fault FileLocationMissing(const CheckedArea& area) {
  return NotOnDisk(area, area.Text("fileLocation"), platform::FoundPath::kDirectory);
}

Fault ListingFileMissing(const CheckedArea& area) {
  return NotOnDisk(area, area.Text("listingFile"), platform::FoundPath::kFile);
}

using enum Severity;
// Every rule, a row each: a new rule is a new row.
const AreaCheck kAreaChecks[] = {
    {{"name"}, kWarning, "no name, so the BBS skips it, though it is filled in",
     UnnamedButFilled, nullptr, true},
    {{"areaNumber"}, kError, "stored number {}, not its place; the BBS goes by the number",
     StoredNumberOff},
    {{"msgBase", "hudsonBase"}, kError, "a Hudson area past area 200, which the BBS refuses",
     HudsonPastItsAreas, nullptr, false, true},
    {{"msgBase", "hudsonBase"}, kError, "Hudson board {}, not one of 1 to 200",
     HudsonBoardOutOfRange},
    {{"msgBase", "hudsonBase"}, kError, "Hudson board {} is also area {other}'s", nullptr,
     HudsonBoard},
    {{"msgBase", "path"}, kError, "no path for its message base", BaseWithoutPath},
    {{"msgBase", "path"}, kError, "message base {} is also area {other}'s", nullptr, BasePath},
    {{"msgKind", "echoTag"}, kError, "echomail without an echo tag", EchomailWithoutTag},
    {{"echoTag"}, kError, "echo tag {} is also area {other}'s", nullptr, EchoTag},
    {{"qwkName"}, kWarning, "QWK name {} is also area {other}'s", nullptr, QwkName},
    {{"aka", "msgKind"}, kError, "AKA {} is past the addresses of AKA.PRO", AkaNotHeld},
    {{"replyArea"}, kError, "reply area {} is past the last area", ReplyAreaPastTheLast},
    {{"replyArea"}, kError, "reply area {} has no name", ReplyAreaUnnamed},
    {{"groups"}, kError, "group {} has no name in {group file}", GroupUnnamed},
    {{"listingFile"}, kWarning, "no listing path, so the BBS's utilities skip it",
     ListingPathEmpty},
    // With a drive map: the paths as the BBS will look for them.
    {{"msgBase", "path"}, kWarning, "the directory {} of its message base does not exist",
     BaseDirectoryMissing},
    {{"fileLocation"}, kWarning, "its files' directory {} does not exist", FileLocationMissing},
    {{"listingFile"}, kWarning, "its listing file {} does not exist", ListingFileMissing},
};

bool AppliesTo(const AreaCheck& check, const AreaKind& kind) {
  for (const std::string_view field : check.fields) {
    if (!field.empty() && !FindField(kind.fields, field)) return false;
  }
  return true;
}

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

std::string Words(const AreaKind& kind, const AreaCheck& check, const std::string& value,
                  std::optional<int> other) {
  std::string words(check.words);
  ReplaceAll(words, "{other}", other ? std::to_string(ShownNumber(kind, *other)) : "");
  ReplaceAll(words, "{group file}", kind.groupFile);
  ReplaceAll(words, "{}", value);
  return words;
}

// The first area holding each value, per shared rule.
using FirstHolders = std::unordered_map<std::string, int>;

}  // namespace

std::string_view SeverityWord(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

int ShownNumber(const AreaKind& kind, int position) { return position + kind.firstPosition; }

std::vector<AreaFinding> CheckAreas(const AreaKind& kind, std::span<const std::uint8_t> records,
                                    const CheckLookups& lookups) {
  std::vector<const AreaCheck*> checks;
  for (const AreaCheck& check : kAreaChecks) {
    if (AppliesTo(check, kind)) checks.push_back(&check);
  }
  const int count = RecordCount(kind, records);
  // Room for a value per area up front: a file of distinct values is never rehashed.
  std::vector<FirstHolders> holders(checks.size());
  for (FirstHolders& firsts : holders) firsts.reserve(static_cast<std::size_t>(count));
  std::vector<AreaFinding> findings;
  for (int position = 0; position < count; ++position) {
    const CheckedArea area{kind, records, RecordAt(kind, records, position), position, lookups};
    const bool named = !area.Text("name").empty();
    for (std::size_t row = 0; row < checks.size(); ++row) {
      const AreaCheck& check = *checks[row];
      if (!named && !check.unnamedAreas) continue;
      if (check.fault) {
        if (const Fault fault = check.fault(area)) {
          findings.push_back(
              {position, check.severity, Words(kind, check, *fault, {}), {}, check.refused});
        }
        continue;
      }
      const std::optional<SharedValue> value = check.shared(area);
      if (!value) continue;
      const auto [first, isFirst] = holders[row].try_emplace(value->key, position);
      if (!isFirst) {
        findings.push_back({position, check.severity,
                            Words(kind, check, value->shown.empty() ? value->key : std::string(value->shown), first->second), first->second,
                            check.refused});
      }
    }
  }
  return findings;
}

std::vector<AreaFinding> NewFindings(const std::vector<AreaFinding>& before,
                                     const std::vector<AreaFinding>& after) {
  const auto key = [](const AreaFinding& finding) {
    return std::to_string(finding.position) + '\n' + finding.message;
  };
  std::unordered_multiset<std::string> known;
  for (const AreaFinding& finding : before) known.insert(key(finding));
  std::vector<AreaFinding> fresh;
  for (const AreaFinding& finding : after) {
    const auto found = known.find(key(finding));
    if (found == known.end()) {
      fresh.push_back(finding);
    } else {
      known.erase(found);
    }
  }
  return fresh;
}

namespace {

// Records of a lookup file, all at once; none without the file.
std::vector<std::uint8_t> ReadLookupFile(std::string_view name, std::size_t recordSize) {
  if (!platform::FileExists(name)) return {};
  platform::RecordFile file = platform::RecordFile::OpenForReading(name, recordSize);
  std::vector<std::uint8_t> records(static_cast<std::size_t>(file.SizeInRecords()) * recordSize);
  if (!records.empty()) file.Read(0, records);
  file.Close();
  return records;
}

}  // namespace

CheckLookups ReadCheckLookups(const AreaKind& kind, DriveMap drives) {
  CheckLookups lookups;
  lookups.drives = std::move(drives);
  const std::vector<std::uint8_t> groups = ReadLookupFile(kind.groupFile, kGroupRecordSize);
  lookups.groupNamed.reserve(groups.size() / kGroupRecordSize);
  for (std::size_t at = 0; at < groups.size(); at += kGroupRecordSize) {
    lookups.groupNamed.push_back(groups[at] != 0);
  }
  if (FindField(kind.fields, "aka")) {
    lookups.akaAddresses = ReadLookupFile(kAkaFile, kAkaRecordSize).size() / kAkaRecordSize;
  }
  return lookups;
}

std::string AreaName(const AreaKind& kind, std::span<const std::uint8_t> records, int position) {
  return ReadTextField(RecordAt(kind, records, position), *kind.name);
}

std::string FindingLine(const AreaKind& kind, std::span<const std::uint8_t> records,
                        const AreaFinding& finding) {
  return "area " + std::to_string(ShownNumber(kind, finding.position)) + " '" +
         AreaName(kind, records, finding.position) +
         "': " + finding.message;
}

}  // namespace zorvan::engine
