#include "model/area_diff.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "model/area_columns.h"
#include "model/area_file.h"
#include "model/rebuild.h"
#include "platform/cp437.h"

namespace zorvan::engine {

namespace {

// Records of a content held whole, the first of them at position `first` of the file.
struct Content {
  std::span<const std::uint8_t> records;
  int count;
  int first;
};

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Message areas are renumbered by every rebuild, so their number, which leads the
// record, takes no part in telling which area is which.
std::span<const std::uint8_t> Identity(const AreaKind& kind, std::span<const std::uint8_t> record) {
  return kind.areaNumber ? record.subspan(kind.areaNumber->End()) : record;
}

// Which area of the earlier content each of the later one is, and back; -1 for none.
struct Pairing {
  std::vector<int> laterOf;
  std::vector<int> earlierOf;

  void Pair(int earlier, int later) {
    laterOf[static_cast<std::size_t>(earlier)] = later;
    earlierOf[static_cast<std::size_t>(later)] = earlier;
  }
  bool EarlierPaired(int earlier) const { return laterOf[static_cast<std::size_t>(earlier)] >= 0; }
  bool LaterPaired(int later) const { return earlierOf[static_cast<std::size_t>(later)] >= 0; }
};

using KeyOf = std::optional<std::string_view> (*)(const AreaKind&, std::span<const std::uint8_t>);

std::optional<std::string_view> ContentKey(const AreaKind& kind,
                                           std::span<const std::uint8_t> record) {
  return AsText(Identity(kind, record));
}

// Areas without a name are told apart by nothing but their place.
std::optional<std::string_view> NameKey(const AreaKind& kind,
                                        std::span<const std::uint8_t> record) {
  const std::string_view name = AsText(record.subspan(kind.name->offset, kind.name->width));
  const std::string_view shown = name.substr(0, name.find('\0'));
  if (shown.empty()) return std::nullopt;
  return shown;
}

bool SameIdentity(const AreaKind& kind, std::span<const std::uint8_t> a,
                  std::span<const std::uint8_t> b) {
  return std::ranges::equal(Identity(kind, a), Identity(kind, b));
}

// The earlier positions of the pairs that keep their order: the longest run of
// pairs whose later positions rise with the earlier ones (patience sorting).
std::vector<int> PairsInPlace(const Pairing& pairing) {
  std::vector<int> earlierAt;  // the pairs in earlier order
  for (int i = 0; i < static_cast<int>(pairing.laterOf.size()); ++i) {
    if (pairing.EarlierPaired(i)) earlierAt.push_back(i);
  }
  const auto laterOf = [&](int k) {
    return pairing.laterOf[static_cast<std::size_t>(earlierAt[static_cast<std::size_t>(k)])];
  };
  std::vector<int> tops;  // per run length, the pair ending the best run so far
  std::vector<int> previous(earlierAt.size(), -1);
  for (int k = 0; k < static_cast<int>(earlierAt.size()); ++k) {
    const auto place = std::lower_bound(tops.begin(), tops.end(), laterOf(k),
                                        [&](int top, int value) { return laterOf(top) < value; });
    if (place != tops.begin()) previous[static_cast<std::size_t>(k)] = *(place - 1);
    if (place == tops.end()) {
      tops.push_back(k);
    } else {
      *place = k;
    }
  }
  std::vector<int> inPlace;
  for (int k = tops.empty() ? -1 : tops.back(); k >= 0; k = previous[static_cast<std::size_t>(k)]) {
    inPlace.push_back(earlierAt[static_cast<std::size_t>(k)]);
  }
  std::reverse(inPlace.begin(), inPlace.end());
  return inPlace;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// A message area's number counts as changed only when it does not follow the area's
// move: a renumbering rebuild gives every area its position + 1 (modulo 2^16).
bool NumberChanged(const AreaKind& kind, std::span<const std::uint8_t> a, int i,
                   std::span<const std::uint8_t> b, int j) {
  const int shift = (StoredAreaNumber(kind, a) - i) - (StoredAreaNumber(kind, b) - j);
  return shift % 65536 != 0;
}

bool IsAreaNumber(const AreaKind& kind, const FieldSpec& field) {
  return &field == kind.areaNumber;
}

std::vector<FieldChange> ChangedFields(const AreaKind& kind, const std::vector<AreaColumn>& columns,
                                       std::span<const std::uint8_t> a, int i,
                                       std::span<const std::uint8_t> b, int j) {
  std::vector<FieldChange> changes;
  for (const AreaColumn& column : columns) {
    const std::string before = ColumnText(a, column);
    const std::string after = ColumnText(b, column);
    if (before == after) continue;
    if (IsAreaNumber(kind, *column.field) && !NumberChanged(kind, a, i, b, j)) continue;
    changes.push_back({column.name, before, after, IsStringColumn(column)});
  }
  // The bytes no column shows (those kept for other programs, those behind a text's
  // terminator) count too, so that no difference goes unsaid.
  for (const FieldSpec& field : kind.fields) {
    const auto from = a.subspan(field.offset, field.End() - field.offset);
    const auto to = b.subspan(field.offset, field.End() - field.offset);
    if (std::equal(from.begin(), from.end(), to.begin(), to.end())) continue;
    const bool shown = std::any_of(columns.begin(), columns.end(), [&](const AreaColumn& column) {
      return column.field == &field;
    });
    if (shown && field.storage != FieldStorage::kText) continue;
    if (shown && ReadTextField(a, field) != ReadTextField(b, field)) continue;
    changes.push_back(
        {std::string(field.name) + (shown ? " bytes" : ""), Hex(from), Hex(to), true});
  }
  return changes;
}

// Where a change stands in the later content's order: an area of the later content
// at its place, a removed one where the gap it left begins.
struct Placed {
  long key;
  AreaChange change;
};

class DiffBuilder {
 public:
  explicit DiffBuilder(const AreaKind& kind) : kind_(kind), columns_(AreaColumns(kind)) {}

  // Positions are those of the whole contents.
  void Compare(std::span<const std::uint8_t> a, int i, std::span<const std::uint8_t> b, int j,
               bool moved) {
    std::vector<FieldChange> fields;
    if (!std::ranges::equal(a, b)) fields = ChangedFields(kind_, columns_, a, i, b, j);
    if (!moved && fields.empty()) return;
    Add(2L * j + 1, {i, j, moved, NameOf(b), std::move(fields)});
  }
  void Removed(std::span<const std::uint8_t> record, int i, int laterPlace) {
    Add(2L * laterPlace, {i, -1, false, NameOf(record), {}});
  }
  void Added(std::span<const std::uint8_t> record, int j) {
    Add(2L * j + 1, {-1, j, false, NameOf(record), {}});
  }

  std::vector<AreaChange> InOrder() {
    std::stable_sort(placed_.begin(), placed_.end(),
                     [](const Placed& x, const Placed& y) { return x.key < y.key; });
    std::vector<AreaChange> changes;
    for (Placed& placed : placed_) changes.push_back(std::move(placed.change));
    return changes;
  }

 private:
  std::string NameOf(std::span<const std::uint8_t> record) const {
    return platform::Cp437TextToUtf8(AreaName(kind_, record));
  }
  void Add(long key, AreaChange change) { placed_.push_back({key, std::move(change)}); }

  const AreaKind& kind_;
  std::vector<AreaColumn> columns_;
  std::vector<Placed> placed_;
};

// The areas between the equal ends, whose contents are held whole, by their place
// there.
struct Middle {
  const AreaKind& kind;
  Content earlier;
  Content later;
  DiffBuilder& builder;

  std::span<const std::uint8_t> Earlier(int i) const { return RecordAt(kind, earlier.records, i); }
  std::span<const std::uint8_t> Later(int j) const { return RecordAt(kind, later.records, j); }
  void Compare(int i, int j, bool moved) const {
    builder.Compare(Earlier(i), earlier.first + i, Later(j), later.first + j, moved);
  }
};

// Pairs the areas not paired yet whose keys are equal, the first with the first.
void PairByKey(const Middle& middle, KeyOf keyOf, Pairing& pairing) {
  std::unordered_map<std::string_view, std::vector<int>> waiting;  // the first one last
  for (int j = middle.later.count - 1; j >= 0; --j) {
    if (pairing.LaterPaired(j)) continue;
    if (const auto key = keyOf(middle.kind, middle.Later(j))) waiting[*key].push_back(j);
  }
  for (int i = 0; i < middle.earlier.count; ++i) {
    if (pairing.EarlierPaired(i)) continue;
    const auto key = keyOf(middle.kind, middle.Earlier(i));
    if (!key) continue;
    const auto found = waiting.find(*key);
    if (found == waiting.end() || found->second.empty()) continue;
    pairing.Pair(i, found->second.back());
    found->second.pop_back();
  }
}

// Between two areas in place, the areas of either side not paired yet are paired in
// order; what is left of the longer side was added or removed.
void CompareGap(const Middle& middle, const Pairing& pairing, int earlierFrom, int earlierTo,
                int laterFrom, int laterTo) {
  std::vector<int> left, right;
  for (int i = earlierFrom; i < earlierTo; ++i) {
    if (!pairing.EarlierPaired(i)) left.push_back(i);
  }
  for (int j = laterFrom; j < laterTo; ++j) {
    if (!pairing.LaterPaired(j)) right.push_back(j);
  }
  const std::size_t both = std::min(left.size(), right.size());
  for (std::size_t k = 0; k < both; ++k) middle.Compare(left[k], right[k], false);
  for (std::size_t k = both; k < left.size(); ++k) {
    middle.builder.Removed(middle.Earlier(left[k]), middle.earlier.first + left[k],
                           middle.later.first + laterFrom);
  }
  for (std::size_t k = both; k < right.size(); ++k) {
    middle.builder.Added(middle.Later(right[k]), middle.later.first + right[k]);
  }
}

// Paired first by equal content, then by name; the pairs in place split the rest
// into gaps.
void DiffMiddle(const Middle& middle) {
  Pairing pairing{std::vector<int>(static_cast<std::size_t>(middle.earlier.count), -1),
                  std::vector<int>(static_cast<std::size_t>(middle.later.count), -1)};
  PairByKey(middle, ContentKey, pairing);
  PairByKey(middle, NameKey, pairing);
  const std::vector<int> inPlace = PairsInPlace(pairing);
  std::vector<bool> stays(static_cast<std::size_t>(middle.earlier.count), false);
  for (int i : inPlace) stays[static_cast<std::size_t>(i)] = true;
  for (int i = 0; i < middle.earlier.count; ++i) {
    if (pairing.EarlierPaired(i) && !stays[static_cast<std::size_t>(i)]) {
      middle.Compare(i, pairing.laterOf[static_cast<std::size_t>(i)], true);
    }
  }
  int earlierFrom = 0;
  int laterFrom = 0;
  for (int i : inPlace) {
    const int j = pairing.laterOf[static_cast<std::size_t>(i)];
    CompareGap(middle, pairing, earlierFrom, i, laterFrom, j);
    middle.Compare(i, j, false);
    earlierFrom = i + 1;
    laterFrom = j + 1;
  }
  CompareGap(middle, pairing, earlierFrom, middle.earlier.count, laterFrom, middle.later.count);
}

// Where a content is read from, a piece at a time.
class ContentPieces {
 public:
  virtual ~ContentPieces() = default;
  virtual std::size_t size() const = 0;
  // The `length` bytes from `at` on, valid until the next call.
  virtual std::span<const std::uint8_t> Bytes(std::size_t at, std::size_t length) = 0;
};

// A content in memory, read where it lies.
class HeldPieces : public ContentPieces {
 public:
  explicit HeldPieces(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t size() const override { return bytes_.size(); }
  std::span<const std::uint8_t> Bytes(std::size_t at, std::size_t length) override {
    return bytes_.subspan(at, length);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// An open file, read a piece at a time into a buffer of its own.
class FilePieces : public ContentPieces {
 public:
  explicit FilePieces(const platform::RecordFile& file)
      : file_(file), size_(static_cast<std::size_t>(file.SizeInRecords())) {}
  std::size_t size() const override { return size_; }
  std::span<const std::uint8_t> Bytes(std::size_t at, std::size_t length) override {
    if (buffer_.size() < length) AreaBytes(length).swap(buffer_);
    const std::span<std::uint8_t> bytes = std::span(buffer_).first(length);
    if (length > 0) file_.Read(static_cast<std::int64_t>(at), bytes);
    return bytes;
  }

 private:
  const platform::RecordFile& file_;
  std::size_t size_;
  AreaBytes buffer_;
};

// What is read of each content at a time: the pieces of both stay in a core's cache
// while they are compared.
constexpr std::size_t kPieceBytes = std::size_t{1} << 18;

// The two contents side by side, their records counted.
struct TwoContents {
  const AreaKind& kind;
  ContentPieces& earlier;
  ContentPieces& later;
  int earlierCount;
  int laterCount;
  bool recordsAlike = true;  // no pair of an equal end differed in a byte
};

// How many areas at the front, or with `fromBack` at the back, the two contents hold
// in the same place with the same identity, of at most `limit`: a large piece of each
// read at a time, and one of equal bytes passed over whole. The pairs there that
// differ (in a message area's number) are compared as they pass.
int EqualEnd(TwoContents& both, int limit, bool fromBack, DiffBuilder& builder) {
  const std::size_t size = both.kind.recordSize;
  const int pieceRecords = static_cast<int>(std::max<std::size_t>(1, kPieceBytes / size));
  int done = 0;
  while (done < limit) {
    const int n = std::min(limit - done, pieceRecords);
    const int firstI = fromBack ? both.earlierCount - done - n : done;
    const int firstJ = fromBack ? both.laterCount - done - n : done;
    const auto length = static_cast<std::size_t>(n) * size;
    const auto a = both.earlier.Bytes(static_cast<std::size_t>(firstI) * size, length);
    const auto b = both.later.Bytes(static_cast<std::size_t>(firstJ) * size, length);
    if (std::memcmp(a.data(), b.data(), length) == 0) {
      done += n;
      continue;
    }
    for (int k = 0; k < n; ++k) {
      const int at = fromBack ? n - 1 - k : k;
      const auto recordA = RecordAt(both.kind, a, at);
      const auto recordB = RecordAt(both.kind, b, at);
      if (!SameIdentity(both.kind, recordA, recordB)) return done + k;
      if (std::ranges::equal(recordA, recordB)) continue;
      both.recordsAlike = false;
      builder.Compare(recordA, firstI + at, recordB, firstJ + at, false);
    }
    done += n;
  }
  return done;
}

// The bytes behind the last whole record.
AreaBytes TailOf(ContentPieces& content, int count, std::size_t recordSize) {
  const std::size_t whole = static_cast<std::size_t>(count) * recordSize;
  const auto tail = content.Bytes(whole, content.size() - whole);
  return AreaBytes(tail.begin(), tail.end());
}

// The equal areas at the start and at the end stay paired by their place, so that
// among equal areas (blank ones) an insertion is one, and no move; only the areas
// between them are held whole, to be paired.
AreaDiff DiffAreaPieces(const AreaKind& kind, ContentPieces& earlier, ContentPieces& later) {
  const std::size_t size = kind.recordSize;
  TwoContents both{kind, earlier, later, static_cast<int>(earlier.size() / size),
                   static_cast<int>(later.size() / size)};
  DiffBuilder builder(kind);
  const int shorter = std::min(both.earlierCount, both.laterCount);
  const int front = EqualEnd(both, shorter, false, builder);
  const int back = EqualEnd(both, shorter - front, true, builder);

  AreaDiff diff;
  diff.firstPosition = kind.firstPosition;
  diff.tailDiffers =
      TailOf(earlier, both.earlierCount, size) != TailOf(later, both.laterCount, size);
  diff.sameBytes = both.recordsAlike && front == both.earlierCount &&
                   front == both.laterCount && !diff.tailDiffers;

  const auto middleOf = [&](ContentPieces& content, int count) {
    const int inMiddle = count - back - front;
    return Content{content.Bytes(static_cast<std::size_t>(front) * size,
                                 static_cast<std::size_t>(inMiddle) * size),
                   inMiddle, front};
  };
  DiffMiddle(
      {kind, middleOf(earlier, both.earlierCount), middleOf(later, both.laterCount), builder});
  diff.areas = builder.InOrder();
  return diff;
}

}  // namespace

AreaDiff DiffAreaContents(const AreaKind& kind, std::span<const std::uint8_t> earlierBytes,
                          std::span<const std::uint8_t> laterBytes) {
  HeldPieces earlier(earlierBytes), later(laterBytes);
  return DiffAreaPieces(kind, earlier, later);
}

AreaDiff DiffAreaFiles(const AreaKind& kind, const platform::RecordFile& earlierFile,
                       const platform::RecordFile& laterFile) {
  FilePieces earlier(earlierFile), later(laterFile);
  return DiffAreaPieces(kind, earlier, later);
}

namespace {

std::string_view ChangeWord(const AreaChange& change) {
  if (change.before < 0) return "added";
  if (change.after < 0) return "removed";
  if (change.moved) return change.fields.empty() ? "moved" : "moved, changed";
  return "changed";
}

std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::string ValueText(const FieldChange& field, const std::string& value) {
  return field.isText ? Quoted(value) : value;
}

// Numbers as numbers, as the export writes them.
nlohmann::ordered_json ValueJson(const FieldChange& field, const std::string& value) {
  std::int64_t number = 0;
  const char* end = value.data() + value.size();
  if (field.isText || std::from_chars(value.data(), end, number).ptr != end) return value;
  return number;
}

}  // namespace

std::string DiffText(const AreaDiff& diff) {
  std::string text;
  const auto numbered = [&](int index) { return std::to_string(index + diff.firstPosition); };
  for (const AreaChange& change : diff.areas) {
    text += std::string(ChangeWord(change)) + ": area ";
    if (change.after < 0) {
      text += numbered(change.before);
    } else if (change.moved) {
      text += numbered(change.before) + " -> " + numbered(change.after);
    } else {
      text += numbered(change.after);
    }
    text += " " + Quoted(change.name);
    for (std::size_t k = 0; k < change.fields.size(); ++k) {
      const FieldChange& field = change.fields[k];
      text += (k == 0 ? ": " : ", ") + field.column + " " + ValueText(field, field.before) +
              " -> " + ValueText(field, field.after);
    }
    text += '\n';
  }
  if (diff.tailDiffers) text += "changed: the bytes behind the last area\n";
  return text;
}

std::string DiffJson(const AreaDiff& diff) {
  nlohmann::ordered_json areas = nlohmann::ordered_json::array();
  for (const AreaChange& change : diff.areas) {
    nlohmann::ordered_json area;
    area["change"] = ChangeWord(change);
    if (change.before >= 0) area["before"] = change.before + diff.firstPosition;
    if (change.after >= 0) area["after"] = change.after + diff.firstPosition;
    area["name"] = change.name;
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const FieldChange& field : change.fields) {
      fields.push_back({{"column", field.column},
                        {"before", ValueJson(field, field.before)},
                        {"after", ValueJson(field, field.after)}});
    }
    if (!fields.empty()) area["fields"] = std::move(fields);
    areas.push_back(std::move(area));
  }
  nlohmann::ordered_json result;
  result["areas"] = std::move(areas);
  result["tailDiffers"] = diff.tailDiffers;
  return result.dump(2) + '\n';
}

}  // namespace zorvan::engine
