// What zorvan's export and import cost on 32,768 message areas, timed as a script
// waits for the command, next to one read of the area file and one rewrite of it
// (read, write a new file, flush it and rename it over the old one). A restore of the
// newest backup, which differs from the area file in one byte, is timed in process
// and its peak memory taken from a process of its own (peak_MB, beside bench_MB, what
// a run of /bin/true shows, and area_file_MB).

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/bench_bbs.h"
#include "bench/process_peak.h"
#include "model/area_export.h"
#include "shell/command_line.h"

namespace {

using zorvan::bench::NumberedAreas;

using namespace zorvan;
using bench::Bbs;
using bench::Kind;

constexpr int kAreas = 32768;

// Standard output sent nowhere, as when it goes to a file the page cache takes.
class Discard : public std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

int Zorvan(std::vector<std::string> args) {
  args.insert(args.begin(), "zorvan");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  Discard nowhere;
  std::ostream out(&nowhere), err(&nowhere);
  return *shell::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
}

void WriteList(const std::string& name, const std::string& text) {
  fixtures::WriteBytes(name, fixtures::Bytes(text.begin(), text.end()));
}

void BM_ReadFileOnce(benchmark::State& state) {
  Bbs bbs(NumberedAreas());
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadAllAreas(Kind()));
}

void BM_RewriteFileOnce(benchmark::State& state) {
  Bbs bbs(NumberedAreas());
  for (auto _ : state) bench::CopyFileOnce(Kind());
}

// Each restore takes the other of the two contents back, and the one it replaces
// becomes the newest backup.
void BM_Restore(benchmark::State& state) {
  Bbs bbs(NumberedAreas());
  fixtures::Bytes other = NumberedAreas();
  other[other.size() / 2] ^= 1;
  fixtures::WriteBytes(Kind().backupFile, other);
  fixtures::Bytes().swap(other);
  for (auto _ : state) Zorvan({"restore", "messages"});
  state.counters["peak_MB"] = bench::PeakMbOf(ZORVAN_BUILT_ZORVAN, {"restore", "messages"});
  state.counters["bench_MB"] = bench::PeakMbOf("/bin/true", {});
  state.counters["area_file_MB"] = static_cast<double>(kAreas * Kind().recordSize) / 1e6;
}

void BM_Export(benchmark::State& state, const char* format) {
  Bbs bbs(NumberedAreas());
  for (auto _ : state) Zorvan({"export", "messages", "--format", format});
}

// An export imported unchanged: every value read and compared, nothing written.
void BM_ImportUnchanged(benchmark::State& state, bool json) {
  Bbs bbs(NumberedAreas());
  const engine::AreaBytes records = engine::ReadAllAreas(Kind());
  WriteList("LIST", json ? engine::ExportJson(Kind(), records) : engine::ExportCsv(Kind(), records));
  for (auto _ : state) Zorvan({"import", "messages", "LIST"});
}

// A new read level for every area: checked, stored and the file rewritten.
void BM_ImportEveryArea(benchmark::State& state) {
  Bbs bbs(NumberedAreas());
  std::string list = "position,readLevel\n";
  for (int k = 1; k <= kAreas; ++k) list += std::to_string(k) + ",100\n";
  WriteList("LIST", list);
  for (auto _ : state) {
    state.PauseTiming();
    bbs.Restore();
    state.ResumeTiming();
    Zorvan({"import", "messages", "LIST"});
  }
}

BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, csv, "csv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, json, "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportUnchanged, csv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportUnchanged, json, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportEveryArea)->Unit(benchmark::kMillisecond);

}  // namespace
