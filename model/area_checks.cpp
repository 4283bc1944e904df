#include "model/area_checks.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <xxhash.h>

#include "model/area_file.h"
#include "model/group_file.h"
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

// The fields the rules read, looked up once per kind rather than by name for every
// area and rule; a kind without one holds nullptr there.
enum CheckedField : std::uint8_t {
  kNoField,
  kName,
  kAreaNumber,
  kMsgBase,
  kHudsonBase,
  kPath,
  kMsgKind,
  kEchoTag,
  kQwkName,
  kAka,
  kReplyArea,
  kGroups,
  kListingFile,
  kFileLocation,
  kCheckedFields
};
constexpr std::array<std::string_view, kCheckedFields> kCheckedFieldNames = {
    "",     "name",   "areaNumber", "msgBase", "hudsonBase", "path",        "msgKind",
    "echoTag", "qwkName", "aka",    "replyArea", "groups",   "listingFile", "fileLocation"};
using KindFields = std::array<const FieldSpec*, kCheckedFields>;

KindFields FieldsOf(const AreaKind& kind) {
  KindFields fields{};
  for (std::size_t field = kNoField + 1; field < kCheckedFields; ++field) {
    fields[field] = FindField(kind.fields, kCheckedFieldNames[field]);
  }
  return fields;
}

// One area as a rule sees it, with the whole file for rules that look at another.
struct CheckedArea {
  const AreaKind& kind;
  const KindFields& fields;
  std::span<const std::uint8_t> records;
  std::span<const std::uint8_t> record;
  int position;
  const CheckLookups& lookups;

  std::int64_t Number(CheckedField field, int index = 0) const {
    return ReadNumber(record, *fields[field], index);
  }
  std::string_view Text(CheckedField field) const { return TextFieldIn(record, *fields[field]); }
  int Count() const { return RecordCount(kind, records); }
  std::string_view NameAt(int position) const {
    return TextFieldIn(RecordAt(kind, records, position), *kind.name);
  }
  CheckedArea At(int other) const {
    return {kind, fields, records, RecordAt(kind, records, other), other, lookups};
  }
};

// What an own rule found (filling "{}" of its words), or nothing.
using Fault = std::optional<std::string>;

// How two areas' values are alike: tags and QWK names ignoring case, as the mail
// tossers tell them apart; paths as DOS compares file names.
enum class Likeness { kNumber, kIgnoringCase, kAsDosPath };

// A value no two areas may hold: a number, or a text as the record holds it, never
// copied but into a finding.
struct SharedValue {
  Likeness alike;
  std::int64_t number = 0;
  std::string_view text;
};

