#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorvan::testing {

// A fresh temporary directory that becomes the current directory for the test's
// life; the old current directory comes back and the directory is removed after.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& name);
void WriteFileBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);
bool PathExists(const std::string& name);
// True when a scratch file of the programs ("ZORKAL.*.TMP") is left in the directory.
bool AnyScratchFileLeft(const std::string& directory = ".");
// The id of a process that has ended, and the name of a scratch file it could have
// left in a directory ("" or ending in "/"), as a killed program leaves one.
pid_t DeadProcessId();
std::string LeftScratchFileName(const std::string& directory = "");
// How many descriptors this process holds open on files of that name (in the current
// directory) that a rename or an unlink has taken out of the directory.
int HeldRemovedFiles(const std::string& name);

}  // namespace zorvan::testing
