/*
 * Draws the progress window and repaints its bar. ShowProgressWindow paints the box and title
 * first; ShowProgress then draws over them, taking both bar length and percentage from
 * RoundedShare, with no state kept here between calls.
 */
#include "engine/progress.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "toolkit/screen.h"

namespace zorvan::engine {

namespace {

constexpr int kWindowBackground = 4;
constexpr int kBarForeground = 14;
constexpr int kBarRow = 14;
constexpr int kBarColumn = 20;
constexpr int kBarCells = 41;  // cells behind the first one at 100 %
constexpr int kPercentColumn = 38;

}  // namespace

int RoundedShare(int scale, int done, int total) {
  if (total <= 0) return scale;  // nothing to do counts as done
  const std::int64_t numerator = std::int64_t{scale} * std::max(done, 0);
  // Adding total, half of the doubled divisor, rounds the division: 41 * 1 / 2 gives (82 + 2) / 4
  // = 21.
  return static_cast<int>((2 * numerator + total) / (2 * std::int64_t{total}));
}

void ShowProgressWindow(std::string_view title) {
  toolkit::DrawBox(kWindowBackground, 15, 15, 10, 65, 16);
  toolkit::WriteAt(41 - static_cast<int>(title.size()) / 2, 12, kWindowBackground, 143, title);
  // Leaves the bar's colours in effect for the progress output.
  toolkit::WriteAt(1, 1, kWindowBackground, kBarForeground, "");
  toolkit::UpdateScreen();
}

void ShowProgress(int done, int total) {
  const int bar = RoundedShare(kBarCells, done, total);
  toolkit::WriteAt(kBarColumn, kBarRow, kWindowBackground, kBarForeground,
                   std::string(static_cast<std::size_t>(bar) + 1, '\xB1'));
  // The percentage sits inside the bar's columns, so it must be written after the bar.
  toolkit::GotoXY(kPercentColumn, kBarRow);
  toolkit::WriteText(" " + std::to_string(RoundedShare(100, done, total)) + "% ");
  toolkit::UpdateScreen();
}

}  // namespace zorvan::engine
