#include "shell/command_line.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <sstream>

#include "fileedit/file_area_kind.h"
#include "model/area_lock.h"
#include "msgedit/message_area_kind.h"
#include "platform/command_input.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "shell/backup_commands.h"
#include "shell/check_command.h"
#include "shell/echo_commands.h"
#include "shell/scripted_commands.h"
#include "shell/subcommand.h"
#include "platform/version.h"

namespace zorvan::shell {

namespace {

// Every command of the command line, each in its own place.
constexpr CommandSetup kCommands[] = {SetUpReportCommand, SetUpExportCommand, SetUpImportCommand,
                                      SetUpAddEchoesCommand, SetUpExportEchoesCommand, SetUpRestoreCommand,
                                      SetUpDiffCommand, SetUpCheckCommand};

constexpr std::string_view kProgramName = "zorvan: ";

// Every line to standard error is shown as visible text, the parser's too, which
// repeat the arguments as given, and begins with the program's name.
void SayLines(std::ostream& err, const std::string& text) {
  std::size_t start = 0;
  for (std::size_t end; start < text.size(); start = end + 1) {
    end = std::min(text.find('\n', start), text.size());
    if (end == start) continue;
    err << kProgramName << platform::VisibleText(std::string_view(text).substr(start, end - start)) << '\n';
  }
}

// The command line says a run-time error as Unix tools do: "cannot open
// MESSAGES.PB: Permission denied".
std::string InPlainWords(const platform::ProgramExit& stop) {
  if (stop.place.empty()) return stop.message;
  return "cannot " + stop.place + ": " + platform::ErrorReason(stop.code);
}

// A stop of the engine (a file that cannot be read or written) is a refusal here: its
// line goes to standard error, the exit code is 1 whatever the system's error was,
// but for a file another program holds, which a later run may find free.
int Guarded(std::ostream& err, const std::function<int()>& command) {
  try {
    return command();
  } catch (const platform::ProgramExit& stop) {
    SayLines(err, InPlainWords(stop));
    if (stop.code == kDone || stop.code == engine::kFileBusy) return stop.code;
    return kRefused;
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

}  // namespace

void CommandContext::Say(const std::string& message) const { SayLines(err, message); }

void CommandContext::SayStopped(const platform::ProgramExit& stop) const { Say(InPlainWords(stop)); }

void CommandContext::Note(const std::string& message) const {
  if (options.verbose) Say(message);
}

int CommandContext::Refuse(const std::string& why) const {
  Say(why + "; nothing written");
  return kRefused;
}

bool CommandContext::EnterBbsDirectory() const {
  if (options.directory.empty()) return true;
  const auto why = platform::EnterDirectory(options.directory);
  if (why) Say("cannot enter " + options.directory + ": " + *why);
  return !why;
}

// Nothing is locked or made in a directory without the area file: a command run in
// the wrong place leaves no trace there.
void CommandContext::RequireAreaFile(const engine::AreaKind& kind) const {
  if (platform::NameTaken(kind.areaFile)) return;
  const std::string directory =
      options.directory.empty() ? std::filesystem::current_path().string() : options.directory;
  throw platform::ProgramExit{kRefused,
                              "no " + kind.areaFile + " in " + directory + " (use -d DIR)"};
}

bool CommandContext::OutputWritten() const {
  out.flush();
  if (out) return true;
  Refuse("cannot write to standard output");
  return false;
}

CLI::Option* AddKindArgument(CLI::App& command, std::string& kind) {
  return command.add_option("kind", kind, "messages (MESSAGES.PB) or files (FILECFG.PRO)")
      ->required()
      ->check(CLI::IsMember({"messages", "files"}));
}

CLI::Option* AddDriveOption(CLI::App& command, std::vector<std::string>& drives) {
  return command.add_option("--drive", drives, "C:=/srv/bbs: where a drive of the BBS lies (repeatable)");
}

const engine::AreaKind& KindNamed(const std::string& kind) {
  return kind == "files" ? fileedit::FileAreaKind() : msgedit::MessageAreaKind();
}

void DefineCommandLine(CLI::App& app, GlobalOptions& options, CommandRun& chosen) {
  app.description("ZORVAN: the message and file areas of a ProBoard BBS.\n"
                  "Without a command, the full-screen menu; with one, no terminal is needed.");
  app.set_version_flag("--version", std::string(platform::kProgramVersion));
  app.require_subcommand(0, 1);
  app.fallthrough();
  app.add_option("-d,--directory", options.directory, "the ProBoard directory (default: the current one)");
  app.add_flag("-v,--verbose", options.verbose, "say what a command did, not only what went wrong");
  for (const CommandSetup setUp : kCommands) setUp(app, chosen);
}

std::optional<int> RunCommandLine(int argc, const char* const argv[], std::ostream& out,
                                  std::ostream& err) {
  CLI::App app{"", "zorvan"};
  GlobalOptions options;
  CommandRun chosen;
  DefineCommandLine(app, options, chosen);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& fault) {
    return ParseFailure(app, fault, out, err);
  }
  const CommandContext context{options, out, err};
  if (!chosen) {
    if (!context.EnterBbsDirectory()) return kRefused;
    return std::nullopt;
  }
  return Guarded(err, [&] { return chosen(context); });
}

}  // namespace zorvan::shell
