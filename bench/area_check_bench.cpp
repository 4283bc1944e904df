// The check of 32,768 message areas, each with an echo tag and a path of its own, so
// that every rule that wants a value once per file keeps every area's; beside it the
// floor, one read of the whole file. Linear rules keep the check a small multiple of it.

#include <benchmark/benchmark.h>

#include "bench/bench_bbs.h"
#include "model/area_checks.h"

namespace {

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

constexpr int kAreas = 32768;

fixtures::Bytes TaggedAreas() {
  std::vector<fixtures::MessageAreaFields> areas = fixtures::NumberedMessageAreas(kAreas);
  for (int i = 0; i < kAreas; ++i) {
    fixtures::MessageAreaFields& area = areas[static_cast<std::size_t>(i)];
    area.msgKind = 2;
    area.msgBase = 3;
    area.echoTag = "FIDONET.ECHO_" + std::to_string(i);
    area.path = "C:\\PB\\MSGBASE\\JAM\\ECHO" + std::to_string(i);
    area.qwkName = "Q" + std::to_string(i);
  }
  return fixtures::MessageAreas(areas);
}

void BM_ReadFileOnce(benchmark::State& state) {
  Bbs bbs(TaggedAreas());
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadAllAreas(Kind()));
}

void BM_CheckAreas(benchmark::State& state) {
  Bbs bbs(TaggedAreas());
  const engine::CheckLookups lookups{.akaAddresses = 1, .groupNamed = {}, .drives = {}};
  for (auto _ : state) {
    const engine::AreaBytes records = engine::ReadAllAreas(Kind());
    benchmark::DoNotOptimize(engine::CheckAreas(Kind(), records, lookups));
  }
}

BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAreas)->Unit(benchmark::kMillisecond);

}  // namespace
