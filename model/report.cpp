#include "model/report.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "model/area_file.h"
#include "model/area_kind.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/replacement_file.h"
#include "platform/value_texts.h"
#include "platform/version.h"

namespace zorvan::engine {

namespace {

// Records read at a time, and the bytes gathered before they go to the file: the
// area file passes in a few large reads and the report in a few large writes.
constexpr std::int64_t kBlockRecords = 4096;
constexpr std::size_t kOutputBytes = 1 << 20;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kRuleWidth = 78;
constexpr std::size_t kHeaderInner = 61;  // between the shades of lines 2 to 4
constexpr std::size_t kHeaderRule = 69;   // between the corners

const std::string kRule(kRuleWidth, '=');
const std::string kCreditLines[] = {
    std::string(platform::kProgramVersion) + " - (c) 2026 by the ZORVAN developers",
    "All rights reserved.",
};

// The report as it is made: lines gathered in one buffer that goes to the scratch
// file whenever it is full, and at the end.
class ReportOutput {
 public:
  explicit ReportOutput(platform::ReplacementFile& file) : file_(file) {
    buffer_.reserve(kOutputBytes + kOutputBytes / 4);
  }

  std::string& text() { return buffer_; }
  void EndLine() {
    buffer_ += kLineEnd;
    if (buffer_.size() >= kOutputBytes) Flush();
  }
  void Line(std::string_view text) {
    buffer_ += text;
    EndLine();
  }
  void Flush() {
    file_.Append(buffer_);
    buffer_.clear();
  }

 private:
  platform::ReplacementFile& file_;
  std::string buffer_;
};

// Centred in the header's field; the odd blank goes to the left.
std::string Centred(std::string_view text) {
  const std::size_t gap = kHeaderInner - std::min(text.size(), kHeaderInner);
  std::string field((gap + 1) / 2, ' ');
  field += text;
  field.resize(kHeaderInner, ' ');
  return field;
}

// A line of the box between its borders: shades on both sides, the shadow behind.
std::string BoxLine(std::string_view inner) {
  return "   \xB3 \xB0\xB1\xB2" + std::string(inner) + "\xB2\xB1\xB0 \xB3 \xDB ";
}

void WriteHeader(ReportOutput& out, const ReportLayout& layout) {
  if (layout.blankLineBeforeHeader) out.Line("");
  out.Line("   \xDA" + std::string(kHeaderRule, '\xC4') + "\xBF   ");
  out.Line(BoxLine(layout.heading));
  for (const std::string& credit : kCreditLines) out.Line(BoxLine(Centred(credit)));
  out.Line("   \xC0" + std::string(kHeaderRule, '\xC4') + "\xD9 \xDB ");
  out.Line("    " + std::string(kHeaderRule + 3, '\xDF') + " ");
  out.Line("");
}

void AppendLabel(std::string& text, const ReportLine& line, std::span<const std::uint8_t> record) {
  text += line.label;
  if (const CodeInLabel* code = line.codeInLabel) {
    const std::size_t start = text.size();
    platform::AppendChoiceText(text, code->texts,
                              static_cast<int>(ReadNumber(record, *code->field)));
    text.append(code->width - std::min(text.size() - start, code->width), ' ');
    text += code->tail;
  }
}

struct AreaInFile {
  std::span<const std::uint8_t> record;
  std::int64_t number;  // from 1
};

void AppendDecimal(std::string& text, std::int64_t number) {
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  text.append(digits, end);
}

// The values go straight into the output: tens of thousands of areas make no
// string of their own for each field.
void AppendValue(std::string& text, const ReportLine& line, const AreaInFile& area,
                 const ReportLookup& lookup) {
  if (line.value == ReportValue::kRecordNumber) {
    AppendDecimal(text, area.number);
    return;
  }
  if (line.value == ReportValue::kText) {
    text += TextFieldIn(area.record, *line.field);
    return;
  }
  const std::int64_t number = ReadNumber(area.record, *line.field, line.index);
  switch (line.value) {
    case ReportValue::kNumber:
      AppendDecimal(text, number);
      return;
    case ReportValue::kCode:
      platform::AppendChoiceText(text, line.texts, static_cast<int>(number));
      return;
    case ReportValue::kFlagLetters:
      platform::AppendFlagLetters(text, static_cast<std::uint32_t>(number));
      return;
    case ReportValue::kYesNo:
      text += platform::YesNoText(line.meaning, static_cast<std::uint8_t>(number));
      return;
    case ReportValue::kLookup:
      lookup(text, number);
      return;
    case ReportValue::kText:
    case ReportValue::kRecordNumber:
      return;
  }
}

void WriteLabelledLine(ReportOutput& out, const ReportLine& line, const AreaInFile& area,
                       const ReportLookup& lookup) {
  AppendLabel(out.text(), line, area.record);
  AppendValue(out.text(), line, area, lookup);
  out.EndLine();
}

void WriteAreaBlock(ReportOutput& out, const ReportLayout& layout, const AreaInFile& area,
                    const ReportLookup& lookup) {
  out.Line(kRule);
  WriteLabelledLine(out, layout.nameLine, area, lookup);
  out.Line(kRule);
  for (const ReportLine& line : layout.lines) WriteLabelledLine(out, line, area, lookup);
  out.Line("");
}

}  // namespace

std::string ReportTitle(const AreaKind& kind) {
  return "Writing ASCII-file " + kind.reportFile + ", please wait...";
}

void WriteAreaReport(const AreaKind& kind, const ReportProgress& progress,
                     platform::RetiredFiles* retired) {
  const ReportLayout& layout = *kind.report;
  platform::RecordFile areas =
      platform::RecordFile::OpenForReading(kind.areaFile, kind.recordSize);
  // The records counted now are the report; bytes of an incomplete last record, or
  // records another program appends meanwhile, are not.
  const std::int64_t count = areas.SizeInRecords();
  RefuseMoreAreasThanAnEditorTakes(kind, count);
  const ReportLookup lookup = layout.makeLookup ? layout.makeLookup() : ReportLookup{};
  // An existing report keeps its mode; a new one is as private or as shared as the
  // areas it lists, and belongs to whom they belong when root writes it.
  const std::string attributesFrom =
      platform::IsRegularFile(kind.reportFile) ? "" : platform::RealFileName(kind.areaFile);
  platform::ReplacementFile report(kind.reportFile, platform::LinkRule::kReplaceTheLink,
                                   attributesFrom);
  ReportOutput out(report);
  WriteHeader(out, layout);
  std::vector<std::uint8_t> block;
  for (std::int64_t first = 0; first < count; first += kBlockRecords) {
    const std::int64_t inBlock = std::min(kBlockRecords, count - first);
    block.resize(static_cast<std::size_t>(inBlock) * kind.recordSize);
    areas.Read(first, block);
    for (std::int64_t i = 0; i < inBlock; ++i) {
      const auto record = std::span(block).subspan(static_cast<std::size_t>(i) * kind.recordSize,
                                                   kind.recordSize);
      WriteAreaBlock(out, layout, {record, first + i + 1}, lookup);
      if (progress) progress(first + i + 1, count);
    }
  }
  out.Flush();
  areas.Close();
  report.Commit(retired);
}

}  // namespace zorvan::engine
