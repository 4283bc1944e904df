// The bytes a cursor move and a page move in the list of 32,768 message areas send
// to the terminal, beside the least an xterm needs for the same change; and what
// producing them costs. The areas are numbered ("Area 1", ...), whose pages differ in
// a few digits, or carry names of several words, whose pages differ almost everywhere.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/bench_bbs.h"
#include "platform/renderer.h"
#include "tests/support/least_terminal_bytes.h"

namespace {

using zorvan::bench::NumberedAreas;

using namespace zorvan;

fixtures::Bytes AreasNamedInWords() {
  constexpr const char* kWords[] = {"Amiga", "Fidonet", "local", "chat", "Sysop", "news",
                                    "C++", "programming", "for sale", "Pascal", "games",
                                    "Linux", "hardware", "BBS", "ads", "modem"};
  std::mt19937 random(1994);
  std::vector<fixtures::MessageAreaFields> areas(engine::kMaxAreas);
  for (auto& area : areas) {
    for (int words = 1 + static_cast<int>(random() % 5); words > 0; --words) {
      if (!area.name.empty()) area.name += ' ';
      area.name += kWords[random() % std::size(kWords)];
    }
  }
  return fixtures::MessageAreas(areas);
}

void BM_ListMoveBytes(benchmark::State& state, void (*move)(engine::Editor&),
                      fixtures::Bytes (*areas)(), bool bce) {
  bench::Bbs bbs(areas());
  // The cursor half-way down the second page, so that every move stays within the list.
  engine::Editor& editor = *bbs.editor;
  engine::PageDown(editor);
  for (int i = 0; i < 10; ++i) engine::CursorDown(editor);
  const platform::ScreenImage before = toolkit::ScreenImageNow();
  move(editor);
  const platform::ScreenImage after = toolkit::ScreenImageNow();

  const platform::CursorView hidden{1, 1, false};
  platform::Renderer renderer({.erasesInBackground = bce});  // with bce as on xterm
  renderer.Render(before, hidden);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = renderer.Render(after, hidden).size();
    benchmark::DoNotOptimize(renderer.Render(before, hidden));
  }
  const auto least = static_cast<double>(testing::LeastTerminalBytes(before, after, bce));
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["least"] = least;
  state.counters["ratio"] = static_cast<double>(bytes) / least;
}

BENCHMARK_CAPTURE(BM_ListMoveBytes, cursor_down_numbered, engine::CursorDown, NumberedAreas, true);
BENCHMARK_CAPTURE(BM_ListMoveBytes, page_down_numbered, engine::PageDown, NumberedAreas, true);
BENCHMARK_CAPTURE(BM_ListMoveBytes, cursor_down_in_words, engine::CursorDown, AreasNamedInWords, true);
BENCHMARK_CAPTURE(BM_ListMoveBytes, page_down_in_words, engine::PageDown, AreasNamedInWords, true);
// A terminal without bce (the Linux console's terminfo entry has it, screen's has not).
BENCHMARK_CAPTURE(BM_ListMoveBytes, cursor_down_numbered_no_bce, engine::CursorDown, NumberedAreas,
                  false);
BENCHMARK_CAPTURE(BM_ListMoveBytes, cursor_down_in_words_no_bce, engine::CursorDown,
                  AreasNamedInWords, false);

}  // namespace
