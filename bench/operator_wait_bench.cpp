// What the operator waits for on a file of 32,768 message areas: from the key that
// sets a command going (the one that answers its question, or chooses the sort key)
// to the screen that shows the result, the editor's key loop run in-process against
// the in-memory console; and the start, from the program's first step to the screen
// showing the list. Each key comes after a pause, as an operator's keys come, and
// every figure has the copy floor beside it (floor_ms, and the run as a multiple of
// it, per_floor), timed after the same pause in turn with the runs. A wait ends with
// the last change of the screen before the program asks for the next key: what the
// program does after that (letting the replaced file go) the operator does not wait
// for.
//
// "first" runs are the first command of a new editor, after its start (the backup)
// and with the memory the process gave back before it; "later" runs are commands of
// an editor that has run commands before.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_bbs.h"
#include "model/area_commands.h"
#include "model/area_store.h"
#include "screens/browser.h"
#include "screens/editor_program.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "platform/memory_console.h"
#include "toolkit/screen.h"

namespace {

using zorvan::bench::NumberedAreas;

using namespace zorvan;
using Clock = std::chrono::steady_clock;
namespace keys = platform::keys;

constexpr auto kOperatorPause = std::chrono::milliseconds(300);
constexpr int kRuns = 12;

// Hands out scripted keys; before each timed key it pauses as the operator does, and
// when the program asks for the key after it, the last change of the screen before
// that showed the result: the wait for that key ends there. The waits of several
// timed keys (a sort, and the answer to its question) add up.
class WaitingConsole : public platform::MemoryConsole {
 public:
  void Expect(std::vector<platform::KeyStroke> keys, std::vector<std::size_t> timedKeys) {
    for (platform::KeyStroke key : keys) PushKey(key);
    timedKeys_ = std::move(timedKeys);
    handedOut_ = 0;
    waited_ = {};
    waiting_ = false;
  }
  // For the start, which no key sets going.
  void StartNow() {
    pressed_ = Clock::now();
    waiting_ = true;
  }

  void Present(const platform::ScreenImage& image, platform::CursorView cursor) override {
    if (image != LastPresented()) changed_ = Clock::now();
    MemoryConsole::Present(image, cursor);
  }

  platform::InputEvent ReadInput() override {
    if (waiting_) {
      waited_ += std::max(changed_, pressed_) - pressed_;
      waiting_ = false;
    }
    const bool timed = std::find(timedKeys_.begin(), timedKeys_.end(), handedOut_++) !=
                       timedKeys_.end();
    if (timed) std::this_thread::sleep_for(kOperatorPause);
    const platform::InputEvent key = MemoryConsole::ReadInput();
    if (timed) {
      pressed_ = Clock::now();
      waiting_ = true;
    }
    return key;
  }

  double WaitedSeconds() const { return std::chrono::duration<double>(waited_).count(); }

 private:
  std::vector<std::size_t> timedKeys_;
  std::size_t handedOut_ = 0;
  bool waiting_ = false;
  Clock::time_point pressed_;
  Clock::time_point changed_;
  Clock::duration waited_{};
};

enum class Memory { kFirst, kLater };

// The process gives its free memory back, as a new one has none: the next whole-file
// buffer is faulted in afresh.
void GiveMemoryBack(Memory memory) {
  if (memory == Memory::kFirst) malloc_trim(0);
}

struct Scene {
  bench::Bbs bbs;
  WaitingConsole console;
  std::size_t fileBytes;

  explicit Scene(fixtures::Bytes file) : bbs(file), fileBytes(file.size()) {
    toolkit::AttachConsole(console);
  }
};

void PutCursorInTheMiddle(engine::Editor& editor) {
  editor.cursorIndex = editor.lastIndex / 2;
  editor.cursorRow = 10;
  engine::ShowCursorLine(editor);
}

void MarkEveryThird(engine::Editor& editor) {
  for (int i = 0; i <= editor.lastIndex; i += 3) editor.marks[static_cast<std::size_t>(i)] = 1;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The middle of some figures (of an even count, the mean of the two in the middle).
double Median(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  const std::size_t n = figures.size();
  return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

// The range of the middle half of some figures, as a share of their median: how
// noisy they are.
double MiddleHalfSpread(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  const std::size_t n = figures.size();
  return (figures[(3 * n) / 4] - figures[n / 4]) / Median(figures);
}

// The copy floor, taken before each timed run: the same pause, then the file read
// into a buffer that already holds its pages, written to a new file, flushed and
// renamed over the old one. Runs and floors alternate, so that both see the disk
// alike, and each run is set against the floor taken just before it. The figures are
// medians, since the machine is shared: run_ms and floor_ms, per_floor (the median of
// each run over its floor) and floor_spread (the middle half of the floors over their
// median).
class CopyFloor {
 public:
  explicit CopyFloor(std::size_t fileBytes) : buffer_(fileBytes) {}

  void Take(bench::Bbs& bbs) {
    bbs.Restore();
    std::this_thread::sleep_for(kOperatorPause);
    const auto start = Clock::now();
    bench::CopyFileThrough(bench::Kind(), buffer_);
    floors_.push_back(SecondsSince(start));
  }

  // The copy a new process makes: its buffer faulted in as the file is read into it.
  void TakeAsNewProcess(bench::Bbs& bbs) {
    bbs.Restore();
    malloc_trim(0);
    std::this_thread::sleep_for(kOperatorPause);
    const auto start = Clock::now();
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[buffer_.size()]);
    bench::CopyFileThrough(bench::Kind(), {buffer.get(), buffer_.size()});
    floors_.push_back(SecondsSince(start));
  }

  // The run that followed the last floor taken.
  void Run(benchmark::State& state, double seconds) {
    state.SetIterationTime(seconds);
    runs_.push_back(seconds);
  }

  void Report(benchmark::State& state) const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < runs_.size(); ++i) ratios.push_back(runs_[i] / floors_[i]);
    state.counters["run_ms"] = 1000 * Median(runs_);
    state.counters["floor_ms"] = 1000 * Median(floors_);
    state.counters["per_floor"] = Median(ratios);
    state.counters["floor_spread"] = MiddleHalfSpread(floors_);
  }

