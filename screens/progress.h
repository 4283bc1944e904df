#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "toolkit/screen.h"

namespace zorvan::platform {
class RetiredFiles;
}

namespace zorvan::engine {

struct AreaKind;


// A progress bar, of the sort, the reports or the global editor, starts at column 20
// and at 100 % covers 41 cells behind its first one, reaching column 61.
inline constexpr int kProgressBarColumn = 20;
inline constexpr int kProgressBarCells = 41;

// The progress window of the sort and the reports: a red box with a blinking title
// and a bar on row 14. The bar stops at 100 % however far done runs.
void ShowProgressWindow(std::string_view title);
void ShowProgress(std::int64_t done, std::int64_t total);

// While it lives, the progress window lies over the screen.
class ProgressWindow {
 public:
  explicit ProgressWindow(std::string_view title) { ShowProgressWindow(title); }

 private:
  toolkit::Overlay overlay_;
};

// The steps of a long run in the progress window: bar and percentage are drawn
// again only when one of them changes, and then no oftener than the eye follows
// (the first and the last step always), so a run of tens of thousands of areas
// costs the terminal a few updates.
class ProgressSteps {
 public:
  void Show(std::int64_t done, std::int64_t total);

 private:
  int shownBar_ = -1;
  int shownPercent_ = -1;
  std::chrono::steady_clock::time_point shownAt_{};
};

// F6: the report under the progress window; the screen comes back as it was, and
// row 25 says how many areas the report holds until the next key. The old report is
// held in `retired` for the key loop to let go once the screen shows.
void WriteAreaReportShowingProgress(const AreaKind& kind, platform::RetiredFiles& retired);

// scale * done / total to the nearest whole number, halves away from zero, in 64-bit
// arithmetic, with done taken within 0 .. total; a total of 0 counts as all done.
int RoundedShare(int scale, std::int64_t done, std::int64_t total);

}  // namespace zorvan::engine
