/*
 * Keeps one process-wide list of callbacks with a single shared time of last run, so that all fall
 * due together, a second after the previous round.
 */
#include "platform/idle_tasks.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace zorvan::platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInterval = std::chrono::seconds(1);

// The tasks of the one terminal a process has; the wait for its keys runs them.
struct IdleTasks {
  std::vector<std::pair<const IdleTask*, std::function<void()>>> work;
  Clock::time_point lastRun = Clock::now();
};

IdleTasks& Tasks() {
  static IdleTasks tasks;
  return tasks;
}

}  // namespace

IdleTask::IdleTask(std::function<void()> work) {
  // Without this, a first task registered after a long empty spell would be due at once.
  if (Tasks().work.empty()) Tasks().lastRun = Clock::now();
  Tasks().work.emplace_back(this, std::move(work));
}

IdleTask::~IdleTask() {
  std::erase_if(Tasks().work, [this](const auto& task) { return task.first == this; });
}

int MillisecondsUntilIdleTasks() {
  if (Tasks().work.empty()) return -1;
  const auto left = Tasks().lastRun + kInterval - Clock::now();
  // Overdue gives 0, since a negative result would read as no tasks; 0.4 ms left also truncates to
  // 0 and counts as due.
  return static_cast<int>(
      std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
}

void RunDueIdleTasks() {
  if (Tasks().work.empty() || MillisecondsUntilIdleTasks() > 0) return;
  Tasks().lastRun = Clock::now();
  // A task must not create or destroy an IdleTask here: that changes the vector being walked.
  for (const auto& task : Tasks().work) task.second();
}

}  // namespace zorvan::platform
