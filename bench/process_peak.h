#pragma once

// The peak memory of a program run as a process. A process forked from a benchmark
// that holds large buffers starts with their pages counted, and the largest resident
// set the system reports survives the exec; so the runs are forked from a small
// process made before the benchmarks allocate anything, which stays small.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zorvan::bench {

class PeakSpawner {
 public:
  PeakSpawner() {
    int orders[2], answers[2];
    if (pipe(orders) != 0 || pipe(answers) != 0) throw std::runtime_error("pipe failed");
    if (fork() == 0) {
      ::close(orders[1]);
      ::close(answers[0]);
      Serve(orders[0], answers[1]);
    }
    ::close(orders[0]);
    ::close(answers[1]);
    orders_ = orders[1];
    answers_ = answers[0];
  }

  // The largest resident set of one run of the program with these arguments, in the
  // caller's current directory, in MB; its output goes nowhere.
  double PeakMb(const std::string& program, const std::vector<std::string>& args) {
    char directory[4096];
    if (!getcwd(directory, sizeof directory)) throw std::runtime_error("no current directory");
    std::string order = std::string(directory) + '\0' + program + '\0';
    for (const std::string& arg : args) order += arg + '\0';
    const auto size = static_cast<std::uint32_t>(order.size());
    if (::write(orders_, &size, sizeof size) != sizeof size ||
        ::write(orders_, order.data(), size) != static_cast<ssize_t>(size)) {
      throw std::runtime_error("no spawner");
    }
    double peak = 0;
    if (::read(answers_, &peak, sizeof peak) != sizeof peak) throw std::runtime_error("no spawner");
    return peak;
  }

 private:
  [[noreturn]] static void Serve(int orders, int answers) {
    std::uint32_t size = 0;
    while (::read(orders, &size, sizeof size) == sizeof size) {
      std::string order(size, '\0');
      if (::read(orders, order.data(), size) != static_cast<ssize_t>(size)) break;
      std::vector<char*> argv;
      for (std::size_t at = 0; at < order.size(); at = order.find('\0', at) + 1) {
        argv.push_back(order.data() + at);
      }
      argv.push_back(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        if (chdir(argv[0]) != 0) _exit(126);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execv(argv[1], argv.data() + 1);
        _exit(127);
      }
      int status = 0;
      rusage usage{};
      wait4(child, &status, 0, &usage);
      const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
      if (::write(answers, &peak, sizeof peak) != sizeof peak) break;
    }
    _exit(0);
  }

  int orders_ = -1;
  int answers_ = -1;
};

// Made when the benchmark program starts, before any benchmark runs.
inline PeakSpawner& Spawner() {
  static PeakSpawner spawner;
  return spawner;
}
[[maybe_unused]] inline const bool kSpawnerMade = (Spawner(), true);

// The largest resident set of one run of the program, in MB.
inline double PeakMbOf(const char* program, const std::vector<std::string>& args) {
  return Spawner().PeakMb(program, args);
}

}  // namespace zorvan::bench
