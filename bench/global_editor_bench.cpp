// One global edit on 32,768 message areas (READ LEVEL on every third area, all
// marked, and on a group), next to the floor of every pass that replaces the file:
// copying it once (read it, write it to a new file, flush that and rename it over
// the old one).

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench/bench_bbs.h"
#include "model/global_apply.h"
#include "msgedit/message_area_record.h"

namespace {

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

constexpr int kAreas = 32768;
constexpr int kGroup = 3;

// Every third area is marked; every fifth is in the group.
fixtures::Bytes Areas() {
  std::vector<fixtures::MessageAreaFields> areas = fixtures::NumberedMessageAreas(kAreas);
  for (int i = 0; i < kAreas; i += 5) areas[static_cast<std::size_t>(i)].groups[0] = kGroup;
  return fixtures::MessageAreas(areas);
}

void BM_CopyFileOnce(benchmark::State& state) {
  Bbs bbs(Areas());
  for (auto _ : state) bench::CopyFileOnce(Kind());
}

// Each pass sets another level, so every pass changes its targets and writes.
void BM_GlobalEdit(benchmark::State& state, int group) {
  Bbs bbs(Areas());
  for (int i = 0; i < kAreas; i += 3) bbs.editor->marks[static_cast<std::size_t>(i)] = 1;
  engine::GlobalChange change{&msgedit::MessageField("readLevel"), 0, std::nullopt, {}};
  int level = 0;
  for (auto _ : state) {
    change.to.number = ++level % 2 + 1;
    benchmark::DoNotOptimize(engine::applyParameter(*bbs.editor, change, group));
    // The key loop lets the replaced file go after the screen shows the result.
    state.PauseTiming();
    bbs.editor->retiredFiles.ReleaseAll();
    state.ResumeTiming();
  }
}

void BM_GlobalEditMarked(benchmark::State& state) { BM_GlobalEdit(state, 0); }
void BM_GlobalEditGroup(benchmark::State& state) { BM_GlobalEdit(state, kGroup); }

BENCHMARK(BM_CopyFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalEditMarked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalEditGroup)->Unit(benchmark::kMillisecond);

}  // namespace
