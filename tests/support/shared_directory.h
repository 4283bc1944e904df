#pragma once

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>

// For tests of a BBS directory that other users, and other machines, share.

namespace zorvan::testing {

// A user and group no account of the machine has, for tests run as root.
inline constexpr uid_t kOtherUser = 4321;
inline constexpr gid_t kOtherGroup = 4322;

// Runs the call in a child process as that user, in that group alone, and gives
// what it returns as the child's exit code; -1 when the child ended otherwise.
int RunAsOtherUser(const std::function<int()>& call, uid_t user = kOtherUser,
                   gid_t group = kOtherGroup);

// Watches a directory (inotify) for files closed after being opened for writing.
class WriteOpenWatch {
 public:
  explicit WriteOpenWatch(const std::string& directory = ".");
  ~WriteOpenWatch();
  WriteOpenWatch(const WriteOpenWatch&) = delete;
  WriteOpenWatch& operator=(const WriteOpenWatch&) = delete;

  // The names of the files of the directory closed so since the last call.
  std::set<std::string> ClosedAfterWriting();

 private:
  int fd_;
};

}  // namespace zorvan::testing
