// Undo on a file of 32,768 message areas: the undo of a sort by name (which puts
// every area back in its place) next to copying the file once, the floor of any
// write of the file; the work undo does once a sort is on the screen; and the memory
// the editor's undo history holds after 20 commands of every kind, beside the size of
// the file.

#include <benchmark/benchmark.h>

#include "bench/bench_bbs.h"
#include "model/area_commands.h"
#include "model/area_file.h"
#include "model/global_apply.h"
#include "model/sort.h"
#include "screens/sort_menu.h"
#include "screens/undo_command.h"
#include "msgedit/message_area_record.h"

namespace {

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

constexpr int kByName = 1;
constexpr int kByReadLevel = 3;

// One command as the key loop runs it: a step of the undo history of its own, worked
// out once the screen shows the result, before the next key.
template <class Command>
void AsOneKey(engine::Editor& editor, const char* what, Command command) {
  editor.undo.StartKey(editor.cursorIndex, editor.cursorRow);
  editor.undo.Name(what);
  command();
  editor.undo.EndKey();
  editor.undo.Settle(*editor.kind, editor.wholeFile);
}

void BM_CopyFileOnce(benchmark::State& state) {
  Bbs bbs(bench::ShuffledAreas(engine::kMaxAreas));
  for (auto _ : state) bench::CopyFileOnce(Kind());
}
BENCHMARK(BM_CopyFileOnce)->Unit(benchmark::kMillisecond);

void BM_UndoOfASortByName(benchmark::State& state) {
  Bbs bbs(bench::ShuffledAreas(engine::kMaxAreas));
  engine::Editor& editor = *bbs.editor;
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    AsOneKey(editor, "sort", [&] { engine::SortAreas(editor, kByName); });
    editor.retiredFiles.ReleaseAll();
    state.ResumeTiming();
    AsOneKey(editor, "undo", [&] { engine::UndoLastChange(editor); });
  }
}
BENCHMARK(BM_UndoOfASortByName)->Unit(benchmark::kMillisecond);

// What a key pressed just after a sort waits for: the way back worked out once the
// screen shows the sorted list.
void BM_SettleAfterASortByName(benchmark::State& state) {
  Bbs bbs(bench::ShuffledAreas(engine::kMaxAreas));
  engine::Editor& editor = *bbs.editor;
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    editor.undo.StartKey(editor.cursorIndex, editor.cursorRow);
    editor.undo.Name("sort");
    engine::SortAreas(editor, kByName);
    editor.undo.EndKey();
    state.ResumeTiming();
    editor.undo.Settle(*editor.kind, editor.wholeFile);
    state.PauseTiming();
    editor.retiredFiles.ReleaseAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SettleAfterASortByName)->Unit(benchmark::kMillisecond);

// Sorts, form saves, inserts, deletes and global edits, four of each, 20 in all;
// the counters give the bytes undo holds, as such and per byte of the file.
void BM_UndoMemoryAfterTwentyCommands(benchmark::State& state) {
  Bbs bbs(bench::ShuffledAreas(engine::kMaxAreas));
  engine::Editor& editor = *bbs.editor;
  const engine::GlobalChange readLevel{&msgedit::MessageField("readLevel"), 0, std::nullopt, {77}};
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    editor.undo = {};
    editor.ClearMarks(engine::kMaxAreas);
    for (int round = 0; round < 4; ++round) {
      AsOneKey(editor, "sort", [&] { engine::SortAreas(editor, round % 2 ? kByReadLevel : kByName); });
      AsOneKey(editor, "area edit", [&] {
        editor.current[msgedit::MessageField("name").offset] ^= 1;
        benchmark::DoNotOptimize(engine::WriteCurrentArea(editor));
      });
      AsOneKey(editor, "insert", [&] { engine::InsertArea(editor); });
      AsOneKey(editor, "delete", [&] { engine::DeleteArea(editor); });
      AsOneKey(editor, "global edit", [&] {
        editor.marks[static_cast<std::size_t>(round)] = 1;
        benchmark::DoNotOptimize(engine::applyParameter(editor, readLevel, 0));
      });
      editor.retiredFiles.ReleaseAll();
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(editor.undo.MemoryHeld());
  }
  const double file = static_cast<double>(engine::kMaxAreas) * static_cast<double>(Kind().recordSize);
  state.counters["undo_bytes"] = static_cast<double>(editor.undo.MemoryHeld());
  state.counters["per_file_byte"] = static_cast<double>(editor.undo.MemoryHeld()) / file;
}
BENCHMARK(BM_UndoMemoryAfterTwentyCommands)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
