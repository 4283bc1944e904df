/*
 * Puts a backup generation back in place of an area file, or compares one with it. Each set-up
 * function binds its command's options to a shared struct and passes that struct with a runner to
 * RunWhenGiven, so parsing fills what the runner later reads. Both runners enter the BBS directory
 * before they look for the area file, whose name is relative. Restore lets a ProgramExit travel on
 * to its caller, while diff catches it to keep trouble apart from a difference.
 */
#include "shell/backup_commands.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "model/area_diff.h"
#include "model/area_file.h"
#include "model/area_lock.h"
#include "model/area_store.h"
#include "model/backup_restore.h"
#include "platform/command_input.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "shell/command_line.h"

namespace zorvan::shell {

namespace {

struct RestoreOptions {
  std::string kind;
  int generation = 0;
  bool dryRun = false;
};

struct DiffOptions {
  std::string kind;
  int generation = 0;
  std::string file;  // instead of a generation; from where zorvan is started
  std::string format = "text";
};

// Each line of the text as visible text: area names and values come from outside.
void ShowLines(std::ostream& stream, const std::string& text) {
  std::size_t start = 0;
  // Only text ended by a newline is shown, so the last line needs one too: "a\nb\n" gives pieces
  // at 0 and 2, and the search from 4 ends the loop.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    stream << platform::VisibleText(text.substr(start, end - start)) << '\n';
  }
}

// A number outside the range fails in the parser, so the runners need no check of their own. The
// option is returned so that diff can exclude it against its file argument.
CLI::Option* AddGeneration(CLI::App& command, int& generation) {
  return command
      .add_option("-g,--generation", generation,
                  "the backup: 0 (default) for .ZRV, the newest, 1 to 9 for .ZR1 to .ZR9")
      ->check(CLI::Range(0, engine::kBackupGenerations - 1));
}

// The tail is told apart from the count: with no area changed but other bytes at the end, this
// reads "0 areas differ, and the bytes behind the last area".
std::string AreasDiffering(const engine::AreaDiff& diff) {
  const std::size_t count = diff.areas.size();
  std::string text = std::to_string(count) + (count == 1 ? " area differs" : " areas differ");
  if (diff.tailDiffers) text += ", and the bytes behind the last area";
  return text;
}

// Where the restored generation is once the others moved down, when it moved.
std::string NowLying(const engine::AreaKind& kind, const RestoreOptions& restore,
                     const engine::RestoreOutcome& outcome) {
  // Generations run from 0 up, so a negative restoredNow can't match here and reaches the next
  // test. Restoring 3 with restoredNow 4 names the file of generation 4.
  if (outcome.restoredNow == restore.generation) return "";
  if (outcome.restoredNow < 0) return " (no longer kept as a backup)";
  return " (now " + engine::BackupFileName(kind, outcome.restoredNow) + ")";
}

int RunRestore(const RestoreOptions& restore, const CommandContext& context) {
  if (!context.EnterBbsDirectory()) return kRefused;
  const engine::AreaKind& kind = KindNamed(restore.kind);
  const std::string backup = engine::BackupFileName(kind, restore.generation);
  // An area file deleted by mistake is made again from its backup; without either,
  // this is no BBS directory.
  if (!platform::IsRegularFile(backup)) context.RequireAreaFile(kind);
  // A dry run takes no lock and passes null on. Otherwise the lock is held until this function
  // returns, past the restore and its report.
  const auto lock = restore.dryRun ? nullptr : engine::LockAreaFile(kind);
  const engine::RestoreOutcome outcome =
      engine::RestoreBackupGeneration(kind, restore.generation, restore.dryRun, lock.get());
  if (outcome.alreadyHeld) {
    context.Note(kind.areaFile + " already holds " + backup + "; nothing written");
  } else if (restore.dryRun) {
    ShowLines(context.out, engine::DiffText(outcome.changes));
    // Checked before the summary, so a list that could not be written ends in a refusal and not in
    // a note of success.
    if (!context.OutputWritten()) return kRefused;
    context.Note(backup + " would replace " + kind.areaFile + ": " +
                 AreasDiffering(outcome.changes) + "; nothing written (dry run)");
  } else {
    // The old areas can be pointed to only if there was an area file; they then lie in generation
    // 0, the newest.
    const std::string kept = outcome.areaFileThere
                                 ? "; the areas as they were are " + engine::BackupFileName(kind, 0)
                                 : "";
    context.Note(kind.areaFile + " restored from " + backup + NowLying(kind, restore, outcome) +
                 ": " + AreasDiffering(outcome.changes) + kept);
  }
  return kDone;
}

// An area file named on the command line, read in pieces straight into the bytes
// compared; one larger than any area file is refused once it has shown that.
engine::AreaBytes ReadGivenAreas(const engine::AreaKind& kind, const std::string& path) {
  platform::InputPieces input(path, engine::LargestAreaFileSize(kind));
  engine::AreaBytes bytes;
  // An empty piece marks the end of the input. Each piece is copied before the next is asked for.
  for (std::string_view piece; !(piece = input.Next()).empty();) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  return bytes;
}

// Trouble (a file that cannot be read) is exit code 2, so that 1 always means a
// difference.
int RunDiff(const DiffOptions& diff, const CommandContext& context) {
  try {
    const bool fromFile = !diff.file.empty();
    const engine::AreaKind& kind = KindNamed(diff.kind);
    // Read before the BBS directory is entered, since a relative path counts from the starting
    // directory and would name another file afterwards.
    engine::AreaBytes given = fromFile ? ReadGivenAreas(kind, diff.file) : engine::AreaBytes();
    if (!context.EnterBbsDirectory()) return kTrouble;
    context.RequireAreaFile(kind);
    const engine::AreaBytes earlier =
        fromFile ? std::move(given) : engine::ReadBackupGeneration(kind, diff.generation);
    const engine::AreaDiff found =
        engine::DiffAreaContents(kind, earlier, engine::ReadAreaFileBytes(kind));
    if (diff.format == "json") {
      context.out << engine::DiffJson(found);
    } else {
      ShowLines(context.out, engine::DiffText(found));
    }
    // A failed write must win over the comparison, or a cut-off list would still return 0 or 1.
    if (!context.OutputWritten()) return kTrouble;
    return found.Empty() ? kDone : kDifferent;
  } catch (const platform::ProgramExit& stop) {
    // Left to Guarded, most stops would come back as 1, the same number as kDifferent.
    context.SayStopped(stop);
    return kTrouble;
  }
}

}  // namespace

