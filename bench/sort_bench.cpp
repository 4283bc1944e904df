// What F5 costs on files of 1,000 and 32,768 message areas in shuffled name order,
// by name and by Hudson base, next to copying the file once (read, write, flush,
// rename), which every rebuild must at least do; and beside them, on 1,000 areas,
// the pairwise passes over the file that read and rewrite neighbouring records.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "engine/area_file.h"
#include "engine/browser.h"
#include "engine/rebuild.h"
#include "engine/sort.h"
#include "msgedit/message_area_kind.h"
#include "platform/files.h"
#include "platform/memory_console.h"
#include "platform/record_file.h"
#include "tests/support/scratch_directory.h"
#include "toolkit/screen.h"
#include "tools/fixture_builder.h"

namespace {

using namespace zorvan;

const engine::AreaKind& Kind() { return msgedit::MessageAreaKind(); }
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

class Bbs {
 public:
  explicit Bbs(int areas) : original_(ShuffledAreas(areas)) {
    toolkit::AttachConsole(console_);
    Restore();
  }

  void Restore() {
    // Written and flushed, as an area file that has been lying on disk is, so that
    // the rename over it does not also have to drop its unwritten pages.
    platform::RecordFile file = platform::RecordFile::Create(Kind().areaFile, Kind().recordSize);
    file.Write(0, original_);
    file.Sync();
    file.Close();
    editor = std::make_unique<engine::Editor>(Kind());
    engine::OpenBrowser(*editor);
  }

  std::unique_ptr<engine::Editor> editor;

 private:
  testing::ScratchDirectory directory_;
  platform::MemoryConsole console_;
  fixtures::Bytes original_;
};

void BM_CopyFileOnce(benchmark::State& state) {
  Bbs bbs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const engine::AreaBytes records = engine::ReadAllAreas(Kind());
    platform::RecordFile copy = platform::RecordFile::Create("COPY.TMP", Kind().recordSize);
    copy.Write(0, records);
    copy.Sync();
    copy.Close();
    platform::RenameFile("COPY.TMP", Kind().areaFile);
  }
}

void BM_SortAreas(benchmark::State& state, int key) {
  Bbs bbs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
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
  Bbs bbs(static_cast<int>(state.range(0)));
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
