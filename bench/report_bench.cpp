// What F6 costs on 32,768 message areas and on 32,768 file areas, progress window
// included, next to the floor every report pays: one sequential read of the area
// file, then one write, flush and rename of a file as large as the report.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/area_file.h"
#include "model/report.h"
#include "screens/progress.h"
#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/memory_console.h"
#include "platform/replacement_file.h"
#include "tests/support/scratch_directory.h"
#include "toolkit/screen.h"
#include "tools/fixture_builder.h"

namespace {

using namespace zorvan;

constexpr int kAreas = 32768;

// Areas with every text and number a busy BBS fills in, so each block is as long
// as a real one.
fixtures::BbsContents BusyBbs() {
  fixtures::BbsContents bbs;
  for (int i = 1; i <= kAreas; ++i) {
    const std::string n = std::to_string(i);
    bbs.messageAreas.push_back(
        {.name = "Fido Echo Area " + n, .msgKind = 2, .msgBase = static_cast<std::uint8_t>(i % 4),
         .hudsonBase = static_cast<std::int16_t>(i % 200), .path = "C:\\PB\\MSG\\ECHO" + n,
         .readLevel = 10, .writeLevel = 20, .sysopLevel = 200, .readFlags = fixtures::Flags("AC6"),
         .origin = "Our BBS - somewhere in the world", .aka = static_cast<std::int16_t>(i % 5),
         .killRcvdDays = 30, .killDays = 60, .maxMsgs = 500, .sysop = "The Sysop",
         .echoTag = "FIDO_ECHO_" + n, .qwkName = "ECHO" + n, .groups = {1, 2}});
    bbs.fileAreas.push_back({.name = "File Area " + n,
                             .listingFile = "C:\\FILES\\AREA" + n + "\\FILES.BBS",
                             .fileLocation = "C:\\FILES\\AREA" + n + "\\",
                             .accessLevel = 10, .accessFlags = fixtures::Flags("B"),
                             .maxFiles = 20, .maxKBytes = 2048, .groups = {3}});
  }
  bbs.akas = {{2, 280, 1, 0}, {2, 280, 2, 0}, {1, 12345, 678, 0}, {3, 1, 2, 3}, {21, 4, 5, 6}};
  return bbs;
}

// The busy BBS in a scratch directory, on the in-memory console; made once.
class ReportBbs {
 public:
  ReportBbs() {
    toolkit::AttachConsole(console_);
    fixtures::WriteBbsDirectory(directory_.path(), BusyBbs());
  }

 private:
  testing::ScratchDirectory directory_;
  platform::MemoryConsole console_;
};

ReportBbs& TheBbs() {
  static ReportBbs bbs;
  return bbs;
}

const engine::AreaKind& KindOf(const benchmark::State& state) {
  return state.range(0) == 0 ? msgedit::MessageAreaKind() : fileedit::FileAreaKind();
}

void BM_ReportFloor(benchmark::State& state) {
  TheBbs();
  const engine::AreaKind& kind = KindOf(state);
  engine::WriteAreaReport(kind);
  const std::vector<std::uint8_t> report(std::filesystem::file_size(kind.reportFile), ' ');
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::ReadAllAreas(kind));
    platform::ReplacementFile file(kind.reportFile, platform::LinkRule::kReplaceTheLink);
    file.Append(report);
    file.Commit();
  }
  state.SetLabel(kind.reportFile + ", " + std::to_string(report.size()) + " bytes");
}

void BM_Report(benchmark::State& state) {
  TheBbs();
  const engine::AreaKind& kind = KindOf(state);
  platform::RetiredFiles retired;
  for (auto _ : state) {
    engine::WriteAreaReportShowingProgress(kind, retired);
    state.PauseTiming();
    retired.ReleaseAll();
    state.ResumeTiming();
  }
  state.SetLabel(kind.reportFile);
}

// 0: the message areas, 1: the file areas.
BENCHMARK(BM_ReportFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
