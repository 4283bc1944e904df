#include "shell/backup_commands.h"

#include <CLI/CLI.hpp>

#include "engine/area_diff.h"
#include "engine/area_file.h"
#include "engine/area_lock.h"
#include "engine/backup_restore.h"
#include "platform/command_input.h"
#include "platform/error_stop.h"
#include "shell/command_line.h"

namespace zorvan::shell {

namespace {

using platform::VisibleText;

void Say(std::ostream& stream, const std::string& text) { stream << VisibleText(text) << '\n'; }

// Each line of the text as visible text: area names and values come from outside.
void SayLines(std::ostream& stream, const std::string& text) {
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    Say(stream, text.substr(start, end - start));
  }
}

bool OutputFailed(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return false;
  Say(err, "cannot write to standard output");
  return true;
}

CLI::Option* AddGeneration(CLI::App& command, int& generation) {
  return command
      .add_option("-g,--generation", generation,
                  "the backup: 0 (default) for .ZRV, the newest, 1 to 9 for .ZR1 to .ZR9")
      ->check(CLI::Range(0, engine::kBackupGenerations - 1));
}

std::string AreasDiffering(const engine::AreaDiff& diff) {
  const std::size_t count = diff.areas.size();
  std::string text = std::to_string(count) + (count == 1 ? " area differs" : " areas differ");
  if (diff.tailDiffers) text += ", and the bytes behind the last area";
  return text;
}

}  // namespace

void SetUpRestore(CLI::App& app, RestoreCommand& restore) {
  restore.command = app.add_subcommand(
      "restore",
      "put a backup in place of the area file; the file as it was becomes the newest backup");
  AddKind(*restore.command, restore.kind);
  AddGeneration(*restore.command, restore.generation);
  restore.command->add_flag("--dry-run", restore.dryRun,
                            "list the areas that would change and write nothing");
}

int RunRestore(const RestoreCommand& restore, const EnterBbsDirectory& enter, std::ostream& out,
               std::ostream& err) {
  if (!enter()) return kRefused;
  const engine::AreaKind& kind = KindNamed(restore.kind);
  const std::string backup = engine::BackupFileName(kind, restore.generation);
  const auto lock = restore.dryRun ? nullptr : engine::LockAreaFile(kind);
  const engine::RestoreOutcome outcome =
      engine::RestoreBackupGeneration(kind, restore.generation, restore.dryRun);
  if (outcome.alreadyHeld) {
    Say(err, kind.areaFile + " already holds " + backup + "; nothing written");
  } else if (restore.dryRun) {
    SayLines(out, engine::DiffText(outcome.changes));
    if (OutputFailed(out, err)) return kRefused;
    Say(err, backup + " would replace " + kind.areaFile + ": " + AreasDiffering(outcome.changes) +
                 "; nothing written (dry run)");
  } else {
    const std::string kept = outcome.areaFileThere
                                 ? "; the areas as they were are " + engine::BackupFileName(kind, 0)
                                 : "";
    Say(err, kind.areaFile + " restored from " + backup + ": " + AreasDiffering(outcome.changes) +
                 kept);
  }
  return kDone;
}

void SetUpDiff(CLI::App& app, DiffCommand& diff) {
  diff.command = app.add_subcommand(
      "diff", "list the areas added, removed, moved and changed since a backup (or a file)");
  AddKind(*diff.command, diff.kind);
  CLI::Option* generation = AddGeneration(*diff.command, diff.generation);
  diff.command
      ->add_option("file", diff.file,
                   "an area file to compare instead of a backup (from where zorvan is started, "
                   "not DIR); - for standard input")
      ->excludes(generation);
  diff.command->add_option("--format", diff.format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  diff.command->footer(
      "Exit status, as diff(1): 0 nothing differs, 1 something does, 2 wrong usage or trouble.");
}

// Trouble (a file that cannot be read) is exit code 2, so that 1 always means a
// difference.
int RunDiff(const DiffCommand& diff, const EnterBbsDirectory& enter, std::ostream& out,
            std::ostream& err) {
  try {
    const bool fromFile = !diff.file.empty();
    const std::string given = fromFile ? platform::ReadInputFile(diff.file) : "";
    if (!enter()) return kTrouble;
    const engine::AreaKind& kind = KindNamed(diff.kind);
    const engine::AreaBytes earlier = fromFile
                                          ? engine::AreaBytes(given.begin(), given.end())
                                          : engine::ReadBackupGeneration(kind, diff.generation);
    const engine::AreaDiff found =
        engine::DiffAreaContents(kind, earlier, engine::ReadAreaFileBytes(kind));
    if (diff.format == "json") {
      out << engine::DiffJson(found);
    } else {
      SayLines(out, engine::DiffText(found));
    }
    if (OutputFailed(out, err)) return kTrouble;
    return found.Empty() ? kDone : kDifferent;
  } catch (const platform::ProgramExit& stop) {
    SayLines(err, stop.message + '\n');
    return kTrouble;
  }
}

}  // namespace zorvan::shell
