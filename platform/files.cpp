#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/error_stop.h"

namespace zorvan::platform {

namespace {

bool ExactEntryExists(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

}  // namespace

std::string ResolveFileName(std::string_view name) {
  std::string wanted(name);
  if (wanted.find('/') != std::string::npos || ExactEntryExists(wanted)) return wanted;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
  if (!dir) return wanted;
  while (dirent* entry = readdir(dir.get())) {
    if (strcasecmp(entry->d_name, wanted.c_str()) == 0) return entry->d_name;
  }
  return wanted;
}

std::string RealFileName(std::string_view name) {
  std::string found = ResolveFileName(name);
  struct stat info;
  if (lstat(found.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return found;
  std::unique_ptr<char, void (*)(void*)> real(realpath(found.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : found;
}

bool FileExists(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  std::string found = ResolveFileName(name);
  struct stat info;
  return stat(found.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void DeleteFile(std::string_view name) {
  std::string found = ResolveFileName(name);
  if (unlink(found.c_str()) != 0) RuntimeErrorStop(errno, "delete " + found);
}

void RenameFile(std::string_view from, std::string_view to) {
  std::string source = ResolveFileName(from);
  std::string target = ResolveFileName(to);
  if (rename(source.c_str(), target.c_str()) != 0) {
    RuntimeErrorStop(errno, "rename " + source + " to " + target);
  }
}

void ReplaceFile(std::string_view scratch, std::string_view target) {
  std::string source = ResolveFileName(scratch);
  std::string destination = ResolveFileName(target);
  struct stat info;
  if (stat(destination.c_str(), &info) == 0 &&
      chmod(source.c_str(), info.st_mode & 07777) != 0) {
    RuntimeErrorStop(errno, "chmod " + source);
  }
  if (rename(source.c_str(), destination.c_str()) != 0) {
    RuntimeErrorStop(errno, "rename " + source + " to " + destination);
  }
}

}  // namespace zorvan::platform
