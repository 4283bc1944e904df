// What delete, insert and move-marked cost on files of 1,000 and 32,768 message
// areas, next to the floor of every rebuild: copying the file once (read it, write
// it to a new file, flush that and rename it over the old one).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/area_commands.h"
#include "engine/area_file.h"
#include "engine/browser.h"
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

// A directory with a MESSAGES.PB of numbered areas, and an editor open on it with
// the cursor in the middle of the file. Restore() puts the file and the editor back
// as they were, outside the timed part.
class Bbs {
 public:
  explicit Bbs(int areas) : original_(fixtures::MessageAreas(fixtures::NumberedMessageAreas(areas))) {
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
    editor->cursorIndex = editor->lastIndex / 2;
    editor->cursorRow = 10;
    engine::ShowCursorLine(*editor);
  }

  std::unique_ptr<engine::Editor> editor;

 private:
  testing::ScratchDirectory directory_;
  platform::MemoryConsole console_;
  fixtures::Bytes original_;
};

void CopyFileOnce(const engine::AreaKind& kind) {
  const engine::AreaBytes records = engine::ReadAllAreas(kind);
  platform::RecordFile copy = platform::RecordFile::Create("COPY.TMP", kind.recordSize);
  copy.Write(0, records);
  copy.Sync();
  copy.Close();
  platform::RenameFile("COPY.TMP", kind.areaFile);
}

void BM_CopyFileOnce(benchmark::State& state) {
  Bbs bbs(static_cast<int>(state.range(0)));
  for (auto _ : state) CopyFileOnce(Kind());
}

template <void (*Command)(engine::Editor&)>
void BM_Command(benchmark::State& state, int marksEvery = 0) {
  Bbs bbs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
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
