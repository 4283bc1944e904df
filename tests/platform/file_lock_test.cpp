#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/error_stop.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shared_directory.h"

namespace zorvan::platform {
namespace {

// A child process that takes a lock with `take` and keeps it until it is killed: its
// id once it holds it, -1 when it could not take it.
pid_t ChildHolding(const std::function<bool()>& take) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const char held = take() ? 'y' : 'n';
    [[maybe_unused]] ssize_t ignored = write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  char held = 0;
  const bool told = read(ready[0], &held, 1) == 1;
  close(ready[0]);
  close(ready[1]);
  if (told && held == 'y') return child;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

void Kill(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A child process takes the lock and waits; the lock names it while it lives, and
// is free again the moment it is killed, with nothing to clear by hand.
TEST(ExclusiveLock, NamesTheHolderAndIsFreeOnceTheHolderIsKilled) {
  testing::ScratchDirectory directory;
  // The child's lock lives until the child ends.
  const pid_t child = ChildHolding([] { return (new ExclusiveLock("MESSAGES.ZLK"))->Held(); });
  ASSERT_GT(child, 0);
  {
    ExclusiveLock second("MESSAGES.ZLK");
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.HolderId(), child);
  }
  Kill(child);
  ExclusiveLock after("MESSAGES.ZLK");
  EXPECT_TRUE(after.Held());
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

  const pid_t reader = ChildHolding([] {
    if (setgid(testing::kOtherGroup) != 0 || setuid(testing::kOtherUser) != 0) return false;
    const int fd = ::open("MESSAGES.ZLK", O_RDONLY);
    struct flock range{};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && fcntl(fd, F_OFD_SETLK, &range) == 0;
  });
  ASSERT_GT(reader, 0);
  {
    ExclusiveLock lock("MESSAGES.ZLK");
    EXPECT_TRUE(lock.Held());
    ExclusiveLock second("MESSAGES.ZLK");
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.HolderId(), getpid());
  }
  Kill(reader);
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
