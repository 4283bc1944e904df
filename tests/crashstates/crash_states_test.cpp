// Every way the programs write, run once with its file calls recorded; then every
// state a crash between two of those calls could leave, with the data not yet
// flushed lost or kept and the renames not yet flushed lost or kept, is rebuilt in a
// directory of its own and checked: each file wholly old or wholly new, every backup
// generation whole and none lost that the run keeps, the lock free, and no scratch
// file left once the next program has started.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/area_file.h"
#include "model/area_lock.h"
#include "model/area_store.h"
#include "msgedit/message_area_kind.h"
#include "platform/key_stroke.h"
#include "platform/memory_console.h"
#include "platform/replacement_file.h"
#include "screens/browser.h"
#include "shell/command_line.h"
#include "tests/support/scratch_directory.h"
#include "tests/toolkit/toolkit_console.h"
#include "toolkit/program.h"
#include "tools/fixture_builder.h"

namespace zorvan::engine {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using Bytes = std::vector<std::uint8_t>;
// The regular files of a directory by name.
using Files = std::map<std::string, Bytes>;

const AreaKind& Messages() { return msgedit::MessageAreaKind(); }

std::string BaseName(const std::string& path) { return fs::path(path).filename().string(); }

Files FilesOfDirectory(const std::string& directory) {
  Files files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[entry.path().filename().string()] = testing::ReadFileBytes(entry.path().string());
    }
  }
  return files;
}

// One recorded call; files are numbered as the recorder met them.
struct FileCall {
  enum Kind { kCreate, kWrite, kFlushFile, kFlushDirectory, kRename, kLink, kUnlink } kind;
  int file = -1;
  off_t at = 0;
  Bytes bytes{};
  std::string from{};
  std::string to{};
};

// Records every call of the file-call table made in the current directory while it
// lives, after noting the files there as they were. Its table has no copy and no
// sharing of blocks, so that every byte a new file gets is a write it sees.
class FileCallRecorder {
 public:
  FileCallRecorder() : saved_(platform::TheReplacementCalls()) {
    for (const auto& [name, bytes] : FilesOfDirectory(".")) {
      struct stat info;
      lstat(name.c_str(), &info);
      byInode_[info.st_ino] = static_cast<int>(initial_.size());
      initialNames_[name] = static_cast<int>(initial_.size());
      initial_.push_back(bytes);
    }
    files_ = static_cast<int>(initial_.size());
    active_ = this;
    platform::TheReplacementCalls() = {Flush, Rename, Write, Unlink, nullptr, nullptr, Link};
  }
  ~FileCallRecorder() { Stop(); }

  void Stop() {
    if (active_ != this) return;
    platform::TheReplacementCalls() = saved_;
    active_ = nullptr;
  }

  const std::vector<FileCall>& calls() const { return calls_; }

  // The files a crash after the first count calls leaves: the data written but not
  // flushed is there or not, and so are the names changed since the directory was
  // last flushed.
  Files CrashState(std::size_t count, bool unflushedDataKept, bool unflushedNamesKept) const {
    struct Content {
      Bytes flushed, written;
    };
    std::vector<Content> contents;
    for (const Bytes& bytes : initial_) contents.push_back({bytes, bytes});
    contents.resize(static_cast<std::size_t>(files_));
    std::map<std::string, int> names = initialNames_;
    std::map<std::string, int> flushedNames = initialNames_;
    for (std::size_t i = 0; i < count; ++i) {
      const FileCall& call = calls_[i];
      switch (call.kind) {
        case FileCall::kCreate:
          names[call.to] = call.file;
          break;
        case FileCall::kWrite: {
          Bytes& written = contents[static_cast<std::size_t>(call.file)].written;
          const auto end = static_cast<std::size_t>(call.at) + call.bytes.size();
          if (written.size() < end) written.resize(end);
          std::copy(call.bytes.begin(), call.bytes.end(), written.begin() + call.at);
          break;
        }
        case FileCall::kFlushFile:
          contents[static_cast<std::size_t>(call.file)].flushed =
              contents[static_cast<std::size_t>(call.file)].written;
          break;
        case FileCall::kFlushDirectory:
          flushedNames = names;
          break;
        case FileCall::kRename:
          names[call.to] = names.at(call.from);
          names.erase(call.from);
          break;
        case FileCall::kLink:
          names[call.to] = names.at(call.from);
          break;
        case FileCall::kUnlink:
          names.erase(call.from);
          break;
      }
    }
    Files state;
    for (const auto& [name, file] : unflushedNamesKept ? names : flushedNames) {
      const Content& content = contents[static_cast<std::size_t>(file)];
      state[name] = unflushedDataKept ? content.written : content.flushed;
    }
    return state;
  }

