/*
 * Gives a test a temporary directory as its current directory, so plain file names passed to the
 * helpers here land in it. Some helpers read, write and look for files; others imitate or detect
 * what a program leaves behind, such as the scratch file of an ended process or a descriptor still
 * open on a removed file. A failure to create the directory or to read or write a file is thrown,
 * one during the cleanup is ignored.
 */
#include "tests/support/scratch_directory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zorvan::testing {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  // mkdtemp has put the real name over the X's in pattern, so the path can be taken only now.
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The current directory is changed back before its removal; the error_code overloads keep a
  // failed step from throwing out of the destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

bool PathExists(const std::string& name) { return std::filesystem::exists(name); }

bool AnyScratchFileLeft(const std::string& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ZORKAL.") && name.ends_with(".TMP")) return true;
  }
  return false;
}

pid_t DeadProcessId() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stdio buffers copied from the test; the wait then reaps the
  // child, so not even a zombie keeps the id.
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string LeftScratchFileName(const std::string& directory) {
  return directory + "ZORKAL." + std::to_string(DeadProcessId()) + "-0.TMP";
}

int HeldRemovedFiles(const std::string& name) {
  // Linux shows the link of an open file that lost its name as its resolved path with this ending,
  // hence the canonical directory.
  const std::string removed = (std::filesystem::canonical(std::filesystem::current_path()) / name).string() + " (deleted)";
  int held = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string() == removed) ++held;
  }
  return held;
}

}  // namespace zorvan::testing
