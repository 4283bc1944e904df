#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_file.h"

namespace zorvan::platform {

// What a symbolic link in place of the file to be replaced stands for.
enum class LinkRule {
  // The area files: a link is the sysop's configuration, so the file it leads to is
  // replaced and the link stays.
  kReplaceWhatItLeadsTo,
  // The programs' own files (backup, settings, reports): the link itself is replaced
  // by the new file, and nothing is ever written through it.
  kReplaceTheLink,
};

// Files a rename has taken the name from, held open: the system frees the blocks of
// a file no name and no descriptor holds, and held so it does that when they are
// released (after the screen shows the result) rather than inside the rename the
// operator waits for. Released at the latest when the object goes.
class RetiredFiles {
 public:
  RetiredFiles() = default;
  ~RetiredFiles();
  RetiredFiles(const RetiredFiles&) = delete;
  RetiredFiles& operator=(const RetiredFiles&) = delete;

  // Holds the regular file of that name, when there is one (never through a link);
  // anything else is left alone, since only a file's blocks are worth holding.
  void Hold(const std::string& name);
  void ReleaseAll();
  std::size_t held() const { return descriptors_.size(); }

 private:
  std::vector<int> descriptors_;
};

// The one way the programs write a file, whole, in a directory other users and
// sessions may share:
// - the new content goes to a scratch file beside the target, created exclusively
//   and never through a link (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600), under a
//   name holding this process's id ("ZORKAL.<pid>-<n>.TMP") that no live process
//   uses; the scratch file is locked (flock) while this object lives, and a leftover
//   of a process that is gone is removed before the next one is made;
// - before its first byte it is given the target's permission bits (and, when run as
//   root, its owner and group), or those of the file named by attributesFrom, so it
//   is never readable by anyone who may not read the target; with no such file it
//   stays private until Commit gives it the mode the umask gives a new file;
// - Commit flushes it, renames it over the target and flushes the directory, so the
//   target is at every moment either the whole old file or the whole new one;
// - an object destroyed without Commit removes its scratch file, and so does a
//   signal that ScratchFilesGoOnSignals catches.
// Every failure ends the program with the run-time error stop, naming the target (the
// scratch file is no name the sysop knows): "write MESSAGES.PB" for the new content,
// "create a new file beside MESSAGES.PB", "rename ZORKAL.<pid>-<n>.TMP to MESSAGES.PB".
class ReplacementFile {
 public:
  ReplacementFile(std::string_view target, LinkRule rule, std::string_view attributesFrom = {});
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Adds bytes behind what was written so far.
  void Append(std::span<const std::uint8_t> bytes);
  void Append(std::string_view text);
  // Adds the pieces one behind the other, in gathered writes.
  void AppendPieces(std::span<const std::span<const std::uint8_t>> pieces);
  // Adds `bytes`, which the open file `source` holds from `sourceAt` on, by sharing
  // that file's blocks where the file system shares blocks between files (XFS with
  // reflink, btrfs): the whole blocks are cloned, what lies beside them is written,
  // and a file system that shares nothing gets all of them written. True when any
  // block was shared. A `bytes` that reaches the end of `source` is cloned to its end.
  // Shared blocks are not added to the hash (see hashHoldsAll).
  bool AppendShared(std::span<const std::uint8_t> bytes, int source, std::int64_t sourceAt);
  // Adds `length` bytes of the open file `source` from `sourceAt` on, copied inside the
  // system without passing through the program (a file system that shares blocks
  // shares them); a table without the copy gets them read and written a piece at a
  // time. Copied bytes are not added to the hash.
  void AppendCopyOf(const RecordFile& source, std::int64_t sourceAt, std::int64_t length);
  // From now on every byte appended is added to `hash` as it is written, so the
  // content's hash costs no pass of its own. The hash must outlive the appends.
  void HashWhatIsAppended(ContentHash& hash) { hash_ = &hash; }
  // False once shared blocks went past the hash: whoever needs it then takes it from
  // the bytes themselves.
  bool hashHoldsAll() const { return hashHoldsAll_; }
  // Puts what was written so far on disk, with the attributes Commit gives, for a
  // caller with more to do before Commit.
  void Flush();
  // With `retired`, the old file under the target's name is held there, so that
  // freeing it waits for the release.
  void Commit(RetiredFiles* retired = nullptr);

  // The name the content goes to until Commit, and the name it then has.
  const std::string& scratchName() const { return scratch_; }
  const std::string& targetName() const { return target_; }
  // The scratch file open for writing, until Commit.
  int descriptor() const { return file_->descriptor(); }

 private:
  void RemoveScratchFile();

