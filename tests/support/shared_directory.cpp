/*
 * Runs a call under another user's identity in a forked child, and collects the names of files
 * closed after writing from an inotify queue.
 */
#include "tests/support/shared_directory.h"

#include <grp.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace zorvan::testing {

int RunAsOtherUser(const std::function<int()>& call, uid_t user, gid_t group) {
  const pid_t child = fork();
  if (child == 0) {
    // The groups are changed first, since after setuid the child has no privilege left to do so.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) _exit(126);
    _exit(call());
  }
  int status = 0;
  // Only the low 8 bits of the call's result survive as an exit code.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

WriteOpenWatch::WriteOpenWatch(const std::string& directory)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  inotify_add_watch(fd_, directory.c_str(), IN_CLOSE_WRITE);
}

WriteOpenWatch::~WriteOpenWatch() { close(fd_); }

std::set<std::string> WriteOpenWatch::ClosedAfterWriting() {
  std::set<std::string> names;
  alignas(inotify_event) char buffer[4096];
  // The descriptor does not block, so read fails once the queue is empty and the loop ends.
  for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) names.insert(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

}  // namespace zorvan::testing
