#include "msgedit/echo_list.h"

#include <algorithm>
#include <array>

#include "model/editor.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace zorvan::msgedit {

namespace {

using engine::ImportError;

constexpr std::string_view kBlank = " ";
constexpr std::string_view kCommentMarks = ";%#";
constexpr std::string_view kTagPunctuation = "_-.!$&+@'~^()";
// How tossers mark the kind of a base in front of an AREAS.BBS path.
constexpr std::string_view kPathMarks = "#!$";
// The front of a list is held until its layout is known: an origin is one line, the
// text in front of a %LIST answer a paragraph.
constexpr std::size_t kHeldFrontLines = 64;

constexpr std::string_view kEchoAreaKeyword = "ECHOAREA";
// A tosser's areas that hold no echomail.
constexpr std::array<std::string_view, 5> kOtherTosserAreas = {"NETMAILAREA", "NETAREA", "LOCALAREA",
                                                                "BADAREA", "DUPEAREA"};
// The options of an EchoArea line whose value is the next word; every other option is
// a word of its own, with any value glued to it ("-$m500").
constexpr std::array<std::string_view, 14> kOptionsWithValue = {
    "-A", "-B", "-D", "-G", "-LR", "-LW", "-P", "-$M", "-DUPECHECK", "-DUPEHISTORY", "-SBADD", "-SBIGN",
    "-FPERM", "-UID"};
constexpr std::string_view kPassThrough = "PASSTHROUGH";

struct ListLine {
  int number = 0;
  std::string text;  // as read, tabs made blanks
  bool utf8 = true;  // well-formed UTF-8
  bool tooLong = false;

  std::string Shown() const { return utf8 ? text : platform::Cp437TextToUtf8(text); }
};

bool WellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (!platform::NextUtf8(text, at)) return false;
  }
  return true;
}

// The lines of the pieces, each held only until the next is read; a line longer than
// kLongestListLine is given as too long, without its text.
class LineSplitter {
 public:
  explicit LineSplitter(platform::BytePieces& pieces) : pieces_(pieces) {}

  std::optional<ListLine> Next() {
    while (true) {
      if (const std::size_t end = rest_.find('\n'); end != std::string_view::npos) {
        Gather(rest_.substr(0, end));
        rest_.remove_prefix(end + 1);
        return Finished();
      }
      Gather(rest_);
      rest_ = pieces_.Next();
      if (rest_.empty()) {
        if (held_.empty() && !tooLong_) return std::nullopt;
        return Finished();
      }
    }
  }

 private:
  void Gather(std::string_view bytes) {
    if (tooLong_) return;
    if (held_.size() + bytes.size() > kLongestListLine) {
      tooLong_ = true;
      held_.clear();
      return;
    }
    held_.append(bytes);
  }

  ListLine Finished() {
    ListLine line{++number_, std::move(held_), true, std::exchange(tooLong_, false)};
    held_.clear();
    if (line.number == 1) line.text = std::string(platform::WithoutByteOrderMark(line.text));
    if (line.text.ends_with('\r')) line.text.pop_back();
    // Tabs only ever separate the columns or words.
    std::replace(line.text.begin(), line.text.end(), '\t', ' ');
    line.utf8 = WellFormedUtf8(line.text);
    return line;
  }

  platform::BytePieces& pieces_;
  std::string_view rest_;
  std::string held_;
  bool tooLong_ = false;
  int number_ = 0;
};

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsUpper(c) || IsLower(c) || IsDigit(c); }

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (IsLower(c)) c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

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

bool IsNumber(std::string_view token) {
  return !token.empty() && std::all_of(token.begin(), token.end(), IsDigit);
}

// A node address as tossers list them: "2:250/1", "250/1.2", "1", "2:250/1@fidonet".
bool IsLink(std::string_view token) {
  const std::size_t at = token.find('@');
  const std::string_view address = token.substr(0, at);
  return !address.empty() && std::all_of(address.begin(), address.end(), [](char c) {
    return IsDigit(c) || c == ':' || c == '/' || c == '.';
  }) && (at == std::string_view::npos || at + 1 < token.size());
}

