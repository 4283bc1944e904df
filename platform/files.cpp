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

bool NameTaken(std::string_view name) { return ExactEntryExists(ResolveFileName(name)); }

bool IsRegularFile(std::string_view name) {
  struct stat info;
  return lstat(ResolveFileName(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileExists(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  std::string found = ResolveFileName(name);
  struct stat info;
  return stat(found.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool RenameIfPresent(std::string_view from, std::string_view to) {
  const std::string source = ResolveFileName(from);
  const std::string target = ResolveFileName(to);
  if (rename(source.c_str(), target.c_str()) == 0) return true;
  const int error = errno;
  if (error == ENOENT) return false;
  RuntimeErrorStop(error, "rename " + source + " to " + target);
}

}  // namespace zorvan::platform
