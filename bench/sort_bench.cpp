// What F5 costs on files of 1,000 and 32,768 message areas in shuffled name order,
// by name and by Hudson base, next to copying the file once (read, write, flush,
// rename), which every rebuild must at least do; and beside them, on 1,000 areas,
// the pairwise passes over the file that read and rewrite neighbouring records.

#include <benchmark/benchmark.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_bbs.h"
#include "engine/rebuild.h"
#include "engine/sort.h"

namespace {

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

constexpr int kByName = 1;
constexpr int kByHudsonBase = 6;

// Shuffled names; one area in ten is a Hudson area with a board number of 1 to 200.
fixtures::Bytes ShuffledAreas(int count) {
  std::mt19937 random(2024);
  std::vector<fixtures::MessageAreaFields> areas(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto& area = areas[static_cast<std::size_t>(i)];
    area.name = "Area " + std::to_string(random() % 100000);
    if (i % 10 == 0) {
      area.msgBase = 0;
      area.hudsonBase = static_cast<std::int16_t>(1 + random() % 200);
    }
  }
  return fixtures::MessageAreas(areas);
}

void BM_CopyFileOnce(benchmark::State& state) {
  Bbs bbs(ShuffledAreas(static_cast<int>(state.range(0))));
  for (auto _ : state) bench::CopyFileOnce(Kind());
}

void BM_SortAreas(benchmark::State& state, int key) {
  Bbs bbs(ShuffledAreas(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    // Boards held twice leave named areas out: the operator goes on.
    if (key == kByHudsonBase) bbs.console().PushKey(platform::keys::kEnter);
    state.ResumeTiming();
    engine::SortAreas(*bbs.editor, key);
  }
}

// n + 1 passes over the file, each record of a neighbouring pair read on its own and
// an exchanged pair written straight back, one record after the other.
void PairwisePasses(const engine::AreaKind& kind, const engine::SortKey& key) {
  platform::RecordFile file = platform::RecordFile::Open(kind.areaFile, kind.recordSize);
  const int n = static_cast<int>(file.SizeInRecords());
  engine::AreaBytes pair(2 * kind.recordSize);
  auto first = std::span(pair).first(kind.recordSize);
  auto second = std::span(pair).last(kind.recordSize);
  for (int pass = 0; pass <= n; ++pass) {
    for (int k = 0; k + 1 < n; ++k) {
      file.Read(k, first);
      file.Read(k + 1, second);
      if (!engine::MustFollow(kind, key, first, second)) continue;
      engine::SetStoredAreaNumber(second, k + 1);
      engine::SetStoredAreaNumber(first, k + 2);
      file.Write(k, second);
      file.Write(k + 1, first);
    }
  }
  file.Close();
}

void BM_PairwisePassesByName(benchmark::State& state) {
  Bbs bbs(ShuffledAreas(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    state.ResumeTiming();
    PairwisePasses(Kind(), Kind().sortKeys[kByName - 1]);
  }
}

BENCHMARK(BM_CopyFileOnce)->Arg(1000)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAreas, by_name, kByName)
    ->Arg(1000)
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAreas, by_hudson_base, kByHudsonBase)
    ->Arg(1000)
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairwisePassesByName)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
