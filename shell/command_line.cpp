#include "shell/command_line.h"

#include <CLI/CLI.hpp>

#include <sstream>

#include "fileedit/file_area_kind.h"
#include "msgedit/message_area_kind.h"
#include "platform/command_input.h"
#include "platform/error_stop.h"
#include "shell/backup_commands.h"
#include "shell/scripted_commands.h"

namespace zorvan::shell {

const engine::AreaKind& KindNamed(const std::string& name) {
  return name == "files" ? fileedit::FileAreaKind() : msgedit::MessageAreaKind();
}

CLI::Option* AddKind(CLI::App& command, std::string& kind) {
  return command.add_option("kind", kind, "messages (MESSAGES.PB) or files (FILECFG.PRO)")
      ->required()
      ->check(CLI::IsMember({"messages", "files"}));
}

namespace {

constexpr const char* kVersion = "zorvan v1.6";

// Three levels: read, write and sysop.
std::string CheckLevels(const std::string& levels) {
  if (std::count(levels.begin(), levels.end(), ',') == 2) return "";
  return "three levels are needed, read,write,sysop";
}

std::string CheckPathTemplate(const std::string& path) {
  if (path.find("{TAG}") != std::string::npos || path.find("{TAG8}") != std::string::npos) return "";
  return "the path must hold {TAG} or {TAG8}, so that every area gets its own";
}

// Every line to standard error is shown as visible text, the parser's too, which
// repeat the arguments as given.
void SayLines(std::ostream& err, const std::string& text) {
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    err << platform::VisibleText(std::string_view(text).substr(start, end - start)) << '\n';
  }
  if (start < text.size()) err << platform::VisibleText(std::string_view(text).substr(start)) << '\n';
}

// A stop of the engine (a file that cannot be read or written) is a refusal here: its
// line goes to standard error, the exit code is 1 whatever the system's error was.
int Guarded(std::ostream& err, const std::function<int()>& command) {
  try {
    return command();
  } catch (const platform::ProgramExit& stop) {
    SayLines(err, stop.message);
    return stop.code == kDone ? kDone : kRefused;
  }
}

// Help and version on standard output, a usage error on standard error.
int ParseFailure(const CLI::App& app, const CLI::ParseError& fault, std::ostream& out,
                 std::ostream& err) {
  std::ostringstream messages;
  const bool usage = app.exit(fault, out, messages) != 0;
  SayLines(err, messages.str());
  if (usage) return kWrongUsage;
  out.flush();
  if (out) return kDone;
  SayLines(err, "cannot write to standard output");
  return kRefused;
}

std::optional<std::string> EnterDirectoryNamed(const std::string& directory, std::ostream& err) {
  if (directory.empty()) return std::nullopt;
  const auto why = platform::EnterDirectory(directory);
  if (why) SayLines(err, "zorvan: cannot enter " + directory + ": " + *why);
  return why;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, const char* const argv[], std::ostream& out,
                                  std::ostream& err) {
  CLI::App app{"ZORVAN: the message and file areas of a ProBoard BBS.\n"
               "Without a command, the full-screen menu; with one, no terminal is needed.",
               "zorvan"};
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(0, 1);
  app.fallthrough();
  std::string directory;
  app.add_option("-d,--directory", directory, "the ProBoard directory (default: the current one)");

  std::string kind;
  CLI::App* report = app.add_subcommand("report", "write MESSAGES.LST or FILECFG.LST, as F6 does");
  AddKind(*report, kind);

  std::string format = "csv";
  CLI::App* exportCommand =
      app.add_subcommand("export", "every area with every field to standard output");
  AddKind(*exportCommand, kind);
  exportCommand->add_option("--format", format, "csv (default) or json")
      ->check(CLI::IsMember({"csv", "json"}));

  std::string inputFile;  // the list of import or add-echoes
  bool dryRun = false;
  CLI::App* importCommand =
      app.add_subcommand("import", "write the values of an exported list (CSV or JSON) into the areas");
  AddKind(*importCommand, kind);
  importCommand
      ->add_option("file", inputFile,
                   "the list (from where zorvan is started, not DIR); - for standard input")
      ->required();
  importCommand->add_flag("--dry-run", dryRun, "list what would change and write nothing");

  EchoOptions echoes;
  CLI::App* addEchoes = app.add_subcommand(
      "add-echoes", "append an echomail area for every new tag of an echo list or AREAS.BBS");
  addEchoes
      ->add_option("file", inputFile,
                   "the echo list or AREAS.BBS (from where zorvan is started, not DIR); "
                   "- for standard input")
      ->required();
  addEchoes->add_option("--base", echoes.base, "message base of the new areas: jam (default), squish or fido")
      ->check(CLI::IsMember({"jam", "squish", "fido"}));
  addEchoes->add_option("--path", echoes.pathTemplate, "path of each area; {TAG} and {TAG8} stand for its tag")
      ->required()
      ->check(CheckPathTemplate);
  addEchoes->add_option("--aka", echoes.aka, "the address (position in AKA.PRO, from 0)");
  addEchoes->add_option("--group", echoes.group, "Group #1 of the new areas");
  addEchoes->add_option("--levels", echoes.levels, "read,write,sysop levels (default 0,0,0)")
      ->check(CheckLevels);
  addEchoes->add_flag("--dry-run", echoes.dryRun, "list the areas that would be added and write nothing");

  RestoreCommand restore;
  SetUpRestore(app, restore);
  DiffCommand diff;
  SetUpDiff(app, diff);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& fault) {
    return ParseFailure(app, fault, out, err);
  }
  if (!report->parsed() && !exportCommand->parsed() && !importCommand->parsed() &&
      !addEchoes->parsed() && !restore.command->parsed() && !diff.command->parsed()) {
    if (EnterDirectoryNamed(directory, err)) return kRefused;
    return std::nullopt;
  }
  return Guarded(err, [&] {
    const auto enter = [&] { return !EnterDirectoryNamed(directory, err); };
    if (restore.command->parsed()) return RunRestore(restore, enter, out, err);
    if (diff.command->parsed()) return RunDiff(diff, enter, out, err);
    // The list is opened where zorvan was started: a file of that name in the BBS
    // directory is not the one the caller named.
    const bool readsList = importCommand->parsed() || addEchoes->parsed();
    const InputFile list{inputFile, readsList ? platform::ReadInputFile(inputFile) : ""};
    if (EnterDirectoryNamed(directory, err)) return kRefused;
    if (report->parsed()) return WriteReport(KindNamed(kind), err);
    if (exportCommand->parsed()) return ExportAreas(KindNamed(kind), format == "json", out, err);
    if (importCommand->parsed()) return ImportAreas(KindNamed(kind), list, dryRun, out, err);
    return AddEchoAreas(echoes, list, out, err);
  });
}

}  // namespace zorvan::shell
