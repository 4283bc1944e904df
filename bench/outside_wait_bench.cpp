// What the operator waits for, measured from outside the real zorma: the program is
// started in a pseudo-terminal of 80 x 25 on 32,768 message areas made by our fixture
// builder, the keys of a command are sent as a terminal sends them, and the clock
// runs from the write of the command's key to the area file replaced (the rename seen
// through inotify, file_ms) and to the last change of the screen before the output
// goes quiet (screen_ms). The program is the one of this build tree, or the one named
// by ZORVAN_ZORMA.
//
// Every run starts a new zorma, as the operator does, so each command is the first
// one after the start. Just before each run, after the same pause, the floor is
// taken in this long-lived process: a file of the same size read into a buffer that
// already holds its pages, written to a new file, flushed, renamed over the old one
// and the directory flushed, the old file held open and let go after the timing, as
// the editor does. The fork that started zorma has write-protected every page of
// that buffer, so it is written through once, untimed, before the pause: a read
// into it would otherwise pay a fault a page that the editor's own buffer never pays. The figures are medians: screen_ms, file_ms, floor_ms, and
// per_floor, the median of each run's screen_ms over the floor taken just before it.
//
// The start is timed from the fork to the list shown, beside a fresh copy (the copy
// a new process makes, from its fork to its end: its buffer faulted in as the file is
// read). F6 is set beside
// a report-sized floor. An autosearch key that finds nothing changes neither file nor
// screen: its figure is the processor time zorma spends on it (cpu_ms, from
// /proc/<pid>/schedstat).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_bbs.h"
#include "model/editor.h"
#include "msgedit/message_area_kind.h"
#include "platform/record_file.h"
#include "platform/replacement_file.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;

constexpr auto kOperatorPause = std::chrono::milliseconds(300);
// Output that stops for this long has drawn its screen; longer than the pause the
// editor makes after a beep.
constexpr auto kQuiet = std::chrono::milliseconds(250);
constexpr int kRuns = 15;

