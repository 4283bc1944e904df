#include "platform/write_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/scratch_directory.h"

namespace zorvan::platform {
namespace {

// What the editor does to the file it wrote (flush, chmod, rename, close) is no write;
// a write through another descriptor, a truncation is, however soon it follows.
TEST(WriteWatch, SeesWritesAndTruncationsButNotTheWritersOwnRenameAndClose) {
  testing::ScratchDirectory directory;
  for (const bool truncate : {false, true}) {
    SCOPED_TRACE(truncate ? "truncation" : "write");
    const int fd = ::open("NEW.TMP", O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "areas", 5), 5);
    const auto watch = WriteWatch::On(fd, "AREAS.PB");
    ASSERT_TRUE(watch);
    ASSERT_EQ(::fsync(fd), 0);
    ASSERT_EQ(::fchmod(fd, 0644), 0);
    ASSERT_EQ(std::rename("NEW.TMP", "AREAS.PB"), 0);
    ::close(fd);
    EXPECT_FALSE(watch->Written());
    EXPECT_EQ(watch->Identity().size, 5);

    const int other = ::open("AREAS.PB", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    if (truncate) {
      ASSERT_EQ(::ftruncate(other, 5), 0);
    } else {
      ASSERT_EQ(::pwrite(other, "AREAS", 5, 0), 5);
    }
    ::close(other);
    EXPECT_TRUE(watch->Written());
    EXPECT_TRUE(watch->Written());
    ::unlink("AREAS.PB");
  }
}

// Watches of one file share the system's watch: one that ends leaves the other
// watching, and a watch set after a write does not count it.
TEST(WriteWatch, WatchesOfOneFileEachCountFromTheirOwnStart) {
  testing::ScratchDirectory directory;
  const int fd = ::open("AREAS.PB", O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  auto first = WriteWatch::On(fd, "AREAS.PB");
  ASSERT_TRUE(first);
  ASSERT_EQ(::pwrite(fd, "a", 1, 0), 1);
  const auto second = WriteWatch::On(fd, "AREAS.PB");
  ASSERT_TRUE(second);
  EXPECT_TRUE(first->Written());
  EXPECT_FALSE(second->Written());
  first.reset();
  ASSERT_EQ(::pwrite(fd, "b", 1, 0), 1);
  EXPECT_TRUE(second->Written());
  ::close(fd);
}

}  // namespace
}  // namespace zorvan::platform