  std::string target_;
  std::string attributesFrom_;
  std::string directory_;  // "" for the current directory, else ending in "/"
  std::string scratch_;
  std::optional<RecordFile> file_;
  std::int64_t written_ = 0;
  ContentHash* hash_ = nullptr;
  bool hashHoldsAll_ = true;
  bool attributesTaken_ = false;
  std::int64_t flushed_ = -1;  // what written_ was at the last Flush
  int signalSlot_ = -1;  // where a signal handler finds the scratch name, or -1
};

// A second name for a file that is whole on disk already, put in place of the target
// in one rename: a file kept as it is (the area file as read, becoming the newest
// backup) costs no copy of its bytes. The target is one of the programs' own files, so
// a link in its place is replaced, never written through. The scratch name is made
// as a ReplacementFile's is, and goes when the object goes without Commit.
class ReplacementLink {
 public:
  // Puts the content of the file open at `expected` on disk (whoever wrote it may
  // never have flushed it) and links the file that `source` leads to beside the
  // target. Nothing when the system gives no link there (a file system without them,
  // the rights, another device), or when the file linked is not the one open at
  // `expected` unwritten since, or has a name besides `source` that could write it
  // in place.
  static std::unique_ptr<ReplacementLink> Make(std::string_view target, const std::string& source,
                                               int expected);
  ~ReplacementLink();
  ReplacementLink(const ReplacementLink&) = delete;
  ReplacementLink& operator=(const ReplacementLink&) = delete;

  // Renames the link over the target and flushes the directory; with `retired`, the
  // old file under the target's name is held there.
  void Commit(RetiredFiles* retired = nullptr);

 private:
  ReplacementLink(std::string target, std::string scratch);

  std::string target_;
  std::string scratch_;
  int signalSlot_ = -1;
  bool named_ = false;  // the scratch name is ours, to remove unless committed
};

// Whether the file open at fd lies on a file system that can share blocks between
// files (XFS, btrfs), so that AppendShared may save writing them.
bool MayShareBlocks(int fd);

// For a program without a terminal (the command line), for the life of the object:
// SIGTERM, SIGHUP and SIGINT remove the scratch files being written and then end the
// program as their default does; SIGXFSZ is ignored, so that a write beyond a
// file-size limit fails and takes the run-time error stop, which removes the scratch
// file as it unwinds. Destruction puts the old handlers back.
class ScratchFilesGoOnSignals {
 public:
  ScratchFilesGoOnSignals();
  ~ScratchFilesGoOnSignals();
  ScratchFilesGoOnSignals(const ScratchFilesGoOnSignals&) = delete;
  ScratchFilesGoOnSignals& operator=(const ScratchFilesGoOnSignals&) = delete;

 private:
  static constexpr int kHandled[] = {SIGTERM, SIGHUP, SIGINT, SIGXFSZ};
  struct sigaction previous_[std::size(kHandled)] = {};
};

// Gives the file open at fd the permission bits of the regular file source (and, when
// run as root, its owner and group; else its group where we belong to it); a link or
// a missing source gives nothing: false. A failure ends the program, naming the file
// name.
bool TakeOverAttributes(int fd, const std::string& source, const std::string& name);

// Removes the scratch files of this pattern in the directory ("" or ending in "/")
// that no live process is writing: what a killed program left.
void RemoveAbandonedScratchFiles(const std::string& directory);

// The name of the n-th scratch file this process tries in a directory ("" or ending
// in "/"), of kScratchFileAttempts; the tests plant things there.
inline constexpr int kScratchFileAttempts = 8;
std::string ScratchFileName(const std::string& directory, int attempt);

// The system calls by which the programs change their files (the writes of a new
// file's content, the flushes, the renames that put it and the backups in place, the
// removal of a scratch file, the sharing of another file's blocks), in one table so
// that a test can watch them: their order, or every state a crash between them could
// leave. Each returns what the system call does, with errno set on a failure.
struct ReplacementCalls {
  int (*flush)(int fd);
  int (*rename)(const char* from, const char* to);
  ssize_t (*write)(int fd, const void* bytes, std::size_t count, off_t at);
  int (*unlink)(const char* name);
  // `length` bytes of `from` at fromAt shared at toAt of `to`, 0 for all to its end.
  // A table without it has every byte written instead, so that the writes hold all.
  int (*shareBlocks)(int to, off_t toAt, int from, off_t fromAt, off_t length) = nullptr;
  // Up to `length` bytes of `from` at fromAt copied to `to` at toAt inside the system;
  // what it copied, as a write says. A table without it has the bytes written.
  ssize_t (*copyBytes)(int to, off_t toAt, int from, off_t fromAt, std::size_t length) = nullptr;
  // A second name `to` for the file `from` leads to, a symbolic link followed. A table
  // without it has the file copied instead.
  int (*link)(const char* from, const char* to) = nullptr;
};
ReplacementCalls& TheReplacementCalls();

}  // namespace zorvan::platform