 private:
  static int Flush(int fd) {
    const int result = active_->saved_.flush(fd);
    struct stat info;
    if (result == 0 && fstat(fd, &info) == 0) {
      active_->calls_.push_back(S_ISDIR(info.st_mode)
                                    ? FileCall{.kind = FileCall::kFlushDirectory}
                                    : FileCall{.kind = FileCall::kFlushFile, .file = active_->FileOf(fd)});
    }
    return result;
  }
  static int Rename(const char* from, const char* to) {
    active_->NoteFileNamed(from);
    const std::optional<ino_t> replaced = InodeNamed(to);
    const int result = active_->saved_.rename(from, to);
    if (result == 0) {
      active_->Forget(replaced);
      active_->calls_.push_back({.kind = FileCall::kRename, .from = BaseName(from), .to = BaseName(to)});
    }
    return result;
  }
  static int Link(const char* from, const char* to) {
    active_->NoteFileNamed(from);
    const int result = active_->saved_.link(from, to);
    if (result == 0) {
      active_->calls_.push_back(
          {.kind = FileCall::kLink, .from = BaseName(from), .to = BaseName(to)});
    }
    return result;
  }
  static ssize_t Write(int fd, const void* bytes, std::size_t count, off_t at) {
    const ssize_t done = active_->saved_.write(fd, bytes, count, at);
    if (done > 0) {
      const auto* first = static_cast<const std::uint8_t*>(bytes);
      active_->calls_.push_back({.kind = FileCall::kWrite,
                                 .file = active_->FileOf(fd),
                                 .at = at,
                                 .bytes = Bytes(first, first + done)});
    }
    return done;
  }
  static int Unlink(const char* name) {
    const std::optional<ino_t> removed = InodeNamed(name);
    const int result = active_->saved_.unlink(name);
    if (result == 0) {
      active_->Forget(removed);
      active_->calls_.push_back({.kind = FileCall::kUnlink, .from = BaseName(name)});
    }
    return result;
  }

  static std::optional<ino_t> InodeNamed(const char* path) {
    struct stat info;
    if (lstat(path, &info) != 0) return std::nullopt;
    return info.st_ino;
  }
  // A file no name holds any more: the system may give its inode number to the next
  // file made.
  void Forget(std::optional<ino_t> inode) {
    if (inode) byInode_.erase(*inode);
  }

  // A file first met in a call was made by this run: its making is a call too.
  int FileOf(int fd) {
    struct stat info;
    fstat(fd, &info);
    return FileMet(info.st_ino, fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string());
  }
  // A file renamed before anything was written to it, which a rename of nothing would
  // have to be.
  void NoteFileNamed(const char* path) {
    struct stat info;
    if (lstat(path, &info) == 0) FileMet(info.st_ino, path);
  }
  int FileMet(ino_t inode, const std::string& path) {
    if (const auto known = byInode_.find(inode); known != byInode_.end()) return known->second;
    const int file = files_++;
    byInode_[inode] = file;
    calls_.push_back({.kind = FileCall::kCreate, .file = file, .to = BaseName(path)});
    return file;
  }

  static inline FileCallRecorder* active_ = nullptr;
  platform::ReplacementCalls saved_;
  std::vector<Bytes> initial_;
  std::map<std::string, int> initialNames_;
  std::map<ino_t, int> byInode_;
  int files_ = 0;
  std::vector<FileCall> calls_;
};

