// What the sort itself costs on files of 1,000 and 32,768 message areas in shuffled
// name order, by name and by Hudson base, run back to back next to copying the file
// once (read, write, flush, rename), which every rebuild must at least do; and beside
// them, on 1,000 areas, the pairwise passes over the file that read and rewrite
// neighbouring records. The memory a sort holds at its peak is counted, as a multiple
// of the file's size: what it allocates, and the pages of the editor's whole-file
// buffer that are in memory. What the operator waits for is operator_wait_bench.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_bbs.h"
#include "model/rebuild.h"
#include "model/sort.h"
#include "screens/sort_menu.h"

// Every allocation of the program is counted, so that the peak of one sort is known.
namespace {
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  liveBytes += malloc_usable_size(block);
  peakBytes = std::max(peakBytes, liveBytes);
  return block;
}
// The compiler takes the free of a block from the operator new above for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  if (!block) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

namespace {

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

constexpr int kByName = 1;
constexpr int kByHudsonBase = 6;

void BM_CopyFileOnce(benchmark::State& state) {
  Bbs bbs(bench::ShuffledAreas(static_cast<int>(state.range(0))));
  for (auto _ : state) bench::CopyFileOnce(Kind());
}

void BM_SortAreas(benchmark::State& state, int key) {
  const fixtures::Bytes file = bench::ShuffledAreas(static_cast<int>(state.range(0)));
  Bbs bbs(file);
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    // Boards held twice leave named areas out: the operator goes on.
    if (key == kByHudsonBase) bbs.console().PushKey(platform::keys::kEnter);
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    state.ResumeTiming();
    engine::SortAreas(*bbs.editor, key);
    peak = std::max(peak, peakBytes - before + bbs.editor->wholeFile.ResidentBytes());
  }
  state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(file.size());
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
      engine::SetStoredAreaNumber(kind, second, k + 1);
      engine::SetStoredAreaNumber(kind, first, k + 2);
      file.Write(k, second);
      file.Write(k + 1, first);
    }
  }
  file.Close();
}

void BM_PairwisePassesByName(benchmark::State& state) {
  Bbs bbs(bench::ShuffledAreas(static_cast<int>(state.range(0))));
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
