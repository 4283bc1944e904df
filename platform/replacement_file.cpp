#include "platform/replacement_file.h"

#include <fcntl.h>
#include <signal.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/error_stop.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/terminal_signals.h"

namespace zorvan::platform {

namespace {

constexpr std::string_view kScratchPrefix = "ZORKAL.";
constexpr std::string_view kScratchSuffix = ".TMP";

int FlushToDisk(int fd) { return ::fsync(fd); }
int RenameEntry(const char* from, const char* to) { return ::rename(from, to); }
ssize_t WriteAt(int fd, const void* bytes, std::size_t count, off_t at) {
  return ::pwrite(fd, bytes, count, at);
}
int RemoveEntry(const char* name) { return ::unlink(name); }

ssize_t CopyRange(int to, off_t toAt, int from, off_t fromAt, std::size_t length) {
  loff_t fromOffset = fromAt;
  loff_t toOffset = toAt;
  return ::copy_file_range(from, &fromOffset, to, &toOffset, length, 0);
}
int LinkEntry(const char* from, const char* to) {
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int CloneRange(int to, off_t toAt, int from, off_t fromAt, off_t length) {
  file_clone_range clone{from, static_cast<__u64>(fromAt), static_cast<__u64>(length),
                         static_cast<__u64>(toAt)};
  return ioctl(to, FICLONERANGE, &clone);
}

// The error number is taken before the place's text is built, which may change it.
[[noreturn]] void StopWithLastError(std::string_view action, const std::string& name,
                                    const std::string& renamedTo = {}) {
  const int error = errno;
  std::string place = std::string(action) + " " + name;
  if (!renamedTo.empty()) place += " to " + renamedTo;
  RuntimeErrorStop(error, place);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a scratch file name ("ZORKAL.<pid>-<n>.TMP"), 0 for any other name.
pid_t ScratchOwner(std::string_view name) {
  // "ZORKAL.TMP" both begins and ends so; only a longer name can hold a number.
  if (name.size() <= kScratchPrefix.size() + kScratchSuffix.size() ||
      !name.starts_with(kScratchPrefix) || !name.ends_with(kScratchSuffix)) {
    return 0;
  }
  name.remove_prefix(kScratchPrefix.size());
  name.remove_suffix(kScratchSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !AllDigits(name.substr(0, dash)) ||
      !AllDigits(name.substr(dash + 1))) {
    return 0;
  }
  pid_t owner = 0;
  std::from_chars(name.data(), name.data() + dash, owner);
  return owner;
}

// The scratch files being written, where a signal handler finds them. A name stays
// in place while its object lives; its slot is cleared once the name is gone.
constexpr int kScratchSlots = 4;
std::atomic<const char*> scratchBeingWritten[kScratchSlots];
static_assert(std::atomic<const char*>::is_always_lock_free);

// -1 when more are written at once than there are slots: such a file is left, for the
// next program that writes in its directory to remove.
int NoteScratchFile(const char* name) {
  for (int slot = 0; slot < kScratchSlots; ++slot) {
    const char* none = nullptr;
    if (scratchBeingWritten[slot].compare_exchange_strong(none, name)) return slot;
  }
  return -1;
}

void ForgetScratchFile(int slot) {
  if (slot >= 0) scratchBeingWritten[slot] = nullptr;
}

void RemoveScratchFilesAndEnd(int signal) {
  for (const std::atomic<const char*>& slot : scratchBeingWritten) {
    if (const char* name = slot.load()) ::unlink(name);
  }
  EndAsTheDefaultWould(signal);
}

// The permission bits the umask leaves a new file.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A failure on the scratch file is said at a place that names the file it is to
// replace, the one the sysop knows: the scratch file's name means nothing to them.
template <class Step>
void SaidAt(const std::string& place, Step step) {
  try {
    step();
  } catch (const ProgramExit& stop) {
    if (stop.place.empty()) throw;
    RuntimeErrorStop(stop.code, place);
  }
}

bool ProcessLives(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// A scratch file is in use while the process named in it lives (it may just have
// made the file and not locked it yet) or while any process holds it locked. This
// process makes one at a time, so one of its own names that is not locked is left.
bool IsAbandoned(const std::string& path, pid_t owner) {
  if (owner != getpid() && ProcessLives(owner)) return false;
  const int fd = OpenToLock(path, O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // a link or a file we cannot open: no scratch file in use
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return !locked;
}

}  // namespace

// Best effort: what cannot be removed stays, and is then a name this process skips.
// A directory that cannot be read to its end is an error, not a sweep that ends early.
void RemoveAbandonedScratchFiles(const std::string& directory) {
  FindDirectoryEntry(directory, [&directory](std::string_view name) {
    const pid_t owner = ScratchOwner(name);
    const std::string path = directory + std::string(name);
    if (owner > 0 && IsAbandoned(path, owner)) TheReplacementCalls().unlink(path.c_str());
    return false;
  });
}

// The new file keeps what the sysop gave the old one: its permission bits, and when
// run as root its owner and group; a link in place of our own file gives nothing.
bool TakeOverAttributes(int fd, const std::string& source, const std::string& name) {
  struct stat info;
  if (::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (geteuid() == 0) {
    if (fchown(fd, info.st_uid, info.st_gid) != 0) StopWithLastError("chown", name);
  } else if (info.st_gid != getegid()) {
    // A group the sysop shares the directory with is kept where we belong to it.
    [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), info.st_gid);
  }
  if (fchmod(fd, info.st_mode & 0777) != 0) StopWithLastError("chmod", name);
  return true;
}

namespace {

void FlushDirectory(const std::string& directory) {
  const std::string path = directory.empty() ? "." : directory;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) StopWithLastError("flush", path);
  const int result = TheReplacementCalls().flush(fd);
  const int error = errno;
  ::close(fd);
  // A file system that cannot flush a directory says EINVAL; the rename is then as
  // lasting as that file system makes it.
  if (result != 0 && error != EINVAL) RuntimeErrorStop(error, "flush " + path);
}

// The scratch name, once whole, becomes the target's, and a signal no longer has it
// to remove.
void RenameIntoPlace(const std::string& scratch, const std::string& target, int& signalSlot,
                     RetiredFiles* retired) {
  if (retired) retired->Hold(target);
  if (TheReplacementCalls().rename(scratch.c_str(), target.c_str()) != 0) {
    StopWithLastError("rename", scratch, target);
  }
  ForgetScratchFile(std::exchange(signalSlot, -1));
}

}  // namespace

RetiredFiles::~RetiredFiles() { ReleaseAll(); }

void RetiredFiles::Hold(const std::string& name) {
  // Looked at before it is opened: opening a device can itself do something.
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return;
  }
  descriptors_.push_back(fd);
}

// Read-only descriptors: their close reports nothing about any data.
void RetiredFiles::ReleaseAll() {
  for (int fd : descriptors_) ::close(fd);
  descriptors_.clear();
}

ReplacementCalls& TheReplacementCalls() {
  static ReplacementCalls calls{FlushToDisk, RenameEntry, WriteAt,  RemoveEntry,
                                CloneRange,  CopyRange,   LinkEntry};
  return calls;
}

std::string ScratchFileName(const std::string& directory, int attempt) {
  return directory + std::string(kScratchPrefix) + std::to_string(getpid()) + "-" +
         std::to_string(attempt) + std::string(kScratchSuffix);
}

ReplacementFile::ReplacementFile(std::string_view target, LinkRule rule,
                                 std::string_view attributesFrom)
    : target_(rule == LinkRule::kReplaceWhatItLeadsTo ? RealFileName(target)
                                                      : ResolveFileName(target)),
      attributesFrom_(attributesFrom.empty() ? target_ : std::string(attributesFrom)),
      directory_(DirectoryOf(target_)) {
  RemoveAbandonedScratchFiles(directory_);
  {
    // A signal that would remove the file waits until it can be found.
    const EndingSignalsBlocked blocked;
    // Names all taken by things that cannot be removed end the program: a planted
    // name is never written through, only given up.
    const std::string creating = "create a new file beside " + target_;
    for (int attempt = 0; attempt < kScratchFileAttempts && !file_; ++attempt) {
      scratch_ = ScratchFileName(directory_, attempt);
      SaidAt(creating, [&] { file_ = RecordFile::CreateNew(scratch_, 1); });
    }
    if (!file_) RuntimeErrorStop(EEXIST, creating);
    signalSlot_ = NoteScratchFile(scratch_.c_str());
  }
  // Held while the file is being written, so that no other process takes it for a
  // leftover; a file system without locks still has the process id in the name.
  flock(file_->descriptor(), LOCK_EX | LOCK_NB);
  try {
    attributesTaken_ = TakeOverAttributes(file_->descriptor(), attributesFrom_, target_);
  } catch (...) {
    RemoveScratchFile();
    throw;
  }
}

ReplacementFile::~ReplacementFile() {
  if (file_) RemoveScratchFile();
}

void ReplacementFile::RemoveScratchFile() {
  TheReplacementCalls().unlink(scratch_.c_str());
  ForgetScratchFile(std::exchange(signalSlot_, -1));
}

void ReplacementFile::Append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  SaidAt("write " + target_, [&] { file_->Write(written_, bytes, hash_); });
  written_ += static_cast<std::int64_t>(bytes.size());
}

void ReplacementFile::Append(std::string_view text) {
  Append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The attributes go with the content, so that a Commit after a Flush with nothing
// written between has nothing left to flush.
void ReplacementFile::Flush() {
  TakeOverAttributes(file_->descriptor(), attributesFrom_, target_);
  if (TheReplacementCalls().flush(file_->descriptor()) != 0) StopWithLastError("write", target_);
  flushed_ = written_;
}

bool MayShareBlocks(int fd) {
  constexpr long kXfs = 0x58465342;
  constexpr long kBtrfs = 0x9123683E;
  struct statfs info;
  return fstatfs(fd, &info) == 0 && (info.f_type == kXfs || info.f_type == kBtrfs);
}

// Blocks are shared only where both offsets fall on a block boundary of the same
// file system; a failed clone (no sharing there, another file system) writes.
bool ReplacementFile::AppendShared(std::span<const std::uint8_t> bytes, int source,
                                   std::int64_t sourceAt) {
  struct stat info;
  // A table without the call (one that records every write) gets the bytes written.
  if (bytes.empty() || !TheReplacementCalls().shareBlocks || fstat(file_->descriptor(), &info) != 0) {
    Append(bytes);
    return false;
  }
  const auto block = static_cast<std::int64_t>(info.st_blksize);
  const auto size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t lead = (block - written_ % block) % block;
  struct stat sourceInfo;
  const bool toSourceEnd = fstat(source, &sourceInfo) == 0 && sourceAt + size == sourceInfo.st_size;
  const std::int64_t shared = toSourceEnd ? size - lead : (size - lead) / block * block;
  if (lead >= size || (sourceAt + lead) % block != 0 || shared <= 0) {
    Append(bytes);
    return false;
  }
  Append(bytes.first(static_cast<std::size_t>(lead)));
  if (TheReplacementCalls().shareBlocks(file_->descriptor(), written_, source, sourceAt + lead,
                                        toSourceEnd ? 0 : shared) != 0) {
    Append(bytes.subspan(static_cast<std::size_t>(lead)));
    return false;
  }
  hashHoldsAll_ = false;
  written_ += shared;
  Append(bytes.subspan(static_cast<std::size_t>(lead + shared)));
  return true;
}

// A copy the system cannot make between these files (another file system, an old
// kernel) is left to the reads and writes, from where it stopped.
void ReplacementFile::AppendCopyOf(const RecordFile& source, std::int64_t sourceAt,
                                   std::int64_t length) {
  const auto copy = TheReplacementCalls().copyBytes;
  while (copy && length > 0) {
    const ssize_t copied = copy(file_->descriptor(), written_, source.descriptor(), sourceAt,
                                static_cast<std::size_t>(length));
    if (copied <= 0) break;
    hashHoldsAll_ = false;
    written_ += copied;
    sourceAt += copied;
    length -= copied;
  }
  constexpr std::int64_t kPiece = std::int64_t{1} << 20;
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(length, kPiece)));
  for (; length > 0; length -= static_cast<std::int64_t>(piece.size())) {
    piece.resize(static_cast<std::size_t>(std::min(length, kPiece)));
    source.Read(sourceAt, piece);
    Append(piece);
    sourceAt += static_cast<std::int64_t>(piece.size());
  }
}

void ReplacementFile::AppendPieces(std::span<const std::span<const std::uint8_t>> pieces) {
  SaidAt("write " + target_, [&] { file_->WritePieces(written_, pieces, hash_); });
  for (const auto& piece : pieces) written_ += static_cast<std::int64_t>(piece.size());
}

void ReplacementFile::Commit(RetiredFiles* retired) {
  const int fd = file_->descriptor();
  if (!attributesTaken_ && fchmod(fd, NewFileMode()) != 0) StopWithLastError("chmod", target_);
  // Flushed before the rename: after a crash the new name must never stand for a
  // file whose blocks were not yet written.
  if (flushed_ != written_) Flush();
  RenameIntoPlace(scratch_, target_, signalSlot_, retired);
  std::optional<RecordFile> renamed = std::move(file_);
  file_.reset();
  renamed->Close();
  FlushDirectory(directory_);
}

namespace {

// The linked file is the one open at `expected`, unwritten since (a link changes only
// its change time), with no name but the source's and the scratch name. It is ours,
// or we are root: a file made anew would be ours, and given its owner only by root.
bool LinkedAsExpected(const std::string& scratch, int expected) {
  struct stat linked, opened;
  return ::lstat(scratch.c_str(), &linked) == 0 && fstat(expected, &opened) == 0 &&
         (opened.st_uid == geteuid() || geteuid() == 0) &&
         S_ISREG(linked.st_mode) && linked.st_dev == opened.st_dev &&
         linked.st_ino == opened.st_ino && linked.st_size == opened.st_size &&
         linked.st_mtim.tv_sec == opened.st_mtim.tv_sec &&
         linked.st_mtim.tv_nsec == opened.st_mtim.tv_nsec && linked.st_nlink == 2;
}

}  // namespace

// The content is flushed before the link is made: on a file whose data is on disk
// already that costs nothing, where a flush after the link would also have to commit
// the link's change of the file's metadata, which the directory's flush commits anyway.
std::unique_ptr<ReplacementLink> ReplacementLink::Make(std::string_view target,
                                                       const std::string& source, int expected) {
  const auto link = TheReplacementCalls().link;
  if (!link) return nullptr;
  if (TheReplacementCalls().flush(expected) != 0) StopWithLastError("write", std::string(target));
  const std::string resolved = ResolveFileName(target);
  const std::string directory = DirectoryOf(resolved);
  // A signal that would remove the name waits until it can be found.
  const EndingSignalsBlocked blocked;
  for (int attempt = 0; attempt < kScratchFileAttempts; ++attempt) {
    std::unique_ptr<ReplacementLink> made(
        new ReplacementLink(resolved, ScratchFileName(directory, attempt)));
    if (link(source.c_str(), made->scratch_.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    made->named_ = true;
    made->signalSlot_ = NoteScratchFile(made->scratch_.c_str());
    if (!LinkedAsExpected(made->scratch_, expected)) return nullptr;
    return made;
  }
  return nullptr;
}

ReplacementLink::ReplacementLink(std::string target, std::string scratch)
    : target_(std::move(target)), scratch_(std::move(scratch)) {}

ReplacementLink::~ReplacementLink() {
  if (!named_) return;
  TheReplacementCalls().unlink(scratch_.c_str());
  ForgetScratchFile(std::exchange(signalSlot_, -1));
}

void ReplacementLink::Commit(RetiredFiles* retired) {
  RenameIntoPlace(scratch_, target_, signalSlot_, retired);
  named_ = false;
  FlushDirectory(DirectoryOf(target_));
}

ScratchFilesGoOnSignals::ScratchFilesGoOnSignals() {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  for (int signal : kHandled) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    action.sa_handler = kHandled[i] == SIGXFSZ ? SIG_IGN : RemoveScratchFilesAndEnd;
    sigaction(kHandled[i], &action, &previous_[i]);
  }
}

ScratchFilesGoOnSignals::~ScratchFilesGoOnSignals() {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &previous_[i], nullptr);
}

}  // namespace zorvan::platform
