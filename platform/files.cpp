#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

#include "platform/error_stop.h"

namespace zorvan::platform {

namespace {

bool ExactEntryExists(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

// As many links one after the other as the system itself follows in a path.
constexpr int kMostLinksFollowed = 40;

// The rule the kernel applies to links in sticky directories, here in every one: a
// link is followed when it is the directory owner's or our own.
bool MayFollow(const std::string& link, const struct stat& linkInfo) {
  if (linkInfo.st_uid == geteuid()) return true;
  const std::string directory = DirectoryOf(link);
  struct stat directoryInfo;
  return stat(directory.empty() ? "." : directory.c_str(), &directoryInfo) == 0 &&
         directoryInfo.st_uid == linkInfo.st_uid;
}

// The path a link leads to, one step: a relative target counts from the link's
// directory.
std::string LinkTarget(const std::string& link) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlink(link.c_str(), target.data(), target.size());
  if (length < 0 || static_cast<std::size_t>(length) == target.size()) {
    const int error = length < 0 ? errno : ENAMETOOLONG;
    RuntimeErrorStop(error, "follow link " + link);
  }
  target.resize(static_cast<std::size_t>(length));
  return !target.empty() && target.front() == '/' ? target : DirectoryOf(link) + target;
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
  std::string path = ResolveFileName(name);
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (hops == kMostLinksFollowed) RuntimeErrorStop(ELOOP, "follow link " + path);
    if (!MayFollow(path, info)) RuntimeErrorStop(EACCES, "follow link " + path);
    path = LinkTarget(path);
  }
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
