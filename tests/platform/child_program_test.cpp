#include "platform/child_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/scratch_directory.h"

namespace zorvan::platform {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

void WriteScript(const std::string& name, const std::string& text, mode_t mode) {
  WriteFileBytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  chmod(name.c_str(), mode);
}

TEST(ChildProgram, PassesTheWordAsFirstArgumentAndWaitsForTheEnd) {
  ScratchDirectory dir;
  // The child's own exit code is none of the launcher's business.
  WriteScript("editor", "#!/bin/sh\nsleep 0.2\necho \"$1 $#\" > got\nexit 3\n", 0755);
  EXPECT_EQ(RunChildProgram(dir.path() + "/editor", "MSGAREAS"), 0);
  const std::vector<std::uint8_t> got = ReadFileBytes("got");
  EXPECT_EQ(std::string(got.begin(), got.end()), "MSGAREAS 1\n");
}

TEST(ChildProgram, AFailedStartGivesItsErrorNumber) {
  ScratchDirectory dir;
  WriteScript("not-executable", "#!/bin/sh\n", 0644);
  std::filesystem::create_directory("a-directory");
  EXPECT_EQ(RunChildProgram(dir.path() + "/missing", "X"), ENOENT);
  EXPECT_EQ(RunChildProgram(dir.path() + "/not-executable", "X"), EACCES);
  EXPECT_EQ(RunChildProgram(dir.path() + "/a-directory", "X"), EACCES);
}

TEST(ChildProgram, ProgramDirectoryHoldsTheRunningProgram) {
  EXPECT_TRUE(std::filesystem::exists(ProgramDirectory() + "/zorvan_tests"));
}

}  // namespace
}  // namespace zorvan::platform
