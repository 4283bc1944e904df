#pragma once

#include <string_view>

namespace zorvan::engine {

// The progress window of the sort and the reports: a red box with a blinking title
// and a bar on row 14.
void ShowProgressWindow(std::string_view title);
void ShowProgress(int done, int total);

// scale * done / total to the nearest whole number, halves away from zero, in 64-bit
// arithmetic; a total of 0 counts as all done.
int RoundedShare(int scale, int done, int total);

}  // namespace zorvan::engine
