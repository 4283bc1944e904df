#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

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

// The lock file is opened for writing, made or found, and holds the holder's id.
TEST(ExclusiveLock, HoldsTheLockFileOpenForWritingAndNamesItsHolderInIt) {
  testing::ScratchDirectory directory;
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "made" : "found");
    ExclusiveLock lock("MESSAGES.ZLK");
    ASSERT_TRUE(lock.Held());
    const int fd = ::open("MESSAGES.ZLK", O_RDONLY);
    char text[32] = {};
    ASSERT_GT(::read(fd, text, sizeof text - 1), 0);
    ::close(fd);
    EXPECT_EQ(std::string(text), std::to_string(getpid()) + "\n");
  }
}

// Someone who may only read the lock file can neither take the lock nor keep an editor
// out: not with flock, not with a read lock of its own.
TEST(ExclusiveLock, AUserWhoMayOnlyReadTheLockFileCannotTakeItNorKeepItFromUs) {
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
  EXPECT_EQ(code, EACCES);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t reader = fork();
  if (reader == 0) {
    if (setgid(testing::kOtherGroup) != 0 || setuid(testing::kOtherUser) != 0) _exit(2);
    const int fd = ::open("MESSAGES.ZLK", O_RDONLY);
    struct flock range{};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                        fcntl(fd, F_OFD_SETLK, &range) == 0;
    const char answer = locked ? 'y' : 'n';
    [[maybe_unused]] ssize_t ignored = write(ready[1], &answer, 1);
    pause();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  {
    ExclusiveLock lock("MESSAGES.ZLK");
    EXPECT_TRUE(lock.Held());
    ExclusiveLock second("MESSAGES.ZLK");
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.HolderId(), getpid());
  }
  kill(reader, SIGKILL);
  waitpid(reader, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// A lock file removed or replaced under a holder: taken again when nobody else holds
// the new one, else lost, with the new holder named.
TEST(ExclusiveLock, StillHeldTakesARemovedOrReplacedLockFileAgainUnlessAnotherHoldsIt) {
  testing::ScratchDirectory directory;
  ExclusiveLock lock("MESSAGES.ZLK");
  ASSERT_TRUE(lock.Held());
  EXPECT_TRUE(lock.StillHeld());
  ASSERT_EQ(::unlink("MESSAGES.ZLK"), 0);
  EXPECT_TRUE(lock.StillHeld());
  {
    ExclusiveLock second("MESSAGES.ZLK");
    EXPECT_FALSE(second.Held()) << "the re-created lock file is locked";
  }
  ASSERT_EQ(::unlink("MESSAGES.ZLK"), 0);
  ExclusiveLock other("MESSAGES.ZLK");
  ASSERT_TRUE(other.Held());
  EXPECT_FALSE(lock.StillHeld());
  EXPECT_EQ(lock.HolderId(), getpid());
}

}  // namespace
}  // namespace zorvan::platform
