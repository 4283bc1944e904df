// From the Delete key to the question "DELETE area ?" shown, on the list of 32,768
// message areas: the key loop run in-process, every screen it presents rendered to
// terminal bytes as the terminal console does, the bell sent as the real one sends it.
// Beside it, the time to draw the question alone: rendering the screen with the
// question over the list that was shown. The wait should exceed the drawing by no
// more than a millisecond or two (key_to_question_ms against draw_ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_bbs.h"
#include "screens/browser.h"
#include "platform/key_stroke.h"
#include "platform/memory_console.h"
#include "platform/renderer.h"
#include "toolkit/screen.h"

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;
namespace keys = platform::keys;

constexpr std::string_view kQuestion = "DELETE area ?";

bool ShowsQuestion(const platform::ScreenImage& image) {
  std::string text;
  for (std::size_t at = 0; at < image.size(); at += 2) text.push_back(static_cast<char>(image[at]));
  return text.find(kQuestion) != std::string::npos;
}

// Renders what is presented, notes when the Delete key went in and when the question
// had been rendered, and keeps the screen before the question and the question's.
class QuestionConsole : public platform::MemoryConsole {
 public:
  void Present(const platform::ScreenImage& image, platform::CursorView cursor) override {
    bytes_ += renderer_.Render(image, cursor);
    if (!shownAt_ && ShowsQuestion(image)) {
      shownAt_ = Clock::now();
      before_ = LastPresented();
      question_ = image;
    }
    MemoryConsole::Present(image, cursor);
  }
  void Beep() override { bytes_ += '\a'; }

  platform::InputEvent ReadInput() override {
    const platform::InputEvent event = MemoryConsole::ReadInput();
    if (event == platform::InputEvent(keys::kDelete)) pressedAt_ = Clock::now();
    return event;
  }

  // Delete, Esc for NO, and Esc to leave the list.
  void Expect() {
    PushKeys({keys::kDelete, keys::kEsc, keys::kEsc});
    shownAt_.reset();
    bytes_.clear();
  }
  double WaitedMs() const {
    return std::chrono::duration<double, std::milli>(*shownAt_ - pressedAt_).count();
  }
  // The question rendered alone, over the screen shown before it.
  double DrawMs() const {
    platform::Renderer renderer;
    renderer.Render(before_, {});
    const auto start = Clock::now();
    benchmark::DoNotOptimize(renderer.Render(question_, {}));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

 private:
  platform::Renderer renderer_;
  std::string bytes_;
  Clock::time_point pressedAt_;
  std::optional<Clock::time_point> shownAt_;
  platform::ScreenImage before_;
  platform::ScreenImage question_;
};

double Median(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  return figures[figures.size() / 2];
}

void BM_DeleteQuestion(benchmark::State& state) {
  bench::Bbs bbs(bench::NumberedAreas());
  QuestionConsole console;
  toolkit::AttachConsole(console);
  std::vector<double> waits;
  std::vector<double> draws;
  for (auto _ : state) {
    engine::OpenBrowser(*bbs.editor);
    bbs.editor->cursorIndex = bbs.editor->lastIndex / 2;
    bbs.editor->cursorRow = 10;
    engine::DrawPageFrom(*bbs.editor, bbs.editor->PageTop());
    engine::ShowCursorLine(*bbs.editor);
    console.Expect();
    engine::RunBrowser(*bbs.editor);
    waits.push_back(console.WaitedMs());
    state.SetIterationTime(waits.back() / 1000);
  }
  state.counters["key_to_question_ms"] = Median(waits);
  for (int run = 0; run < 20; ++run) draws.push_back(console.DrawMs());
  state.counters["draw_ms"] = Median(draws);
}

BENCHMARK(BM_DeleteQuestion)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
