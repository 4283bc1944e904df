/*
 * Checks one or both area files and reports the findings as text lines or one JSON array, with an
 * exit code for scripts. RunCheck reads the drive map, gathers a FileFindings for each wanted kind
 * and prints only after that, so trouble with the second file leaves no half list on the output.
 * The records travel with the findings because the printers look up area names in them by
 * position.
 */
#include "shell/check_command.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "model/area_checks.h"
#include "model/area_file.h"
#include "platform/cp437.h"
#include "platform/error_stop.h"
#include "shell/backup_commands.h"
#include "shell/command_line.h"

namespace zorvan::shell {

namespace {

struct CheckOptions {
  std::string kind;  // empty for both
  std::string format = "text";
  bool strict = false;
  std::vector<std::string> drives;
};

constexpr int kFindingsToLookAt = 1;

// The findings of one area file, with the records they name.
struct FileFindings {
  // Points at the kind given to CheckFile, which must outlive the findings.
  const engine::AreaKind* kind;
  engine::AreaBytes records;
  std::vector<engine::AreaFinding> findings;
};

FileFindings CheckFile(const engine::AreaKind& kind, const engine::DriveMap& drives) {
  FileFindings checked{&kind, engine::ReadAllAreas(kind), {}};
  // Filled in a second step, because the checks read the records already stored in the same
  // struct.
  checked.findings = engine::CheckAreas(kind, checked.records, engine::ReadCheckLookups(kind, drives));
  return checked;
}

std::string Utf8(std::string_view cp437) { return platform::Cp437TextToUtf8(cp437); }

// "MESSAGES.PB: area 12 'Fido chat': error: echo tag FIDO_CHAT is also area 40's"
void ListFindings(const std::vector<FileFindings>& files, std::ostream& out) {
  for (const FileFindings& file : files) {
    for (const engine::AreaFinding& finding : file.findings) {
      const engine::AreaKind& kind = *file.kind;
      // The whole line is put together in CP437 and converted once; VisibleText then works on the
      // UTF-8 result.
      out << platform::VisibleText(Utf8(kind.areaFile + ": " + std::string(engine::SeverityWord(finding.severity)) +
                                        ": " + engine::FindingLine(kind, file.records, finding)))
          << '\n';
    }
  }
}

void WriteFindingsJson(const std::vector<FileFindings>& files, std::ostream& out) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const FileFindings& file : files) {
    const engine::AreaKind& kind = *file.kind;
    for (const engine::AreaFinding& finding : file.findings) {
      // Each entry is a pair that begins with a string, so the library builds an object, and
      // ordered_json keeps the keys in this order.
      nlohmann::ordered_json item{
          {"file", kind.areaFile},
          {"area", engine::ShownNumber(kind, finding.position)},
          {"name", Utf8(engine::AreaName(kind, file.records, finding.position))},
          {"severity", engine::SeverityWord(finding.severity)},
          {"message", Utf8(finding.message)},
      };
      // The key is left out, not set to null, when a finding names no second area.
      if (finding.other) item["other"] = engine::ShownNumber(kind, *finding.other);
      list.push_back(std::move(item));
    }
  }
  // With no findings this prints an empty array, still valid JSON. dump throws on invalid UTF-8,
  // which is why names and messages are converted above.
  out << list.dump(2) << '\n';
}

// Errors always need a look; warnings only when the sysop asks for them to.
bool NeedsALook(const std::vector<FileFindings>& files, bool strict) {
  for (const FileFindings& file : files) {
    for (const engine::AreaFinding& finding : file.findings) {
      // Two warnings and no error give false, but true with strict; an empty list gives false
      // either way.
      if (strict || finding.severity == engine::Severity::kError) return true;
    }
  }
  return false;
}

std::size_t FindingCount(const std::vector<FileFindings>& files) {
  std::size_t count = 0;
  for (const FileFindings& file : files) count += file.findings.size();
  return count;
}

// Trouble (a file that cannot be read) is exit code 2, so that 1 always means
// findings.
int RunCheck(const CheckOptions& options, const CommandContext& context) {
  try {
    if (!context.EnterBbsDirectory()) return kTrouble;
    const engine::DriveMapReading drives = engine::ReadDriveMap(options.drives);
    // A bad drive option ends the run before any area file is read.
    if (drives.error) {
      context.Say(*drives.error);
      return kTrouble;
    }
    std::vector<FileFindings> files;
    for (const char* kind : {"messages", "files"}) {
      if (options.kind.empty() || options.kind == kind) {
        // Throws when the file is missing, so a run over both kinds needs both files.
        context.RequireAreaFile(KindNamed(kind));
        files.push_back(CheckFile(KindNamed(kind), drives.map));
      }
    }
    if (options.format == "json") {
      WriteFindingsJson(files, context.out);
    } else {
      ListFindings(files, context.out);
    }
    if (!context.OutputWritten()) return kTrouble;
    const std::size_t found = FindingCount(files);
    context.Note(found == 0 ? "nothing found" : std::to_string(found) + (found == 1 ? " finding" : " findings"));
    // The note counts warnings too, so it can say "2 findings" while the exit code is 0.
    return NeedsALook(files, options.strict) ? kFindingsToLookAt : kDone;
  } catch (const platform::ProgramExit& stop) {
    // Caught here because Guarded would turn most stops into 1, which stands for findings.
    context.SayStopped(stop);
    return kTrouble;
  }
}

}  // namespace

void SetUpCheckCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = app.add_subcommand(
      "check", "list the mistakes in the areas that the BBS trips on, an area a line");
  // AddKindArgument is not used, as it makes the kind required; here an absent one stays empty and
  // selects both.
  command->add_option("kind", options->kind, "messages or files (default: both)")
      ->check(CLI::IsMember({"messages", "files"}));
  command->add_option("--format", options->format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  command->add_flag("--strict", options->strict, "exit status 1 for warnings too");
  AddDriveOption(*command, options->drives);
  command->footer(
      "Exit status: 0 nothing to look at, 1 errors found (or warnings, with --strict), "
      "2 wrong usage or trouble.");
  RunWhenGiven(*command, chosen, options, RunCheck);
}

}  // namespace zorvan::shell
