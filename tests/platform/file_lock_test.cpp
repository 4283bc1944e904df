#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <set>

#include "platform/error_stop.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shared_directory.h"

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

// A network file system grants an exclusive lock only on a file open for writing; the
// lock file is opened so, whether it is made or found, and is still never written.
TEST(ExclusiveLock, HoldsTheLockFileOpenForWriting) {
  testing::ScratchDirectory directory;
  testing::WriteOpenWatch watch;
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "made" : "found");
    { ExclusiveLock lock("MESSAGES.ZLK"); }
    EXPECT_EQ(watch.ClosedAfterWriting(), std::set<std::string>{"MESSAGES.ZLK"});
    struct stat info;
    ASSERT_EQ(stat("MESSAGES.ZLK", &info), 0);
    EXPECT_EQ(info.st_size, 0);
  }
}

// A lock file another user made and we may only read still locks on a local disk.
TEST(ExclusiveLock, ALockFileWeMayOnlyReadLocksAllTheSame) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  testing::ScratchDirectory directory;
  { ExclusiveLock made("MESSAGES.ZLK"); }
  chmod("MESSAGES.ZLK", 0644);
  chmod(".", 0755);
  const int code = testing::RunAsOtherUser([] {
    try {
      return ExclusiveLock("MESSAGES.ZLK").Held() ? 0 : 1;
    } catch (const ProgramExit& stop) {
      return stop.code;
    }
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace zorvan::platform