void SetUpRestoreCommand(CLI::App& app, CommandRun& chosen) {
  // The parser keeps references to these fields and fills them after this function has returned,
  // so the struct can't be a local variable.
  auto options = std::make_shared<RestoreOptions>();
  CLI::App* command = app.add_subcommand(
      "restore",
      "put a backup in place of the area file; the file as it was becomes the newest backup");
  AddKindArgument(*command, options->kind);
  AddGeneration(*command, options->generation);
  command->add_flag("--dry-run", options->dryRun,
                    "list the areas that would change and write nothing");
  RunWhenGiven(*command, chosen, options, RunRestore);
}

void SetUpDiffCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<DiffOptions>();
  CLI::App* command = app.add_subcommand(
      "diff", "list the areas added, removed, moved and changed since a backup (or a file)");
  AddKindArgument(*command, options->kind);
  CLI::Option* generation = AddGeneration(*command, options->generation);
  // Giving both is a usage error; without the exclusion RunDiff would take the file and silently
  // ignore the generation.
  command
      ->add_option("file", options->file,
                   "an area file to compare instead of a backup (from where zorvan is started, "
                   "not DIR); - for standard input")
      ->excludes(generation);
  command->add_option("--format", options->format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  command->footer(
      "Exit status, as diff(1): 0 nothing differs, 1 something does, 2 wrong usage or trouble.");
  RunWhenGiven(*command, chosen, options, RunDiff);
}

}  // namespace zorvan::shell
