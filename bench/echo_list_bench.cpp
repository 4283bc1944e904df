// What `zorvan add-echoes` takes in time and memory as a process, into a BBS of 10
// message areas, each run on the area file as it was: a .NA list of 5,000 tags
// (BM_AddEchoes/na), 5,000 tags sharing their first 8 characters, so that every
// {TAG8} name after the first is found by counting on (BM_AddEchoes/shared_tag8), the
// same 5,000 tags behind comment lines filling the largest list the command reads
// (BM_AddEchoes/largest_list), and a list of 250 MiB, which is refused once it passes
// that size (BM_AddEchoes/list_250MiB). peak_MB is the process's largest resident set;
// the list is read in pieces, so it should stay near that of the small list whatever
// the list's size (list_MB).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "model/area_import.h"
#include "msgedit/message_area_kind.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace {

using namespace zorvan;

constexpr int kTags = 5000;
constexpr std::size_t kMebibyte = 1024 * 1024;

struct Run {
  double milliseconds = 0;
  double peakMegabytes = 0;
  int exitCode = 0;
};

// One add-echoes of LIST by `program`, its wall time, its largest resident set and
// its exit code.
Run Started(const char* program) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    execl(program, program, "add-echoes", "LIST", "--path", "C:\\JAM\\{TAG8}",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
  const auto stop = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(stop - start).count(),
          static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// 5,000 lines "TAG description"; the tags share their first 8 characters or not.
std::string NaList(bool sharedTag8) {
  std::string list = "; echoes of a network\n";
  for (int k = 0; k < kTags; ++k) {
    const std::string number = std::to_string(k);
    list += (sharedTag8 ? "FSXNET_G" + number : "E" + number + "_CHAT") + " Echo " + number + "\n";
  }
  return list;
}

// The list with comment lines in front until it holds `bytes`.
std::string FilledTo(const std::string& list, std::size_t bytes) {
  const std::string comment = "; " + std::string(77, '-') + "\n";
  std::string filled;
  filled.reserve(bytes);
  while (filled.size() + comment.size() + list.size() <= bytes) filled += comment;
  return filled + list;
}

// The list is written and let go before the runs, as the forked process holds what
// the bench held until it becomes zorvan (bench_MB, the peak of /bin/true so forked).
void BM_AddEchoes(benchmark::State& state, std::string list) {
  testing::ScratchDirectory directory;
  const fixtures::Bytes areas = fixtures::MessageAreas(fixtures::NumberedMessageAreas(10));
  fixtures::WriteBytes("LIST", fixtures::Bytes(list.begin(), list.end()));
  const std::size_t listBytes = list.size();
  std::string().swap(list);
  malloc_trim(0);
  Run last;
  double peak = 0;
  for (auto _ : state) {
    fixtures::WriteBytes(msgedit::MessageAreaKind().areaFile, areas);
    last = Started(ZORVAN_BUILT_ZORVAN);
    state.SetIterationTime(last.milliseconds / 1000.0);
    peak = std::max(peak, last.peakMegabytes);
  }
  state.counters["peak_MB"] = peak;
  state.counters["bench_MB"] = Started("/bin/true").peakMegabytes;
  state.counters["list_MB"] = static_cast<double>(listBytes) / 1e6;
  state.counters["exit_code"] = last.exitCode;
}

void BM_NaList(benchmark::State& state) { BM_AddEchoes(state, NaList(false)); }
void BM_SharedTag8(benchmark::State& state) { BM_AddEchoes(state, NaList(true)); }
void BM_LargestList(benchmark::State& state) {
  BM_AddEchoes(state, FilledTo(NaList(false), engine::LargestListSize(msgedit::MessageAreaKind())));
}
void BM_List250MiB(benchmark::State& state) { BM_AddEchoes(state, FilledTo(NaList(false), 250 * kMebibyte)); }

BENCHMARK(BM_NaList)->Name("BM_AddEchoes/na")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SharedTag8)->Name("BM_AddEchoes/shared_tag8")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LargestList)->Name("BM_AddEchoes/largest_list")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_List250MiB)->Name("BM_AddEchoes/list_250MiB")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