bool IsBackup(const std::string& name) {
  for (int generation = 0; generation < kBackupGenerations; ++generation) {
    if (name == BackupFileName(Messages(), generation)) return true;
  }
  return false;
}

bool IsScratchFile(const std::string& name) {
  return name.starts_with("ZORKAL.") && name.ends_with(".TMP");
}

std::optional<Bytes> Lookup(const Files& files, const std::string& name) {
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

std::set<Bytes> BackupContents(const Files& files) {
  std::set<Bytes> contents;
  for (const auto& [name, bytes] : files) {
    if (IsBackup(name)) contents.insert(bytes);
  }
  return contents;
}

// What each name held at some moment of the run as it went, nothing lost: the whole
// old file, what each step of the run made of it, or nothing.
using Versions = std::map<std::string, std::set<std::optional<Bytes>>>;

Versions VersionsOfTheRun(const FileCallRecorder& recorder, const Files& before) {
  std::vector<Files> moments;
  for (std::size_t count = 0; count <= recorder.calls().size(); ++count) {
    moments.push_back(recorder.CrashState(count, true, true));
  }
  std::set<std::string> names;
  for (const Files& files : moments) {
    for (const auto& entry : files) names.insert(entry.first);
  }
  Versions versions;
  for (const std::string& name : names) {
    versions[name].insert(Lookup(before, name));
    for (const Files& files : moments) versions[name].insert(Lookup(files, name));
  }
  return versions;
}

// Each file is one the run had under its name; each backup holds a whole
// generation, and every generation the run keeps is still there.
void ExpectWholeFiles(const Files& state, const Versions& versions, const Files& before,
                      const Files& after) {
  std::set<Bytes> whole;
  for (const auto& [name, held] : versions) {
    if (IsScratchFile(name)) continue;
    const std::optional<Bytes> found = Lookup(state, name);
    if (IsBackup(name)) {
      for (const auto& version : held) {
        if (version) whole.insert(*version);
      }
      continue;
    }
    EXPECT_TRUE(held.contains(found)) << name << " is no whole file of the run";
  }
  const std::set<Bytes> found = BackupContents(state);
  for (const auto& [name, bytes] : state) {
    if (IsBackup(name)) {
      EXPECT_TRUE(whole.contains(bytes)) << name << " is no whole generation";
    }
  }
  const std::set<Bytes> made = BackupContents(after);
  for (const Bytes& kept : BackupContents(before)) {
    if (made.contains(kept)) {
      EXPECT_TRUE(found.contains(kept)) << "a generation the run keeps is lost";
    }
  }
}

// The state as a directory of its own, where the next program starts: it gets the
// lock, and clears what the crash left.
void ExpectTheNextStartWorks(const Files& state) {
  const std::string directory = "crash-state";
  fs::create_directory(directory);
  for (const auto& [name, bytes] : state) testing::WriteFileBytes(directory + "/" + name, bytes);
  fs::current_path(directory);
  {
    const auto lock = LockAreaFile(Messages());
    EXPECT_TRUE(lock->Held());
    EXPECT_FALSE(testing::AnyScratchFileLeft());
  }
  fs::current_path("..");
  fs::remove_all(directory);
}

int RunEditor(const std::vector<platform::KeyStroke>& keys) {
  platform::MemoryConsole console;
  for (platform::KeyStroke key : keys) console.PushKey(key);
  return toolkit::RunProgram(console, [] { return EditorMain(Messages(), {Messages().launchWord}); },
                             nullptr);
}

int RunZorvan(std::vector<std::string> args) {
  args.insert(args.begin(), "zorvan");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  return shell::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err).value_or(-1);
}

struct WritePath {
  const char* what;
  std::function<int()> run;
  int generations = 3;  // backups there before the run
};