// The words of a line; with `quotes`, a word in double quotes may hold blanks and
// pairs of quotes ("fsxNet "General" Chat": it ends at a quote behind which a blank
// or the line ends, when the quotes inside are paired), and comes without them.
// Nothing for a quote left open.
std::optional<std::vector<std::string_view>> Words(std::string_view text, bool quotes = false) {
  std::vector<std::string_view> words;
  for (std::size_t at = text.find_first_not_of(kBlank); at != std::string_view::npos;) {
    std::size_t end;
    if (quotes && text[at] == '"') {
      end = at;
      for (int inner = 0;; ++inner) {
        end = text.find('"', end + 1);
        if (end == std::string_view::npos) return std::nullopt;
        const bool closes = end + 1 == text.size() || text[end + 1] == ' ';
        if (closes && inner % 2 == 0) break;
      }
      words.push_back(text.substr(at + 1, end - at - 1));
      ++end;
    } else {
      end = std::min(text.find_first_of(kBlank, at), text.size());
      words.push_back(text.substr(at, end - at));
    }
    at = text.find_first_not_of(kBlank, end);
  }
  return words;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

// What a line is, taken by itself.
enum class Shape {
  kBlank,
  kComment,
  kTearline,
  kArea,         // of `format`
  kBoardArea,    // an AREAS.BBS line whose "path" is a Hudson board number
  kOtherArea,    // a tosser's area that holds no echomail
  kFileEcho,
  kMisfit,
};

struct ShapedLine {
  ListLine line;
  Shape shape = Shape::kMisfit;
  EchoListFormat format = EchoListFormat::kEchoList;  // of an area, or the layout a misfit tried
  EchoEntry entry;
};

// "EchoArea TAG path options links"; nothing when it is no such line.
std::optional<EchoEntry> TosserArea(const std::vector<std::string_view>& words) {
  if (words.size() < 3 || !IsEchoTag(words[1])) return std::nullopt;
  EchoEntry entry{std::string(words[1]), "", 0, AsciiUpper(words[2]) == kPassThrough ? "" : std::string(words[2])};
  for (std::size_t at = 3; at < words.size(); ++at) {
    const std::string option = AsciiUpper(words[at]);
    if (!option.starts_with('-')) {
      if (!IsLink(words[at])) return std::nullopt;
      continue;
    }
    if (std::find(kOptionsWithValue.begin(), kOptionsWithValue.end(), option) == kOptionsWithValue.end()) continue;
    if (++at == words.size()) return std::nullopt;
    if (option == "-D") entry.description = Trimmed(words[at]);
  }
  return entry;
}

// "path tag links": the path may be marked; nothing when it is no such line.
std::optional<EchoEntry> AreasBbsArea(const std::vector<std::string_view>& words) {
  if (words.size() < 2 || !IsEchoTag(words[1]) || !std::all_of(words.begin() + 2, words.end(), IsLink)) {
    return std::nullopt;
  }
  std::string_view path = words[0];
  if (kPathMarks.find(path.front()) != std::string_view::npos) path.remove_prefix(1);
  if (!IsPath(path) && !IsNumber(path)) return std::nullopt;
  return EchoEntry{std::string(words[1]), "", 0, IsNumber(path) ? "" : std::string(path)};
}

// The description: what follows the tag, blanks around it cut.
std::string DescriptionAfter(std::string_view text, std::string_view tag) {
  return Trimmed(text.substr(static_cast<std::size_t>(tag.data() - text.data()) + tag.size()));
}

bool IsFileEchoLine(const std::vector<std::string_view>& words) {
  const std::string keyword = AsciiUpper(words[0]);
  return words.size() >= 3 && IsEchoTag(words[1]) &&
         (keyword == "FILEAREA" || (keyword == "AREA" && IsNumber(words[2])));
}

ShapedLine Shaped(ListLine line) {
  ShapedLine shaped{std::move(line), Shape::kMisfit, EchoListFormat::kEchoList, {}};
  const std::string_view text = shaped.line.text;
  const auto words = Words(text);
  const auto set = [&](Shape shape, EchoListFormat format) {
    shaped.shape = shape;
    shaped.format = format;
    return std::move(shaped);
  };
  if (words->empty()) return set(Shape::kBlank, EchoListFormat::kEchoList);
  const std::string keyword = AsciiUpper(words->front());
  if (keyword == kEchoAreaKeyword) {
    const auto quoted = Words(text, /*quotes=*/true);
    const auto entry = quoted ? TosserArea(*quoted) : std::nullopt;
    if (!entry) return set(Shape::kMisfit, EchoListFormat::kTosserConfig);
    shaped.entry = *entry;
    return set(Shape::kArea, EchoListFormat::kTosserConfig);
  }
  if (std::find(kOtherTosserAreas.begin(), kOtherTosserAreas.end(), keyword) != kOtherTosserAreas.end()) {
    return set(Shape::kOtherArea, EchoListFormat::kTosserConfig);
  }
  if (IsFileEchoLine(*words)) return set(Shape::kFileEcho, EchoListFormat::kEchoList);
  if (const auto entry = AreasBbsArea(*words)) {
    shaped.entry = *entry;
    return set(IsNumber(words->front()) ? Shape::kBoardArea : Shape::kArea, EchoListFormat::kAreasBbs);
  }
  const char first = text[text.find_first_not_of(kBlank)];
  if (kCommentMarks.find(first) != std::string_view::npos) return set(Shape::kComment, EchoListFormat::kEchoList);
  if (text.starts_with("---")) return set(Shape::kTearline, EchoListFormat::kEchoList);
  if (IsEchoTag(words->front())) {
    shaped.entry = {std::string(words->front()), DescriptionAfter(text, words->front()), 0, ""};
    return set(Shape::kArea, EchoListFormat::kEchoList);
  }
  return set(Shape::kMisfit, EchoListFormat::kEchoList);
}

std::string MisfitWhat(EchoListFormat format) {
  switch (format) {
    case EchoListFormat::kAreasBbs: return "is no \"path tag links\" line of an AREAS.BBS";
    case EchoListFormat::kTosserConfig: return "is no \"EchoArea tag path options links\" line of a tosser";
    case EchoListFormat::kEchoList: break;
  }
  return "is no \"TAG description\" line of an echo list";
}

// Takes the lines one by one; the front is held until the line that tells whether it
// is an origin or the text of an answer, or the areas themselves.
class ListReader {
 public:
  explicit ListReader(bool everyFault) : everyFault_(everyFault) {}

  bool Stopped() const { return stopped_; }

  void Take(ListLine line) {
    wholeUtf8_ = wholeUtf8_ && line.utf8;
    if (trailer_) {
      if (!line.text.empty()) ++list_.passedOver;
      return;
    }
    if (line.tooLong) return Fault(line, "is longer than " + std::to_string(kLongestListLine >> 10) + " KiB");
    if (platform::FirstControlCode(line.text)) return Fault(line, "holds a control character");
    ShapedLine shaped = Shaped(std::move(line));
    if (frontKnown_) return Apply(shaped);
    if (shaped.shape == Shape::kBlank || shaped.shape == Shape::kComment) {
      paragraphEnded_ = paragraphEnded_ || (shaped.shape == Shape::kBlank && !front_.empty());
      return;
    }
    const bool areasBbs = shaped.shape == Shape::kArea && shaped.format == EchoListFormat::kAreasBbs;
    if (areasBbs && front_.size() == 1) return PassFrontOver(shaped);
    if (paragraphEnded_ && IsIndentedEcho(shaped) && FrontIsText()) {
      return PassFrontOver(shaped);
    }
    const bool maybeText = shaped.shape == Shape::kMisfit || (shaped.shape == Shape::kArea && !areasBbs);
    if (maybeText && !paragraphEnded_ && front_.size() < kHeldFrontLines) {
      front_.push_back(std::move(shaped));
      return;
    }
    SettleFront();
    Apply(shaped);
  }

  EchoList Finish() {
    SettleFront();
    list_.format = format_.value_or(EchoListFormat::kEchoList);
    if (list_.faults.empty() || everyFault_) TakeAsCodePage();
    std::stable_sort(list_.faults.begin(), list_.faults.end(),
                     [](const ImportError& a, const ImportError& b) { return a.line < b.line; });
    return std::move(list_);
  }

 private:
  static bool IsIndented(const ShapedLine& shaped) { return shaped.line.text.starts_with(' '); }
  static bool IsIndentedEcho(const ShapedLine& shaped) {
    return IsIndented(shaped) && shaped.shape == Shape::kArea && shaped.format == EchoListFormat::kEchoList;
  }

  // Text in front of indented areas, not echoes of their own: no line of it is
  // indented, and one holds what no "TAG description" line of a list does, or ends as
  // a sentence leading to the list does (with ":" or ",").
  bool FrontIsText() const {
    return std::none_of(front_.begin(), front_.end(), IsIndented) &&
           std::any_of(front_.begin(), front_.end(), [](const ShapedLine& held) {
             return held.shape == Shape::kMisfit || held.line.text.find_first_of(":,") != std::string::npos;
           });
  }

  void PassFrontOver(const ShapedLine& first) {
    list_.passedOver += static_cast<int>(front_.size());
    front_.clear();
    frontKnown_ = true;
    Apply(first);
  }

  void SettleFront() {
    frontKnown_ = true;
    for (const ShapedLine& held : std::exchange(front_, {})) Apply(held);
  }

  void Apply(const ShapedLine& shaped) {
    if (stopped_) return;
    const bool echoList = format_.value_or(EchoListFormat::kEchoList) == EchoListFormat::kEchoList;
    switch (shaped.shape) {
      case Shape::kBlank:
      case Shape::kComment: return;
      case Shape::kTearline:
        if (!echoList) return Fault(shaped.line, MisfitWhat(*format_));
        trailer_ = true;
        ++list_.passedOver;
        return;
      case Shape::kFileEcho:
        Fault(shaped.line, "is a file echo, and zorvan adds message areas only");
        stopped_ = true;
        return;
      case Shape::kOtherArea:
        if (!Fits(EchoListFormat::kTosserConfig)) return Fault(shaped.line, MisfitWhat(*format_));
        ++list_.passedOver;
        return;
      case Shape::kBoardArea:
        // A board number stands for a path only where the paths have shown the layout.
        if (format_ == EchoListFormat::kAreasBbs) return Add(shaped);
        return Fault(shaped.line, MisfitWhat(format_.value_or(EchoListFormat::kEchoList)));
      case Shape::kArea:
        if (!Fits(shaped.format)) return Fault(shaped.line, MisfitWhat(*format_));
        return Add(shaped);
      case Shape::kMisfit: return Fault(shaped.line, MisfitWhat(format_.value_or(shaped.format)));
    }
  }

  // The first area decides the layout every other line must have.
  bool Fits(EchoListFormat format) {
    if (!format_) format_ = format;
    return *format_ == format;
  }

  void Add(const ShapedLine& shaped) {
    if (list_.entries.size() == static_cast<std::size_t>(engine::kMaxAreas)) {
      Fault(shaped.line, "is an area past the " + std::to_string(engine::kMaxAreas) + " a message area file holds");
      stopped_ = true;
      return;
    }
    EchoEntry entry = shaped.entry;
    entry.line = shaped.line.number;
    list_.entries.push_back(std::move(entry));
  }

  void Fault(const ListLine& line, const std::string& what) {
    if (stopped_) return;
    list_.faults.push_back({line.number, "", line.tooLong ? what : what + ": " + line.Shown()});
    stopped_ = !everyFault_ || list_.faults.size() >= static_cast<std::size_t>(engine::kMaxAreas);
  }

  // A UTF-8 list into the code page the BBS stores; a CP437 one is that already.
  void TakeAsCodePage() {
    if (!wholeUtf8_) return;
    for (EchoEntry& entry : list_.entries) {
      for (std::string* text : {&entry.tag, &entry.description, &entry.path}) {
        platform::Cp437Text codes = platform::Utf8ToCp437Text(*text);
        const char* why = !codes.ok                              ? "holds a character code page 437 lacks: "
                          : platform::FirstControlCode(codes.codes) ? "holds a control character: "
                                                                    : nullptr;
        if (why) {
          list_.faults.push_back({entry.line, "", why + *text});
          break;
        }
        *text = std::move(codes.codes);
      }
    }
  }

  bool everyFault_;
  EchoList list_;
  std::optional<EchoListFormat> format_;
  std::vector<ShapedLine> front_;
  bool frontKnown_ = false;
  bool paragraphEnded_ = false;
  bool trailer_ = false;
  bool wholeUtf8_ = true;
  bool stopped_ = false;
};

}  // namespace

EchoList ReadEchoList(platform::BytePieces& list, bool everyFault) {
  LineSplitter lines(list);
  ListReader reader(everyFault);
  while (!reader.Stopped()) {
    std::optional<ListLine> line = lines.Next();
    if (!line) break;
    reader.Take(std::move(*line));
  }
  return reader.Finish();
}

EchoList ReadEchoList(std::string_view text, bool everyFault) {
  platform::WholeText pieces(text);
  return ReadEchoList(pieces, everyFault);
}

}  // namespace zorvan::msgedit
