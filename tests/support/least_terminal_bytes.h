#pragma once

#include <cstddef>

#include "platform/console.h"

namespace zorvan::testing {

// What the renderer's output is measured against: the bytes an xterm needs at least
// to go from one screen image to the next, written as a writer would that knows both
// images exactly. For each row that changes: one absolute move to its first changed
// cell; the glyphs from there through the last changed cell that is not blank, with
// one colour change (of the attributes that differ only) wherever the colour changes;
// one erase of the changed blanks behind them. The colours in force at the start are
// those the first changed cell had before. A terminal without bce erases in its
// default colours, which need not be the blanks' own: there every changed blank is
// written as a space.
std::size_t LeastTerminalBytes(const platform::ScreenImage& before,
                               const platform::ScreenImage& after, bool erasesInBackground = true);

}  // namespace zorvan::testing