// One finding. Its words say what is wrong: "{}" stands for the value found,
// "{other}" for the number of the area a shared value is also held by, "{group file}"
// for the kind's group file. A row applies to the kinds whose records hold every
// field it names.
struct AreaCheck {
  std::array<CheckedField, 2> fields;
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

constexpr char UpperCased(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// As DOS compares file names: letters in either case alike, "/" and "\" alike, and a
// directory the same with or without its closing backslash.
std::string_view WithoutClosingSlashes(std::string_view path) {
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  return path;
}
constexpr char AsDosName(char c) { return c == '/' ? '\\' : UpperCased(c); }

// A shared text as it is compared: the bytes that count, each as `Normal` makes it.
struct ComparedText {
  std::string_view bytes;
  bool dosPath;
  char Normal(char c) const { return dosPath ? AsDosName(c) : UpperCased(c); }
};
ComparedText AsCompared(const SharedValue& value) {
  if (value.alike == Likeness::kAsDosPath) return {WithoutClosingSlashes(value.text), true};
  return {value.text, false};
}

// The value as it is compared, hashed (XXH3), so that alike values hash alike. A
// text is normalised into a buffer first: no field holds more than it takes.
std::uint64_t HashOf(const SharedValue& value) {
  if (value.alike == Likeness::kNumber) return XXH3_64bits(&value.number, sizeof value.number);
  const ComparedText text = AsCompared(value);
  std::array<char, 256> normal;
  const std::size_t size = std::min(text.bytes.size(), normal.size());
  std::transform(text.bytes.begin(), text.bytes.begin() + static_cast<long>(size), normal.begin(),
                 [&](char c) { return text.Normal(c); });
  return XXH3_64bits(normal.data(), size);
}

bool Alike(const SharedValue& a, const SharedValue& b) {
  if (a.alike == Likeness::kNumber) return a.number == b.number;
  const ComparedText left = AsCompared(a);
  const ComparedText right = AsCompared(b);
  if (left.bytes.size() != right.bytes.size()) return false;
  for (std::size_t at = 0; at < left.bytes.size(); ++at) {
    if (left.Normal(left.bytes[at]) != right.Normal(right.bytes[at])) return false;
  }
  return true;
}

std::string Shown(const SharedValue& value) {
  return value.alike == Likeness::kNumber ? std::to_string(value.number) : std::string(value.text);
}

bool IsHudson(const CheckedArea& area) { return area.Number(kMsgBase) == kHudson; }
bool IsEchomail(const CheckedArea& area) {
  const std::int64_t kind = area.Number(kMsgKind);
  return kind == kEchomail || kind == kPrivateEchomail;
}

// A slot the BBS skips for its empty name, though a text field of it is filled.
Fault UnnamedButFilled(const CheckedArea& area) {
  if (!area.Text(kName).empty()) return std::nullopt;
  for (const FieldSpec& field : area.kind.fields) {
    if (field.storage == FieldStorage::kText && !TextFieldIn(area.record, field).empty()) return "";
  }
  return std::nullopt;
}

// The number is stored in 16 bits, so the place of the last of 32768 areas reads -32768.
Fault StoredNumberOff(const CheckedArea& area) {
  const std::int64_t number = area.Number(kAreaNumber);
  if (number == static_cast<std::int16_t>(area.position + 1)) return std::nullopt;
  return std::to_string(number);
}

Fault HudsonPastItsAreas(const CheckedArea& area) {
  if (!IsHudson(area) || area.position < kHudsonBoards) return std::nullopt;
  return "";
}

Fault HudsonBoardOutOfRange(const CheckedArea& area) {
  const std::int64_t board = area.Number(kHudsonBase);
  if (!IsHudson(area) || (board >= 1 && board <= kHudsonBoards)) return std::nullopt;
  return std::to_string(board);
}

std::optional<SharedValue> HudsonBoard(const CheckedArea& area) {
  const std::int64_t board = area.Number(kHudsonBase);
  if (!IsHudson(area) || board < 1 || board > kHudsonBoards) return std::nullopt;
  return SharedValue{Likeness::kNumber, board, {}};
}

Fault BaseWithoutPath(const CheckedArea& area) {
  if (IsHudson(area) || !area.Text(kPath).empty()) return std::nullopt;
  return "";
}

std::optional<SharedValue> BasePath(const CheckedArea& area) {
  const std::string_view path = area.Text(kPath);
  if (IsHudson(area) || path.empty()) return std::nullopt;
  return SharedValue{Likeness::kAsDosPath, 0, path};
}

Fault EchomailWithoutTag(const CheckedArea& area) {
  if (!IsEchomail(area) || !area.Text(kEchoTag).empty()) return std::nullopt;
  return "";
}

std::optional<SharedValue> TextIgnoringCase(const CheckedArea& area, CheckedField field) {
  const std::string_view text = area.Text(field);
  if (text.empty()) return std::nullopt;
  return SharedValue{Likeness::kIgnoringCase, 0, text};
}
std::optional<SharedValue> EchoTag(const CheckedArea& area) {
  return TextIgnoringCase(area, kEchoTag);
}
std::optional<SharedValue> QwkName(const CheckedArea& area) {
  return TextIgnoringCase(area, kQwkName);
}

// A local area never uses its address, so position 0 without an AKA.PRO is no fault
// there; a network area needs one the file holds.
Fault AkaNotHeld(const CheckedArea& area) {
  const std::int64_t aka = area.Number(kAka);
  const bool held = aka >= 0 && static_cast<std::uint64_t>(aka) < area.lookups.akaAddresses;
  const bool used = aka != 0 || area.Number(kMsgKind) != 0;
  if (held || !used) return std::nullopt;
  return std::to_string(aka);
}

Fault ReplyAreaPastTheLast(const CheckedArea& area) {
  const std::int64_t reply = area.Number(kReplyArea);
  if (reply <= area.Count()) return std::nullopt;
  return std::to_string(reply);
}

Fault ReplyAreaUnnamed(const CheckedArea& area) {
  const std::int64_t reply = area.Number(kReplyArea);
  if (reply == 0 || reply > area.Count() || !area.NameAt(static_cast<int>(reply - 1)).empty()) {
    return std::nullopt;
  }
  return std::to_string(reply);
}

Fault GroupUnnamed(const CheckedArea& area) {
  const std::vector<bool>& named = area.lookups.groupNamed;
  for (int index = 0; index < area.kind.groups->count; ++index) {
    const std::int64_t group = area.Number(kGroups, index);
    if (group == 0) continue;
    if (static_cast<std::size_t>(group) > named.size() || !named[static_cast<std::size_t>(group - 1)]) {
      return std::to_string(group);
    }
  }
  return std::nullopt;
}

Fault ListingPathEmpty(const CheckedArea& area) {
  if (!area.Text(kListingFile).empty()) return std::nullopt;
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
  std::string_view directory = area.Text(kPath);
  if (area.Number(kMsgBase) != kFidoMsg) {
    const std::size_t last = directory.find_last_of("\\/");
    directory = last == std::string_view::npos ? std::string_view() : directory.substr(0, last);
  }
  return NotOnDisk(area, directory, platform::FoundPath::kDirectory);
}

Fault FileLocationMissing(const CheckedArea& area) {
  return NotOnDisk(area, area.Text(kFileLocation), platform::FoundPath::kDirectory);
}

Fault ListingFileMissing(const CheckedArea& area) {
  return NotOnDisk(area, area.Text(kListingFile), platform::FoundPath::kFile);
}

using enum Severity;
// Every rule, a row each: a new rule is a new row.
const AreaCheck kAreaChecks[] = {
    {{kName}, kWarning, "no name, so the BBS skips it, though it is filled in",
     UnnamedButFilled, nullptr, true},
    {{kAreaNumber}, kError, "stored number {}, not its place; the BBS goes by the number",
     StoredNumberOff},
    {{kMsgBase, kHudsonBase}, kError, "a Hudson area past area 200, which the BBS refuses",
     HudsonPastItsAreas, nullptr, false, true},
    {{kMsgBase, kHudsonBase}, kError, "Hudson board {}, not one of 1 to 200",
     HudsonBoardOutOfRange},
    {{kMsgBase, kHudsonBase}, kError, "Hudson board {} is also area {other}'s", nullptr,
     HudsonBoard},
    {{kMsgBase, kPath}, kError, "no path for its message base", BaseWithoutPath},
    {{kMsgBase, kPath}, kError, "message base {} is also area {other}'s", nullptr, BasePath},
    {{kMsgKind, kEchoTag}, kError, "echomail without an echo tag", EchomailWithoutTag},
    {{kEchoTag}, kError, "echo tag {} is also area {other}'s", nullptr, EchoTag},
    {{kQwkName}, kWarning, "QWK name {} is also area {other}'s", nullptr, QwkName},
    {{kAka, kMsgKind}, kError, "AKA {} is past the addresses of AKA.PRO", AkaNotHeld},
    {{kReplyArea}, kError, "reply area {} is past the last area", ReplyAreaPastTheLast},
    {{kReplyArea}, kError, "reply area {} has no name", ReplyAreaUnnamed},
    {{kGroups}, kError, "group {} has no name in {group file}", GroupUnnamed},
    {{kListingFile}, kWarning, "no listing path, so the BBS's utilities skip it",
     ListingPathEmpty},
    // With a drive map: the paths as the BBS will look for them.
    {{kMsgBase, kPath}, kWarning, "the directory {} of its message base does not exist",
     BaseDirectoryMissing},
    {{kFileLocation}, kWarning, "its files' directory {} does not exist", FileLocationMissing},
    {{kListingFile}, kWarning, "its listing file {} does not exist", ListingFileMissing},
};

bool AppliesTo(const AreaCheck& check, const KindFields& fields) {
  for (const CheckedField field : check.fields) {
    if (field != kNoField && !fields[field]) return false;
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

// The first area holding each value of a shared rule, by the value's hash in an
// open-addressed table with room for every area from the start, so it never grows;
// values are compared only where hashes meet.
class FirstHolders {
 public:
  explicit FirstHolders(int areas) {
    std::size_t size = 2;
    while (size < 2 * static_cast<std::size_t>(areas)) size *= 2;
    slots_.resize(size);
  }

  // The first area found alike for `alike(position)`, or nothing, the area then being
  // the first.
  template <typename Alike>
  std::optional<int> Hold(std::uint64_t hash, int position, Alike alike) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.position < 0) {
        slot = {static_cast<std::uint32_t>(hash >> 32), position};
        return std::nullopt;
      }
      if (slot.hash == static_cast<std::uint32_t>(hash >> 32) && alike(slot.position)) {
        return slot.position;
      }
    }
  }

 private:
  // The hash's high half: its low bits place the slot.
  struct Slot {
    std::uint32_t hash = 0;
    int position = -1;
  };
  std::vector<Slot> slots_;
};

}  // namespace

