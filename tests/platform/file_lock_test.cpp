#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_directory.h"

namespace zorvan::platform {
namespace {

// A child process takes the lock and waits; the lock names it while it lives, and
// is free again the moment it is killed, with nothing to clear by hand.
TEST(ExclusiveLock, NamesTheHolderAndIsFreeOnceTheHolderIsKilled) {
  testing::ScratchDirectory directory;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    ExclusiveLock lock("MESSAGES.ZLK");
    const char held = lock.Held() ? 'y' : 'n';
    [[maybe_unused]] ssize_t ignored = write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  {
    ExclusiveLock second("MESSAGES.ZLK");
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.HolderId(), child);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ExclusiveLock after("MESSAGES.ZLK");
  EXPECT_TRUE(after.Held());
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace zorvan::platform
