#pragma once

#include <dirent.h>

#include <functional>
#include <string>
#include <string_view>

namespace zorvan::platform {

// Goes through the names in a directory ("" for the current one, else ending in "/"),
// "." and ".." among them, until `found` says true for one: that name, else "". A
// directory that cannot be opened or read to its end ends the program with the
// run-time error stop and the system's code ("read current directory"): a name behind an
// entry that could not be read may be the one looked for.
std::string FindDirectoryEntry(const std::string& directory,
                               const std::function<bool(std::string_view)>& found);

// The readdir call FindDirectoryEntry makes, in a table so a test can make it fail.
// It returns the next entry, or null with errno set on a failure and left alone at
// the end.
struct DirectoryCalls {
  dirent* (*read)(DIR* directory);
};
DirectoryCalls& TheDirectoryCalls();

// The name under which a data file of the current directory is found: an exact
// match wins, else the first entry equal to the name ignoring ASCII case; a file
// that exists in no case keeps the name as given (the system's upper-case names).
// A directory that cannot be read ends the program, as FindDirectoryEntry says.
std::string ResolveFileName(std::string_view name);

// True for a regular file (symbolic links followed) of the current directory whose
// name matches ignoring case; never for a directory or a name beginning with ".".
bool FileExists(std::string_view name);

// What an absolute path names, each of its parts found as DOS finds names, ignoring
// ASCII case (an exact match wins), so that a path the BBS holds is looked for as the
// BBS under DOSBox or dosemu would find it.
enum class FoundPath { kNothing, kFile, kDirectory };
FoundPath FindIgnoringCase(const std::string& path);

// True for a regular file of that (resolved) name itself, not a symbolic link to one.
bool IsRegularFile(std::string_view name);

// True when anything at all has that (resolved) name, a symbolic link included.
bool NameTaken(std::string_view name);

// The file a data file name leads to: the resolved name, or for a symbolic link the
// path of the file it points to, so that a file put in its place replaces the file
// the link serves instead of the link. A link is followed only when it is our own or
// its owner owns what it points to (for a missing file, the directory it would be in):
// anyone else who may write the directory could point it at a file of ours and have
// us read or replace that. Any other link ends the program with exit code 1 and
// "cannot follow link NAME: owned by UID N, points to a file of UID M".
std::string RealFileName(std::string_view name);
// The same for a path taken as given (no case folding), as a command line names it.
std::string FollowedPath(std::string path);

// The directory part of a path, ending in "/"; "" for a name of the current directory.
std::string DirectoryOf(const std::string& path);

// Gives a file a new name, replacing what has that name (a link is replaced, never
// followed). A missing file is no error: false. Other failures end the program with
// the run-time error stop.
bool RenameIfPresent(std::string_view from, std::string_view to);

}  // namespace zorvan::platform
