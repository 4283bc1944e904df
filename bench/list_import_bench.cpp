// What `zorvan import` takes in time and memory as a process, on 32,768 message areas
// (16 MB): an export imported unchanged, as CSV and as JSON, and a CSV header followed
// by 200 MB of empty lines, which is refused at its first row past 32,768 areas. The
// peak memory (peak_MB) is the process's largest resident set; the list is read in
// pieces, so it should stay near the area file's size (area_file_MB) whatever the
// list's size (list_MB). BM_JsonBesideCsv imports the two exports in turn, so that
// both meet the same load on a shared machine, and gives the median wall time of each
// and the ratio of the medians (json_per_csv).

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
#include <vector>

#include "bench/bench_bbs.h"
#include "bench/process_peak.h"
#include "model/area_export.h"
#include "tests/support/scratch_directory.h"
#include "tools/fixture_builder.h"

namespace {

using namespace zorvan;

double PeakOf(const char* program, const char* list) {
  return bench::PeakMbOf(program, {"import", "messages", list});
}

// A directory holding 32,768 message areas and the list; both let go from memory.
class ListBbs {
 public:
  explicit ListBbs(const std::string& list, const char* name = "LIST") {
    fixtures::WriteBytes(bench::Kind().areaFile, bench::NumberedAreas());
    Add(name, list);
  }
  void Add(const char* name, const std::string& list) {
    fixtures::WriteBytes(name, fixtures::Bytes(list.begin(), list.end()));
  }

 private:
  testing::ScratchDirectory directory_;
};

void Measure(benchmark::State& state, std::size_t listBytes) {
  malloc_trim(0);  // what the lists took goes back before the forks
  double peak = 0;
  for (auto _ : state) peak = std::max(peak, PeakOf(ZORVAN_BUILT_ZORVAN, "LIST"));
  state.counters["peak_MB"] = peak;
  state.counters["bench_MB"] = PeakOf("/bin/true", "LIST");
  state.counters["list_MB"] = static_cast<double>(listBytes) / 1e6;
  state.counters["area_file_MB"] = static_cast<double>(engine::kMaxAreas * bench::Kind().recordSize) / 1e6;
}

std::string Exported(bool json) {
  const engine::AreaBytes records = bench::NumberedAreas();
  return json ? engine::ExportJson(bench::Kind(), records) : engine::ExportCsv(bench::Kind(), records);
}

void BM_ImportUnchanged(benchmark::State& state, bool json) {
  std::string list = Exported(json);
  const std::size_t size = list.size();
  const ListBbs bbs(list);
  std::string().swap(list);
  Measure(state, size);
}

void BM_ImportOfEmptyLines(benchmark::State& state) {
  std::string list = "readLevel\n" + std::string(200'000'000, '\n');
  const std::size_t size = list.size();
  const ListBbs bbs(list);
  std::string().swap(list);
  Measure(state, size);
}

// The wall time of one import of `list`, in ms.
double MillisecondsOf(const char* list) {
  const auto start = std::chrono::steady_clock::now();
  PeakOf(ZORVAN_BUILT_ZORVAN, list);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_JsonBesideCsv(benchmark::State& state) {
  ListBbs bbs(Exported(false), "CSV");
  bbs.Add("JSON", Exported(true));
  malloc_trim(0);
  std::vector<double> csv, json;
  for (auto _ : state) {
    csv.push_back(MillisecondsOf("CSV"));
    json.push_back(MillisecondsOf("JSON"));
  }
  state.counters["csv_ms"] = Median(csv);
  state.counters["json_ms"] = Median(json);
  state.counters["json_per_csv"] = Median(json) / Median(csv);
}

BENCHMARK_CAPTURE(BM_ImportUnchanged, csv, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportUnchanged, json, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportOfEmptyLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JsonBesideCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}  // namespace