const char* ZormaPath() {
  const char* named = std::getenv("ZORVAN_ZORMA");
  return named && *named ? named : ZORVAN_BUILT_ZORMA;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  const std::size_t n = figures.size();
  return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

// The key sequences an xterm sends in keypad application mode.
namespace seq {
constexpr const char* kEnter = "\r";
constexpr const char* kEsc = "\x1b";
constexpr const char* kUp = "\x1bOA";
constexpr const char* kDown = "\x1bOB";
constexpr const char* kInsert = "\x1b[2~";
constexpr const char* kDelete = "\x1b[3~";
constexpr const char* kF2 = "\x1bOQ";
constexpr const char* kF5 = "\x1b[15~";
constexpr const char* kF6 = "\x1b[17~";
constexpr const char* kBackspace = "\x7f";
constexpr const char* kMarkAll = "\x05";     // Ctrl+E
constexpr const char* kMoveMarked = "\x0f";  // Ctrl+O
constexpr const char* kUndo = "\x1a";        // Ctrl+Z
}  // namespace seq

// What a run waited for.
struct Wait {
  double screenMs = 0;
  double fileMs = 0;  // 0: no file was replaced
};

// zorma on a pseudo-terminal of its own, in the current directory, and an inotify
// watch on the directory that notes every file renamed into it.
class Zorma {
 public:
  Zorma() {
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch_, ".", IN_MOVED_TO);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      execl(ZormaPath(), "zorma", msgedit::kLaunchWord, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Zorma() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(watch_);
  }

  // From the fork to the list shown.
  double StartMs() {
    const Wait wait = WaitForQuiet(started_, "");
    return wait.screenMs;
  }

  // Sends the keys and waits for the output to go quiet, untimed.
  void Press(const std::string& keys) {
    Send(keys);
    WaitForQuiet(Clock::now(), "");
  }

  // Sends the keys and times them: to the rename of `file` into the directory and to
  // the last output before the quiet.
  Wait Time(const std::string& keys, const std::string& file) {
    const auto sent = Clock::now();
    Send(keys);
    return WaitForQuiet(sent, file);
  }

  // Processor time the program has used so far, in ms.
  double CpuMs() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns / 1e6;
  }

  // Esc until the program ends: a command may leave a menu open.
  void Quit() {
    for (int tries = 0; tries < 6; ++tries) {
      Send(seq::kEsc);
      const auto deadline = Clock::now() + std::chrono::milliseconds(400);
      while (Clock::now() < deadline) {
        Drain(50);
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
          pid_ = -1;
          return;
        }
      }
    }
  }

 private:
  void Send(const std::string& bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("write to the terminal failed");
    }
  }

  // The terminal's part: the start-up query of device attributes is answered as an
  // xterm answers it.
  void Answer(const std::string& output) {
    if (output.find("\x1b[c") != std::string::npos) Send("\x1b[?62;22c");
  }

  // Reads what there is for up to timeoutMs; the time of the last output read.
  bool Drain(int timeoutMs) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    Answer(std::string(buffer, static_cast<std::size_t>(got)));
    return true;
  }

  Wait WaitForQuiet(Clock::time_point from, const std::string& file) {
    Wait wait;
    Clock::time_point lastOutput = from;
    pollfd ready[2] = {{master_, POLLIN, 0}, {watch_, POLLIN, 0}};
    while (true) {
      const auto left = lastOutput + kQuiet - Clock::now();
      const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      if (ms <= 0 || poll(ready, 2, ms) == 0) break;
      if (ready[0].revents & POLLIN) {
        char buffer[65536];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
          lastOutput = Clock::now();
          Answer(std::string(buffer, static_cast<std::size_t>(got)));
        } else {
          break;
        }
      } else if (ready[0].revents & (POLLHUP | POLLERR)) {
        break;
      }
      if (ready[1].revents & POLLIN) {
        const auto now = Clock::now();
        alignas(inotify_event) char events[4096];
        const ssize_t got = ::read(watch_, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && file == event->name) wait.fileMs = Ms(now - from);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
    wait.screenMs = Ms(lastOutput - from);
    return wait;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int watch_ = -1;
  Clock::time_point started_;
};

// Started with this in its environment, the program is the fresh process of a floor:
// it copies the file named there as the editor's start copies the area file, and ends
// before any benchmark runs.
constexpr const char* kFreshCopyOrder = "ZORVAN_FRESH_COPY";

void CopyAsFreshProcess(const char* name) {
  platform::RecordFile file = platform::RecordFile::Open(name, 1);
  const auto bytes = static_cast<std::size_t>(file.SizeInRecords());
  void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const std::span<std::uint8_t> buffer(static_cast<std::uint8_t*>(fresh), bytes);
  file.Read(0, buffer);
  file.Close();
  platform::ReplacementFile copy(name, platform::LinkRule::kReplaceTheLink);
  copy.Append(buffer);
  copy.Commit();
}

[[maybe_unused]] const bool kIsFreshCopy = [] {
  const char* name = std::getenv(kFreshCopyOrder);
  if (!name) return false;
  CopyAsFreshProcess(name);
  std::_Exit(0);
}();

// The floor a rebuild of a file of that many bytes must pay, taken on a file of its
// own beside the area file.
class HeldFloor {
 public:
  explicit HeldFloor(std::size_t bytes) : bytes_(bytes), buffer_(bytes) {
    fixtures::WriteBytes(kName, fixtures::Bytes(bytes, 0x41));
  }

  double TakeMs() {
    std::fill(buffer_.begin(), buffer_.end(), std::uint8_t{0});
    std::this_thread::sleep_for(kOperatorPause);
    const auto start = Clock::now();
    platform::RecordFile file = platform::RecordFile::Open(kName, 1);
    file.Read(0, buffer_);
    file.Close();
    platform::RetiredFiles retired;
    platform::ReplacementFile copy(kName, platform::LinkRule::kReplaceTheLink);
    copy.Append(buffer_);
    copy.Commit(&retired);
    const double ms = Ms(Clock::now() - start);
    retired.ReleaseAll();
    return ms;
  }

  // The copy a new process makes, from its start to its end: this program started
  // again to copy the file into a buffer faulted in as it is read. The old file is
  // held here and let go after the timing.
  double TakeFreshMs() {
    std::this_thread::sleep_for(kOperatorPause);
    platform::RetiredFiles retired;
    retired.Hold(kName);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const std::string order = std::string(kFreshCopyOrder) + "=" + kName;
      char* const environment[] = {const_cast<char*>(order.c_str()), nullptr};
      execle("/proc/self/exe", "outside_wait_bench", static_cast<char*>(nullptr), environment);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double ms = Ms(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("no fresh copy");
    return ms;
  }

  static constexpr const char* kName = "FLOOR.BIN";

 private:
  std::size_t bytes_;
  std::vector<std::uint8_t> buffer_;
};

// The keys before the timed ones (each waited for, since the editor lets no keys
// pile up behind a command), the timed keys (their waits add up), the file the command replaces and the floor's size.
struct Command {
  std::vector<std::string> before;
  std::vector<std::string> timed;
  fixtures::Bytes (*file)();
  const char* replaced = "MESSAGES.PB";
};

struct Figures {
  std::vector<double> screen, file, floor, ratio;
  // Of a command of several timed keys, each key's wait on its own (key1_ms, ...).
  std::vector<std::vector<double>> keys;

  void Add(const Wait& wait, double floorMs, const std::vector<double>& keyWaits = {}) {
    screen.push_back(wait.screenMs);
    file.push_back(wait.fileMs);
    floor.push_back(floorMs);
    ratio.push_back(wait.screenMs / floorMs);
    if (keyWaits.size() < 2) return;
    keys.resize(keyWaits.size());
    for (std::size_t k = 0; k < keyWaits.size(); ++k) keys[k].push_back(keyWaits[k]);
  }
  void Report(benchmark::State& state) const {
    state.counters["screen_ms"] = Median(screen);
    state.counters["file_ms"] = Median(file);
    state.counters["floor_ms"] = Median(floor);
    state.counters["per_floor"] = Median(ratio);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      state.counters["key" + std::to_string(k + 1) + "_ms"] = Median(keys[k]);
    }
  }
};

// What the editor reads beside the area file (groups, addresses, settings).
void WriteBbs() {
  fixtures::WriteBbsDirectory(".", {.messageAreas = {{.name = "Area"}},
                                    .fileAreas = {{.name = "Files"}},
                                    .messageGroups = {"Group one"},
                                    .fileGroups = {"Group one"},
                                    .akas = {{2, 280, 1, 0}}});
}

// The area file as it was, and a newest backup that holds it, so the start writes
// none.
void PutBack(const fixtures::Bytes& areas) {
  for (const std::string& name : {std::string("MESSAGES.PB"), std::string("MESSAGES.ZRV")}) {
    platform::ReplacementFile file(name, platform::LinkRule::kReplaceTheLink);
    file.Append(areas);
    file.Commit();
  }
}

std::size_t FileSize(const std::string& name) {
  return static_cast<std::size_t>(platform::RecordFile::OpenForReading(name, 1).SizeInRecords());
}

void BM_Command(benchmark::State& state, const Command& command) {
  testing::ScratchDirectory directory;
  WriteBbs();
  const fixtures::Bytes areas = command.file();
  std::size_t floorBytes = areas.size();
  if (std::string(command.replaced) != "MESSAGES.PB") {
    // The report's size, from a first run.
    PutBack(areas);
    Zorma zorma;
    zorma.StartMs();
    for (const std::string& keys : command.before) zorma.Press(keys);
    for (const std::string& keys : command.timed) zorma.Press(keys);
    zorma.Quit();
    floorBytes = FileSize(command.replaced);
  }
  HeldFloor floor(floorBytes);
  Figures figures;
  for (auto _ : state) {
    PutBack(areas);
    Zorma zorma;
    zorma.StartMs();
    for (const std::string& keys : command.before) zorma.Press(keys);
    const double floorMs = floor.TakeMs();
    std::this_thread::sleep_for(kOperatorPause);
    Wait total;
    std::vector<double> keyWaits;
    for (const std::string& keys : command.timed) {
      const Wait wait = zorma.Time(keys, command.replaced);
      if (wait.fileMs > 0) total.fileMs = total.screenMs + wait.fileMs;
      total.screenMs += wait.screenMs;
      keyWaits.push_back(wait.screenMs);
    }
    zorma.Quit();
    state.SetIterationTime(total.screenMs / 1000);
    figures.Add(total, floorMs, keyWaits);
  }
  figures.Report(state);
}

// The start with a new backup generation to write, as after a session that changed
// an area in the middle of the list (so the comparison with the newest backup reads
// up to there), beside a fresh copy.
void BM_Start(benchmark::State& state) {
  testing::ScratchDirectory directory;
  WriteBbs();
  const fixtures::Bytes areas = bench::NumberedAreas();
  HeldFloor floor(areas.size());
  Figures figures;
  for (auto _ : state) {
    PutBack(areas);
    fixtures::Bytes changed = areas;
    changed[changed.size() / 2] ^= 1;
    platform::ReplacementFile backup("MESSAGES.ZRV", platform::LinkRule::kReplaceTheLink);
    backup.Append(changed);
    backup.Commit();
    const double floorMs = floor.TakeFreshMs();
    std::this_thread::sleep_for(kOperatorPause);
    Zorma zorma;
    const double startMs = zorma.StartMs();
    zorma.Quit();
    state.SetIterationTime(startMs / 1000);
    figures.Add({startMs, 0}, floorMs);
  }
  figures.Report(state);
}

// A letter that finds no area: the processor time it costs the editor.
void BM_AutosearchMiss(benchmark::State& state) {
  testing::ScratchDirectory directory;
  WriteBbs();
  const fixtures::Bytes areas = bench::NumberedAreas();
  std::vector<double> cpu;
  for (auto _ : state) {
    PutBack(areas);
    Zorma zorma;
    zorma.StartMs();
    std::this_thread::sleep_for(kOperatorPause);
    const double before = zorma.CpuMs();
    zorma.Press("Q");
    const double used = zorma.CpuMs() - before;
    zorma.Quit();
    state.SetIterationTime(used / 1000);
    cpu.push_back(used);
  }
  state.counters["cpu_ms"] = Median(cpu);
}

fixtures::Bytes NumberedAreas() { return bench::NumberedAreas(); }
fixtures::Bytes ShuffledAreas() { return bench::ShuffledAreas(engine::kMaxAreas); }
fixtures::Bytes AllButOne() {
  return fixtures::MessageAreas(fixtures::NumberedMessageAreas(engine::kMaxAreas - 1));
}

const Command kDelete{{seq::kDelete}, {seq::kEnter}, NumberedAreas};
const Command kInsert{{}, {seq::kInsert}, AllButOne};
const Command kMoveMarked{{seq::kMarkAll, seq::kMoveMarked}, {seq::kEnter}, NumberedAreas};
const Command kSortByName{{seq::kF5}, {seq::kEnter}, ShuffledAreas};
const Command kSortByReadLevel{{seq::kF5, seq::kDown, seq::kDown}, {seq::kEnter}, ShuffledAreas};
// A second sort in the same run: the first one has warmed what a sort uses.
const Command kSortByNameLater{{seq::kF5, seq::kDown, seq::kDown, seq::kEnter, seq::kF5},
                               {seq::kEnter},
                               ShuffledAreas};
const Command kUndoDelete{{seq::kDelete, seq::kEnter}, {seq::kUndo}, NumberedAreas};
const Command kUndoSort{{seq::kF5, seq::kEnter}, {seq::kUndo}, ShuffledAreas};
// The delete (key1_ms) and the first key after the write, a move down (key2_ms).
const Command kKeyAfterWrite{{seq::kDelete}, {seq::kEnter, seq::kDown}, NumberedAreas};
// Boards held twice leave named areas out: the sort up to the question (key1_ms,
// which holds the pause the editor makes after its beep), and the layout after the
// answer (key2_ms).
const Command kHudsonBase{{seq::kF5, seq::kUp}, {seq::kEnter, seq::kEnter}, ShuffledAreas};
// Every area marked, the read level of all of them set to 20, START.
const Command kGlobalEdit{
    {seq::kMarkAll, seq::kF2, seq::kDown, seq::kDown, seq::kDown, seq::kDown, seq::kEnter,
     seq::kBackspace, "2", "0", seq::kEnter},
    {seq::kEnter},
    NumberedAreas};
const Command kReport{{}, {seq::kF6}, NumberedAreas, "MESSAGES.LST"};
// A letter added to the name of the area in the form, saved at the question.
const Command kFormSave{{seq::kEnter, "x", seq::kEsc}, {seq::kEnter}, NumberedAreas};

#define OUTSIDE_WAIT(name, command) \
  BENCHMARK_CAPTURE(BM_Command, name, command) \
      ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond)

OUTSIDE_WAIT(delete_area, kDelete);
OUTSIDE_WAIT(insert_area, kInsert);
OUTSIDE_WAIT(move_marked_areas, kMoveMarked);
OUTSIDE_WAIT(sort_by_name, kSortByName);
OUTSIDE_WAIT(sort_by_name_later, kSortByNameLater);
OUTSIDE_WAIT(sort_by_read_level, kSortByReadLevel);
OUTSIDE_WAIT(undo_delete, kUndoDelete);
OUTSIDE_WAIT(undo_sort, kUndoSort);
OUTSIDE_WAIT(key_after_write, kKeyAfterWrite);
OUTSIDE_WAIT(hudson_base, kHudsonBase);
OUTSIDE_WAIT(global_edit_all_marked, kGlobalEdit);
OUTSIDE_WAIT(area_report, kReport);
OUTSIDE_WAIT(form_save, kFormSave);
BENCHMARK(BM_AutosearchMiss)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