// Names out of order, so a sort moves areas; the backups older than the file.
void PrepareBbs(int generations) {
  fixtures::BbsContents bbs;
  for (int i = 0; i < 12; ++i) {
    bbs.messageAreas.push_back({.name = "Area " + std::to_string(i * 7 % 12),
                                .path = "C:\\SQ\\" + std::to_string(i),
                                .filler = static_cast<std::uint8_t>(i)});
  }
  bbs.akas = {{2, 280, 1, 0}};
  fixtures::WriteBbsDirectory(".", bbs);
  for (int generation = 0; generation < generations; ++generation) {
    bbs.messageAreas.resize(bbs.messageAreas.size() - 1);
    fixtures::WriteBytes(BackupFileName(Messages(), generation), fixtures::MessageAreas(bbs.messageAreas));
  }
  const std::string list = "position,name\n1,Renamed\n";
  fixtures::WriteBytes("AREAS.CSV", fixtures::Bytes(list.begin(), list.end()));
  const std::string echoes = "NEW_ECHO A new echo\nOTHER_ECHO Another\n";
  fixtures::WriteBytes("ECHO.NA", fixtures::Bytes(echoes.begin(), echoes.end()));
}

TEST(CrashStates, EveryStateACrashCanLeaveHoldsWholeFilesAndTheNextStartWorks) {
  const std::vector<WritePath> paths = {
      {"the start's backup, every generation moving", [] { return RunEditor({keys::kEsc}); }},
      {"the start's backup, the oldest falling away", [] { return RunEditor({keys::kEsc}); },
       kBackupGenerations},
      {"sort", [] { return RunEditor({keys::kF5, keys::kEnter, keys::kEsc}); }},
      {"delete", [] { return RunEditor({keys::kDelete, keys::kEnter, keys::kEsc}); }},
      {"form save",
       [] { return RunEditor({keys::kEnter, testing::Key('!'), keys::kEsc, keys::kEnter, keys::kEsc}); }},
      {"move step", [] { return RunEditor({keys::kTab, keys::kDown, keys::kEnter, keys::kEsc}); }},
      {"undo", [] { return RunEditor({keys::kDelete, keys::kEnter, keys::kCtrlZ, keys::kEsc}); }},
      {"restore", [] { return RunZorvan({"restore", "messages", "--generation", "1"}); }},
      {"import", [] { return RunZorvan({"import", "messages", "AREAS.CSV"}); }},
      {"add-echoes", [] { return RunZorvan({"add-echoes", "ECHO.NA", "--path", "{TAG}"}); }},
      {"report", [] { return RunZorvan({"report", "messages"}); }},
  };
  int checked = 0;
  for (const WritePath& path : paths) {
    SCOPED_TRACE(path.what);
    testing::ScratchDirectory directory;
    PrepareBbs(path.generations);
    const Files before = FilesOfDirectory(".");
    FileCallRecorder recorder;
    ASSERT_EQ(path.run(), 0);
    recorder.Stop();
    Files after = FilesOfDirectory(".");
    after.erase(Messages().lockFile);
    ASSERT_NE(after, before) << "the run wrote nothing";
    // The record holds every change the run made.
    ASSERT_EQ(recorder.CrashState(recorder.calls().size(), true, true), after);

    std::set<Files> states;
    for (std::size_t count = 0; count <= recorder.calls().size(); ++count) {
      for (const bool dataKept : {false, true}) {
        for (const bool namesKept : {false, true}) {
          states.insert(recorder.CrashState(count, dataKept, namesKept));
        }
      }
    }
    const Versions versions = VersionsOfTheRun(recorder, before);
    for (const Files& state : states) {
      ExpectWholeFiles(state, versions, before, after);
      ExpectTheNextStartWorks(state);
      if (HasFailure()) return;
    }
    checked += static_cast<int>(states.size());
    std::printf("%s: %zu calls, %zu crash states\n", path.what, recorder.calls().size(), states.size());
  }
  RecordProperty("crash_states", checked);
  std::printf("%d crash states checked\n", checked);
}

}  // namespace
}  // namespace zorvan::engine
