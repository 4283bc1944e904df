#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "model/field_table.h"
#include "platform/value_texts.h"

namespace zorvan::platform {
class RetiredFiles;
}

namespace zorvan::engine {

struct AreaKind;

// How a report line shows its value.
enum class ReportValue {
  kText,          // the text up to its terminator
  kNumber,        // decimal, signed or unsigned as the field is stored
  kCode,          // the line's text for the code, "Code N" for one beyond them
  kFlagLetters,   // the letters of the set flags, A to Z then 1 to 6
  kYesNo,         // "Yes" or "No" as the line's meaning reads the byte
  kRecordNumber,  // the record's place in the area file, from 1; no field
  kLookup,        // the layout's lookup of the field's number
};

// A label that names the text of a code, as "Path/Directory for JAM" does: the
// line's label, the code's text padded with blanks to width, then the tail.
struct CodeInLabel {
  const FieldSpec* field;
  std::span<const std::string_view> texts;
  std::size_t width;
  std::string_view tail;
};

// One labelled line of an area's block: the label as it stands (leading blank and
// trailing ": " included), then at once the value.
struct ReportLine {
  std::string_view label;
  const FieldSpec* field;
  ReportValue value;
  int index = 0;                                 // the member of a counted field
  std::span<const std::string_view> texts = {};  // kCode
  platform::YesNoMeaning meaning = platform::YesNoMeaning::kOneIsYes;  // kYesNo
  const CodeInLabel* codeInLabel = nullptr;
};

// A kind's lookup appends the text of a stored number; it is made once for a whole
// report from the files it reads.
using ReportLookup = std::function<void(std::string& text, std::int64_t value)>;

// A kind's report: the title of its header box, then per record the name line
// between two rules and the labelled lines.
struct ReportLayout {
  std::string_view heading;     // the 61 characters inside the header's second line
  bool blankLineBeforeHeader;
  ReportLine nameLine;
  std::span<const ReportLine> lines;
  ReportLookup (*makeLookup)() = nullptr;
};

// Told the areas written so far and the number of areas counted at the start.
using ReportProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// "Writing ASCII-file MESSAGES.LST, please wait..."
std::string ReportTitle(const AreaKind& kind);

// The report of every whole record of the kind's area file in the current
// directory, written through the exclusive scratch writer and renamed over the
// kind's report (its name found ignoring case; a link in its place is replaced,
// never written through). No terminal is needed: progress, when given, is told
// after every area. Any failure ends with the run-time error stop and leaves the
// old report as it was. With `retired`, the old report is held there, so that its
// space is freed when they are let go rather than inside the rename.
void WriteAreaReport(const AreaKind& kind, const ReportProgress& progress = {},
                     platform::RetiredFiles* retired = nullptr);

}  // namespace zorvan::engine
