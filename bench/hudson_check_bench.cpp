// The Hudson check of the message form on a file of 32,768 areas, none of which holds
// the number asked for, so the whole file is read; beside it the floor, one
// sequential read of the whole file.

#include <benchmark/benchmark.h>

#include "bench/bench_bbs.h"
#include "msgedit/hudson_check.h"

namespace {

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

constexpr int kAreas = 32768;

fixtures::Bytes HudsonAreas() {
  std::vector<fixtures::MessageAreaFields> areas = fixtures::NumberedMessageAreas(kAreas);
  for (int i = 0; i < kAreas; ++i) {
    areas[static_cast<std::size_t>(i)].msgBase = 0;
    areas[static_cast<std::size_t>(i)].hudsonBase = static_cast<std::int16_t>(1 + i % 200);
  }
  return fixtures::MessageAreas(areas);
}

void BM_ReadFileOnce(benchmark::State& state) {
  Bbs bbs(HudsonAreas());
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadAllAreas(Kind()));
}

void BM_HudsonCheck(benchmark::State& state) {
  Bbs bbs(HudsonAreas());
  for (auto _ : state) {
    benchmark::DoNotOptimize(msgedit::HudsonBoardTaken(Kind(), 201, kAreas / 2));
  }
}

BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudsonCheck)->Unit(benchmark::kMillisecond);

}  // namespace
