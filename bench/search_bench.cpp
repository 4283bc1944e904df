// What one keystroke of the autosearch, and one F4 search, costs on a file of
// 32768 message areas, next to a single sequential read of that file.

#include <benchmark/benchmark.h>

#include <string>

#include "model/area_file.h"
#include "screens/browser.h"
#include "screens/search.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "platform/memory_console.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"
#include "toolkit/screen.h"

namespace {

using namespace zorvan;

constexpr int kAreas = engine::kMaxAreas;

// "Area 1" ... "Area 32768", the last one renamed "Zulu", so that a search for it
// or for a name that is not there reads the whole file.
struct LargeBbs {
  LargeBbs() {
    auto areas = fixtures::NumberedMessageAreas(kAreas);
    areas.back().name = "Zulu echo";
    fixtures::WriteBytes("MESSAGES.PB", fixtures::MessageAreas(areas));
    toolkit::AttachConsole(console);
    engine::OpenBrowser(editor);
  }

  testing::ScratchDirectory directory;
  platform::MemoryConsole console;
  engine::Editor editor{msgedit::MessageAreaKind()};
};

LargeBbs& Bbs() {
  static LargeBbs bbs;
  return bbs;
}

void BM_ReadWholeFile(benchmark::State& state) {
  LargeBbs& bbs = Bbs();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::ReadAllAreas(*bbs.editor.kind));
  }
  state.SetBytesProcessed(state.iterations() * kAreas * 500);
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);

// One typed letter: the autosearch runs with the whole text typed so far.
void BM_Autosearch(benchmark::State& state, const std::string& text) {
  LargeBbs& bbs = Bbs();
  bool found = false;
  for (auto _ : state) found = engine::Autosearch(bbs.editor, text);
  state.counters["found"] = found;
}
BENCHMARK_CAPTURE(BM_Autosearch, match_on_top, std::string("A"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Autosearch, match_at_end, std::string("ZU"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Autosearch, no_match, std::string("X"))->Unit(benchmark::kMillisecond);

// One F4 search, its dialog typed and closed with Enter.
void BM_Search(benchmark::State& state, const std::string& text) {
  LargeBbs& bbs = Bbs();
  for (auto _ : state) {
    for (char ch : text) bbs.console.PushKey(platform::MainRowKey(static_cast<std::uint8_t>(ch)));
    bbs.console.PushKey(platform::keys::kEnter);
    engine::SearchAreas(bbs.editor);
  }
}
BENCHMARK_CAPTURE(BM_Search, match_at_end, std::string("echo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, no_match, std::string("nowhere"))->Unit(benchmark::kMillisecond);

}  // namespace