 private:
  std::vector<std::uint8_t> buffer_;
  std::vector<double> floors_;
  std::vector<double> runs_;
};

// The editor from its first step to the list shown, beside the copy a new process
// makes. The area file is not what the newest backup holds, so the start writes a
// new backup generation, as after a session that changed the areas.
void BM_Start(benchmark::State& state) {
  Scene scene(NumberedAreas());
  CopyFloor floor(scene.fileBytes);
  for (auto _ : state) {
    floor.TakeAsNewProcess(scene.bbs);
    scene.bbs.Restore();
    std::remove(engine::BackupFileName(bench::Kind(), 0).c_str());
    scene.console.Expect({keys::kEsc}, {});
    GiveMemoryBack(Memory::kFirst);
    std::this_thread::sleep_for(kOperatorPause);
    scene.console.StartNow();
    engine::EditorMain(bench::Kind(), {bench::Kind().launchWord});
    floor.Run(state, scene.console.WaitedSeconds());
  }
  floor.Report(state);
}

struct Command {
  std::vector<platform::KeyStroke> keys;  // Esc ends the key loop after them
  std::vector<std::size_t> timedKeys;
  fixtures::Bytes (*file)();
  void (*prepare)(engine::Editor&);
};

void BM_Command(benchmark::State& state, const Command& command, Memory memory) {
  Scene scene(command.file());
  CopyFloor floor(scene.fileBytes);
  std::vector<platform::KeyStroke> keys = command.keys;
  keys.push_back(keys::kEsc);
  for (auto _ : state) {
    floor.Take(scene.bbs);
    scene.bbs.Restore();
    if (memory == Memory::kFirst) {
      scene.bbs.editor = std::make_unique<engine::Editor>(bench::Kind());
      GiveMemoryBack(memory);
      engine::StartEditing(*scene.bbs.editor);
    }
    PutCursorInTheMiddle(*scene.bbs.editor);
    if (command.prepare) command.prepare(*scene.bbs.editor);
    scene.console.Expect(keys, command.timedKeys);
    engine::RunBrowser(*scene.bbs.editor);
    floor.Run(state, scene.console.WaitedSeconds());
  }
  floor.Report(state);
}

fixtures::Bytes ShuffledAreas() { return bench::ShuffledAreas(engine::kMaxAreas); }

const Command kDelete{{keys::kDelete, keys::kEnter}, {1}, NumberedAreas, nullptr};
const Command kInsert{{keys::kInsert}, {0}, [] {
                        return fixtures::MessageAreas(
                            fixtures::NumberedMessageAreas(engine::kMaxAreas - 1));
                      },
                      nullptr};
const Command kMoveMarked{{keys::kKeypadIns, keys::kEnter}, {1}, NumberedAreas, MarkEveryThird};
const Command kDeleteMarked{{keys::kKeypadDecimal, keys::kEnter}, {1}, NumberedAreas,
                            MarkEveryThird};
const Command kSortByName{{keys::kF5, keys::kEnter}, {1}, ShuffledAreas, nullptr};
const Command kSortByReadLevel{{keys::kF5, keys::kDown, keys::kDown, keys::kEnter}, {3},
                               ShuffledAreas, nullptr};
// Boards held twice leave named areas out: the operator goes on, and waits for the
// sort up to the question and for the layout after it.
const Command kSortByHudsonBase{{keys::kF5, keys::kUp, keys::kEnter, keys::kEnter}, {2, 3},
                                ShuffledAreas, nullptr};

// A form saved (the answer SAVE to the question after it) and one step of move mode
// write one record changed, and two exchanged, as a whole new file.
void WriteAddresses(engine::Editor&) {
  fixtures::WriteBytes("AKA.PRO", fixtures::AkaRecords({{2, 280, 1, 0}}));
}
const Command kFormSave{{keys::kEnter, platform::MainRowKey('!'), keys::kEsc, keys::kEnter},
                        {3},
                        NumberedAreas,
                        WriteAddresses};
const Command kMoveModeStep{{keys::kTab, keys::kDown, keys::kEnter}, {1}, NumberedAreas, nullptr};

#define OPERATOR_WAIT(name, command)                                                   \
  BENCHMARK_CAPTURE(BM_Command, name##_first, command, Memory::kFirst)                 \
      ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(BM_Command, name##_later, command, Memory::kLater)                 \
      ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond)

OPERATOR_WAIT(delete_area, kDelete);
OPERATOR_WAIT(insert_area, kInsert);
OPERATOR_WAIT(move_marked_areas, kMoveMarked);
OPERATOR_WAIT(delete_marked_areas, kDeleteMarked);
OPERATOR_WAIT(sort_by_name, kSortByName);
OPERATOR_WAIT(sort_by_read_level, kSortByReadLevel);
OPERATOR_WAIT(sort_by_hudson_base, kSortByHudsonBase);
OPERATOR_WAIT(form_save, kFormSave);
OPERATOR_WAIT(move_mode_step, kMoveModeStep);
BENCHMARK(BM_Start)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
