#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/error_stop.h"
#include "platform/replacement_file.h"

namespace zorvan::platform {

namespace {

bool ExactEntryExists(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

// As many links one after the other as the system itself follows in a path.
constexpr int kMostLinksFollowed = 40;

// A link is followed only when the one who made it could write what it leads to
// anyway: it is our own, or its owner owns the file it points to (for a file not yet
// there, the directory it would be made in). Anyone else who may write the directory
// could otherwise point it at a file of ours and have us read or replace that.
[[noreturn]] void RefuseToFollow(const std::string& link, uid_t owner, const std::string& what,
                                 uid_t targetOwner) {
  throw ProgramExit{1, VisibleText("cannot follow link " + link + ": owned by UID " +
                                   std::to_string(owner) + ", points to " + what + " of UID " +
                                   std::to_string(targetOwner))};
}

void RefuseUnlessOwnerMayWriteTarget(const std::string& link, uid_t owner,
                                     const std::string& target) {
  if (owner == geteuid()) return;
  struct stat info;
  if (stat(target.c_str(), &info) == 0) {
    if (info.st_uid != owner) RefuseToFollow(link, owner, "a file", info.st_uid);
    return;
  }
  const std::string directory = DirectoryOf(target);
  if (stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return;
  if (info.st_uid != owner) RefuseToFollow(link, owner, "a directory", info.st_uid);
}

// The next step from path: nothing when it is no link (or nothing at all), else where
// the link leads, if it may be followed; a relative target counts from the link's
// directory. The link is looked at and read through one descriptor, so that one put
// in its place meanwhile is never the one read.
std::optional<std::string> NextStep(const std::string& path) {
  const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  const bool link = fstat(fd, &info) == 0 && S_ISLNK(info.st_mode);
  std::string target(PATH_MAX, '\0');
  const ssize_t length = link ? readlinkat(fd, "", target.data(), target.size()) : 0;
  const int error = errno;
  close(fd);
  if (!link) return std::nullopt;
  if (length < 0) RuntimeErrorStop(error, "follow link " + path);
  if (static_cast<std::size_t>(length) == target.size()) {
    RuntimeErrorStop(ENAMETOOLONG, "follow link " + path);
  }
  target.resize(static_cast<std::size_t>(length));
  std::string next = !target.empty() && target.front() == '/' ? target : DirectoryOf(path) + target;
  RefuseUnlessOwnerMayWriteTarget(path, info.st_uid, next);
  return next;
}

}  // namespace

DirectoryCalls& TheDirectoryCalls() {
  static DirectoryCalls calls{::readdir};
  return calls;
}

namespace {

using OpenDirectory = std::unique_ptr<DIR, int (*)(DIR*)>;

OpenDirectory OpenDirectoryNamed(const std::string& directory) {
  return {opendir(directory.empty() ? "." : directory.c_str()), closedir};
}

std::string NameOfDirectory(const std::string& directory) {
  return directory.empty() ? "current directory" : "directory " + directory;
}

// The one loop over a directory's entries: a failed read is an error, never its end.
std::string FindEntryIn(DIR* dir, const std::string& named,
                        const std::function<bool(std::string_view)>& found) {
  for (;;) {
    errno = 0;
    const dirent* entry = TheDirectoryCalls().read(dir);
    if (!entry) {
      if (errno != 0) RuntimeErrorStop(errno, "read " + named);
      return {};
    }
    if (found(entry->d_name)) return entry->d_name;
  }
}

}  // namespace

std::string FindDirectoryEntry(const std::string& directory,
                               const std::function<bool(std::string_view)>& found) {
  const OpenDirectory dir = OpenDirectoryNamed(directory);
  if (!dir) RuntimeErrorStop(errno, "open " + NameOfDirectory(directory));
  return FindEntryIn(dir.get(), NameOfDirectory(directory), found);
}

std::string ResolveFileName(std::string_view name) {
  std::string wanted(name);
  if (wanted.find('/') != std::string::npos || ExactEntryExists(wanted)) return wanted;
  const std::string found = FindDirectoryEntry("", [&wanted](std::string_view entry) {
    return entry.size() == wanted.size() && strncasecmp(entry.data(), wanted.data(), entry.size()) == 0;
  });
  return found.empty() ? wanted : found;
}

std::string FollowedPath(std::string path) {
  for (int hops = 0;; ++hops) {
    std::optional<std::string> next = NextStep(path);
    if (!next) return path;
    if (hops == kMostLinksFollowed) RuntimeErrorStop(ELOOP, "follow link " + path);
    path = std::move(*next);
  }
}

std::string RealFileName(std::string_view name) { return FollowedPath(ResolveFileName(name)); }

bool NameTaken(std::string_view name) { return ExactEntryExists(ResolveFileName(name)); }

bool IsRegularFile(std::string_view name) {
  struct stat info;
  return lstat(ResolveFileName(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

FoundPath KindOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return FoundPath::kNothing;
  return S_ISDIR(info.st_mode) ? FoundPath::kDirectory : FoundPath::kFile;
}

// The entry of a directory ("" or ending in "/") named `part` in any case, or nothing;
// a directory that cannot be opened holds nothing to find.
std::optional<std::string> EntryIgnoringCase(const std::string& directory, const std::string& part) {
  const OpenDirectory dir = OpenDirectoryNamed(directory);
  if (!dir) return std::nullopt;
  const std::string entry = FindEntryIn(dir.get(), NameOfDirectory(directory), [&part](std::string_view name) {
    return name.size() == part.size() && strncasecmp(name.data(), part.data(), name.size()) == 0;
  });
  if (entry.empty()) return std::nullopt;
  return entry;
}

}  // namespace

// The path as given is looked at first; only a path not found so is walked part by
// part, a directory read where a part is not found as given.
FoundPath FindIgnoringCase(const std::string& path) {
  if (const FoundPath found = KindOf(path); found != FoundPath::kNothing || path.empty()) return found;
  std::string reached = path.front() == '/' ? "/" : "";
  for (std::size_t from = reached.size(); from <= path.size();) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string part = path.substr(from, slash - from);
    from = slash + 1;
    if (part.empty()) continue;
    if (KindOf(reached + part) != FoundPath::kNothing) {
      reached += part;
    } else if (const std::optional<std::string> entry = EntryIgnoringCase(reached, part)) {
      reached += *entry;
    } else {
      return FoundPath::kNothing;
    }
    reached += '/';
  }
  reached.pop_back();
  return KindOf(reached);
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
  if (TheReplacementCalls().rename(source.c_str(), target.c_str()) == 0) return true;
  const int error = errno;
  if (error == ENOENT) return false;
  RuntimeErrorStop(error, "rename " + source + " to " + target);
}

}  // namespace zorvan::platform
