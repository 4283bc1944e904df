#pragma once

#include <functional>

namespace zorvan::platform {

// Work done about once a second while the program waits at the terminal, whether
// keys come or not: an editor keeps its lock file under its name this way, so that a
// removed one is back before a second editor can start. Registered while it lives.
class IdleTask {
 public:
  explicit IdleTask(std::function<void()> work);
  ~IdleTask();
  IdleTask(const IdleTask&) = delete;
  IdleTask& operator=(const IdleTask&) = delete;
};

// How long a wait for input may last before the tasks are due: -1 (without end) when
// there are none.
int MillisecondsUntilIdleTasks();
// Runs every task when a second has passed since they last ran.
void RunDueIdleTasks();

}  // namespace zorvan::platform