std::string_view SeverityWord(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

int ShownNumber(const AreaKind& kind, int position) { return position + kind.firstPosition; }

// The rules that fit the kind, with the first holders of each shared rule's values,
// and what the areas checked so far have shown.
struct AreaChecker::Pass {
  Pass(const AreaKind& kind, std::span<const std::uint8_t> records, CheckLookups lookups)
      : kind(kind), fields(FieldsOf(kind)), records(records), lookups(std::move(lookups)),
        count(RecordCount(kind, records)) {
    for (const AreaCheck& check : kAreaChecks) {
      if (!AppliesTo(check, fields)) continue;
      checks.push_back(&check);
      holders.push_back(check.shared ? std::optional<FirstHolders>(count) : std::nullopt);
    }
  }

  void CheckArea(int position) {
    const CheckedArea area{kind, fields, records, RecordAt(kind, records, position), position,
                           lookups};
    const bool named = !area.Text(kName).empty();
    for (std::size_t row = 0; row < checks.size(); ++row) {
      const AreaCheck& check = *checks[row];
      if (!named && !check.unnamedAreas) continue;
      if (check.fault) {
        if (Fault fault = check.fault(area)) Add(position, check, std::move(*fault), {});
        continue;
      }
      const std::optional<SharedValue> value = check.shared(area);
      if (!value) continue;
      const std::optional<int> first = holders[row]->Hold(HashOf(*value), position, [&](int other) {
        return Alike(*value, *check.shared(area.At(other)));
      });
      if (first) Add(position, check, Shown(*value), first);
    }
  }

  void Add(int position, const AreaCheck& check, std::string value, std::optional<int> other) {
    findings.push_back({position, check.severity, Words(kind, check, value, other), other,
                        check.refused, static_cast<int>(&check - kAreaChecks), std::move(value)});
  }

  const AreaKind& kind;
  const KindFields fields;
  const std::span<const std::uint8_t> records;
  const CheckLookups lookups;
  const int count;
  std::vector<const AreaCheck*> checks;
  std::vector<std::optional<FirstHolders>> holders;  // by row of `checks`
  int checked = 0;
  std::vector<AreaFinding> findings;
};

AreaChecker::AreaChecker(const AreaKind& kind, std::span<const std::uint8_t> records,
                         CheckLookups lookups)
    : pass_(std::make_unique<Pass>(kind, records, std::move(lookups))) {}

AreaChecker::AreaChecker(AreaChecker&&) noexcept = default;
AreaChecker& AreaChecker::operator=(AreaChecker&&) noexcept = default;
AreaChecker::~AreaChecker() = default;

bool AreaChecker::CheckUpTo(int end) {
  Pass& pass = *pass_;
  for (end = std::min(end, pass.count); pass.checked < end; ++pass.checked) {
    pass.CheckArea(pass.checked);
  }
  return pass.checked == pass.count;
}

int AreaChecker::Checked() const { return pass_->checked; }

std::vector<AreaFinding> AreaChecker::TakeFindings() {
  CheckUpTo(pass_->count);
  return std::move(pass_->findings);
}

std::vector<AreaFinding> CheckAreas(const AreaKind& kind, std::span<const std::uint8_t> records,
                                    const CheckLookups& lookups) {
  return AreaChecker(kind, records, lookups).TakeFindings();
}

namespace {

// The findings of one area: the stretch of `findings` from `at` holding its position.
std::span<const AreaFinding> FindingsOfArea(const std::vector<AreaFinding>& findings, std::size_t at,
                                            int position) {
  std::size_t end = at;
  while (end < findings.size() && findings[end].position == position) ++end;
  return std::span(findings).subspan(at, end - at);
}

}  // namespace

// A finding as it is wherever its area lies.
struct RuleAndValue {
  int rule;
  std::string_view value;
  bool operator==(const RuleAndValue&) const = default;
};
struct HashOfRuleAndValue {
  std::size_t operator()(const RuleAndValue& key) const {
    return std::hash<std::string_view>()(key.value) ^ static_cast<std::size_t>(key.rule);
  }
};

// Both lists run by area, and an area has at most one finding of each rule, so the
// two are walked side by side and an area's findings matched among themselves; those
// left over are matched by rule and value.
std::vector<AreaFinding> NewFindings(const std::vector<AreaFinding>& before,
                                     const std::vector<AreaFinding>& after) {
  std::vector<const AreaFinding*> unmatched;
  std::unordered_map<RuleAndValue, int, HashOfRuleAndValue> leftBefore;
  std::size_t earlier = 0;
  for (std::size_t later = 0; later < after.size();) {
    const int position = after[later].position;
    for (; earlier < before.size() && before[earlier].position < position; ++earlier) {
      ++leftBefore[{before[earlier].rule, before[earlier].value}];
    }
    const std::span<const AreaFinding> was = FindingsOfArea(before, earlier, position);
    const std::span<const AreaFinding> is = FindingsOfArea(after, later, position);
    std::bitset<std::size(kAreaChecks)> matched;
    for (const AreaFinding& finding : is) {
      std::size_t k = 0;
      while (k < was.size() && (matched[k] || was[k].message != finding.message)) ++k;
      if (k < was.size()) {
        matched[k] = true;
      } else {
        unmatched.push_back(&finding);
      }
    }
    for (std::size_t k = 0; k < was.size(); ++k) {
      if (!matched[k]) ++leftBefore[{was[k].rule, was[k].value}];
    }
    later += is.size();
    earlier += was.size();
  }
  for (; earlier < before.size(); ++earlier) ++leftBefore[{before[earlier].rule, before[earlier].value}];
  std::vector<AreaFinding> fresh;
  for (const AreaFinding* finding : unmatched) {
    const auto held = leftBefore.find({finding->rule, finding->value});
    if (held != leftBefore.end() && held->second > 0) {
      --held->second;
    } else {
      fresh.push_back(*finding);
    }
  }
  return fresh;
}

namespace {

// The addresses AKA.PRO holds, told by its size alone; none without the file.
std::size_t AkaAddressCount() {
  if (!platform::FileExists(kAkaFile)) return 0;
  platform::RecordFile file = platform::RecordFile::OpenForReading(kAkaFile, kAkaRecordSize);
  const auto count = static_cast<std::size_t>(file.SizeInRecords());
  file.Close();
  return count;
}

}  // namespace

CheckLookups ReadCheckLookups(const AreaKind& kind, DriveMap drives) {
  CheckLookups lookups;
  lookups.drives = std::move(drives);
  lookups.groupNamed = GroupsNamed(kind);
  if (FindField(kind.fields, "aka")) lookups.akaAddresses = AkaAddressCount();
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
