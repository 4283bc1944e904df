// The rebuilds on a file system that shares blocks between files: on XFS with reflink,
// in a loop-mounted image this benchmark makes, a rebuild shares with the old file
// what the new one keeps of it and writes only the rest. Each command on 32,768
// message areas less one (16 MB) beside the full copy of the file in the same directory
// (floor_ms, per_floor); same=1 when the file it leaves holds what the same command
// leaves on the machine's own file system. Skipped, saying why, where the image
// cannot be made or mounted (mkfs.xfs from xfsprogs, and the right to mount).

#include <benchmark/benchmark.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_bbs.h"
#include "model/area_commands.h"
#include "model/area_file.h"
#include "msgedit/message_area_record.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  return figures[figures.size() / 2];
}

// The image, made and mounted on first use and let go when the program ends.
class XfsImage {
 public:
  XfsImage() {
    const fs::path base = fs::temp_directory_path() / ("zorvan-xfs-" + std::to_string(getpid()));
    image_ = base.string() + ".img";
    mountPoint_ = base.string() + ".mnt";
    const std::string make = "truncate -s 1G " + image_ + " && mkfs.xfs -q -m reflink=1 " + image_ +
                             " >/dev/null 2>&1 && mkdir -p " + mountPoint_ + " && mount -o loop " +
                             image_ + " " + mountPoint_ + " 2>/dev/null";
    mounted_ = std::system(make.c_str()) == 0;
    if (!mounted_) why_ = "no XFS image with reflink could be made and mounted here";
  }
  ~XfsImage() {
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove(mountPoint_, ignored);
    fs::remove(image_, ignored);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& mountPoint() const { return mountPoint_; }

 private:
  std::string image_, mountPoint_, why_;
  bool mounted_ = false;
};

XfsImage& Image() {
  static XfsImage image;
  return image;
}

// The cursor on the area at `index`, as the list puts it there.
void PutCursorAt(engine::Editor& editor, int index) {
  editor.cursorIndex = index;
  editor.cursorRow = 0;
  const auto record = engine::ReadKnownAreas(editor, index, 1);
  if (!record) throw std::runtime_error("the area file changed under the benchmark");
  std::copy(record->begin(), record->end(), editor.current.begin());
}

struct Command {
  int index;  // the cursor's area, from the end when negative
  engine::FileCheck (*run)(engine::Editor&);
};

// All areas but one, so that an insert has room.
fixtures::Bytes Areas() {
  fixtures::Bytes areas = bench::NumberedAreas();
  areas.resize(areas.size() - bench::Kind().recordSize);
  return areas;
}

// One command on the list put back as it was, by the editor that lives on from run
// to run, in the directory TMPDIR named when the editor was made; the time of the
// command alone, the undo it keeps settled before as in the key loop.
double TimedRun(bench::Bbs& bbs, const Command& command) {
  bbs.Restore();
  engine::Editor& editor = *bbs.editor;
  editor.undo.Settle(bench::Kind(), editor.wholeFile);
  PutCursorAt(editor, command.index < 0 ? editor.lastIndex + 1 + command.index : command.index);
  editor.undo.StartKey(editor.cursorIndex, editor.cursorRow);
  const auto start = Clock::now();
  const engine::FileCheck stop = command.run(editor);
  const double ms = Ms(Clock::now() - start);
  if (stop) throw std::runtime_error("the command was stopped: " + stop->notice);
  editor.undo.EndKey();
  return ms;
}

// The file the command leaves, here.
fixtures::Bytes LeftBy(const Command& command) {
  bench::Bbs bbs(Areas());
  TimedRun(bbs, command);
  return testing::ReadFileBytes(bench::Kind().areaFile);
}

// Reading the file into a buffer that holds its pages already, as the editor's does,
// and the copy.
double FloorRun(std::vector<std::uint8_t>& buffer) {
  const auto start = Clock::now();
  bench::CopyFileThrough(bench::Kind(), buffer);
  return Ms(Clock::now() - start);
}

// A name with a letter more, saved from the form.
engine::FileCheck FormSave(engine::Editor& editor) {
  editor.current[msgedit::MessageField("name").offset] = 'B';
  return engine::WriteCurrentArea(editor);
}
engine::FileCheck Clear(engine::Editor& editor) { return engine::ClearArea(editor).stop; }
engine::FileCheck MoveDown(engine::Editor& editor) { return engine::MoveAreaDown(editor).stop; }
engine::FileCheck Insert(engine::Editor& editor) { return engine::InsertArea(editor).stop; }
engine::FileCheck Delete(engine::Editor& editor) { return engine::DeleteArea(editor).stop; }

void BM_SharedBlocks(benchmark::State& state, Command command) {
  if (!Image().mounted()) {
    state.SkipWithError(Image().why().c_str());
    return;
  }
  const fixtures::Bytes here = LeftBy(command);
  const std::string own = fs::temp_directory_path().string();
  setenv("TMPDIR", Image().mountPoint().c_str(), 1);
  const fixtures::Bytes there = LeftBy(command);
  bench::Bbs bbs(Areas());
  std::vector<std::uint8_t> buffer(there.size() + bench::Kind().recordSize, 1);
  std::vector<double> runs, floors;
  for (auto _ : state) {
    bbs.Restore();
    floors.push_back(FloorRun(buffer));
    runs.push_back(TimedRun(bbs, command));
    state.SetIterationTime(runs.back() / 1000);
  }
  setenv("TMPDIR", own.c_str(), 1);
  state.counters["ms"] = Median(runs);
  state.counters["floor_ms"] = Median(floors);
  state.counters["per_floor"] = Median(runs) / Median(floors);
  state.counters["same"] = here == there;
}

#define SHARED(name, index, run)                                                       \
  BENCHMARK_CAPTURE(BM_SharedBlocks, name, Command{index, run})                        \
      ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond)

SHARED(form_save_middle, 16000, FormSave);
SHARED(form_save_near_end, -10, FormSave);
SHARED(clear_middle, 16000, Clear);
SHARED(move_step_middle, 16000, MoveDown);
SHARED(insert_near_end, -10, Insert);
SHARED(delete_near_end, -10, Delete);
SHARED(insert_middle, 16000, Insert);

}  // namespace
