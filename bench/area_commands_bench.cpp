// What delete, insert and move-marked cost on files of 1,000 and 32,768 message
// areas, next to the floor of every rebuild: copying the file once (read it, write
// it to a new file, flush that and rename it over the old one).

#include <benchmark/benchmark.h>

#include "bench/bench_bbs.h"
#include "engine/area_commands.h"

namespace {

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

fixtures::Bytes NumberedAreas(int count) {
  return fixtures::MessageAreas(fixtures::NumberedMessageAreas(count));
}

// The cursor in the middle of the file, as the commands work on the cursor's area.
void PutCursorInTheMiddle(engine::Editor& editor) {
  editor.cursorIndex = editor.lastIndex / 2;
  editor.cursorRow = 10;
  engine::ShowCursorLine(editor);
}

void BM_CopyFileOnce(benchmark::State& state) {
  Bbs bbs(NumberedAreas(static_cast<int>(state.range(0))));
  for (auto _ : state) bench::CopyFileOnce(Kind());
}

template <void (*Command)(engine::Editor&)>
void BM_Command(benchmark::State& state, int marksEvery = 0) {
  Bbs bbs(NumberedAreas(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    PutCursorInTheMiddle(*bbs.editor);
    if (marksEvery > 0) {
      for (int i = 0; i <= bbs.editor->lastIndex; i += marksEvery) bbs.editor->marks[i] = 1;
    }
    state.ResumeTiming();
    Command(*bbs.editor);
  }
}

void BM_DeleteArea(benchmark::State& state) { BM_Command<engine::DeleteArea>(state); }
void BM_InsertArea(benchmark::State& state) { BM_Command<engine::InsertArea>(state); }
void BM_MoveMarkedAreas(benchmark::State& state) {
  BM_Command<engine::MoveMarkedAreas>(state, 3);  // every third area marked
}
void BM_DeleteMarkedAreas(benchmark::State& state) {
  BM_Command<engine::DeleteMarkedAreas>(state, 3);
}

// Insert needs room for one more area, so it starts one below the full list.
BENCHMARK(BM_CopyFileOnce)->Arg(1000)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteArea)->Arg(1000)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertArea)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveMarkedAreas)->Arg(1000)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteMarkedAreas)->Arg(1000)->Arg(32768)->Unit(benchmark::kMillisecond);

}  // namespace
