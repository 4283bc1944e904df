/*
 * Draws a bar with a percentage for long runs and writes the area report under it. The window has
 * to be drawn before the first bar. ShowProgress draws at each call, while ProgressSteps compares
 * a step with the last one drawn and skips those not worth showing. The last count the report
 * hands its callback becomes the number in the closing message.
 */
#include "screens/progress.h"

#include <algorithm>
#include <string>

#include "model/area_kind.h"
#include "model/report.h"
#include "platform/replacement_file.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kWindowBackground = 4;
constexpr int kBarForeground = 14;
constexpr int kBarRow = 14;
constexpr int kPercentColumn = 38;
constexpr auto kStepInterval = std::chrono::milliseconds(40);

}  // namespace

int RoundedShare(int scale, std::int64_t done, std::int64_t total) {
  if (total <= 0) return scale;  // nothing to do counts as done
  const std::int64_t numerator = std::int64_t{scale} * std::clamp<std::int64_t>(done, 0, total);
  // Adding half the divisor rounds to the nearest: 41 cells at 1 of 3 give (82 + 3) / 6 = 14. The
  // early return keeps the divisor above 0 and the clamp's bounds in order.
  return static_cast<int>((2 * numerator + total) / (2 * total));
}

void ShowProgressWindow(std::string_view title) {
  toolkit::DrawBox(kWindowBackground, 15, 15, 10, 65, 16);
  toolkit::WriteAt(toolkit::CentredColumn(title.size()), 12, kWindowBackground, 143, title);
  // Leaves the bar's colours in effect for the progress output.
  toolkit::WriteAt(1, 1, kWindowBackground, kBarForeground, "");
  toolkit::UpdateScreen();
}

void ShowProgress(std::int64_t done, std::int64_t total) {
  const int bar = RoundedShare(kProgressBarCells, done, total);
  toolkit::WriteAt(kProgressBarColumn, kBarRow, kWindowBackground, kBarForeground,
                   std::string(static_cast<std::size_t>(bar) + 1, '\xB1'));
  // The percentage lies on the bar's own row, within its cells, so it has to follow the bar.
  toolkit::GotoXY(kPercentColumn, kBarRow);
  toolkit::WriteText(" " + std::to_string(RoundedShare(100, done, total)) + "% ");
  toolkit::UpdateScreen();
}

void ProgressSteps::Show(std::int64_t done, std::int64_t total) {
  const int bar = RoundedShare(kProgressBarCells, done, total);
  const int percent = RoundedShare(100, done, total);
  if (bar == shownBar_ && percent == shownPercent_) return;
  const auto now = std::chrono::steady_clock::now();
  // A step held back leaves the shown values alone, so the next call is still compared with what
  // the screen holds.
  if (shownBar_ >= 0 && done < total && now - shownAt_ < kStepInterval) return;
  shownBar_ = bar;
  shownPercent_ = percent;
  shownAt_ = now;
  ShowProgress(done, total);
}

namespace {

// The areas written.
std::int64_t WriteReportInProgressWindow(const AreaKind& kind, platform::RetiredFiles& retired) {
  const ProgressWindow window(ReportTitle(kind));
  ProgressSteps steps;
  std::int64_t areas = 0;
  WriteAreaReport(
      kind,
      [&](std::int64_t done, std::int64_t total) {
        steps.Show(done, total);
        areas = done;
      },
      &retired);
  return areas;
}

}  // namespace

void WriteAreaReportShowingProgress(const AreaKind& kind, platform::RetiredFiles& retired) {
  // The window is gone once this returns, before the message is drawn.
  const std::int64_t areas = WriteReportInProgressWindow(kind, retired);
  toolkit::ShowMessageUntilKey(kind.reportFile + " written: " + std::to_string(areas) +
                               (areas == 1 ? " area" : " areas"));
}

}  // namespace zorvan::engine
