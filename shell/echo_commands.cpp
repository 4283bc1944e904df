/*
 * Writes the echomail areas of the message area file to standard output in one of three list
 * formats. The runner settles the drive map before it reads any area, so a bad drive option is
 * refused while the output is still empty. A file that cannot be read stops the run through
 * ProgramExit, which the caller handles.
 */
#include "shell/echo_commands.h"

#include "model/area_file.h"
#include "model/drive_map.h"
#include "msgedit/echo_areas.h"
#include "msgedit/echo_export.h"
#include "msgedit/message_area_kind.h"
#include "shell/command_line.h"

namespace zorvan::shell {

namespace {

struct ExportEchoOptions {
  std::string format = "na";
  std::vector<std::string> drives;
};

msgedit::EchoListFormat FormatNamed(const std::string& name) {
  if (name == "areas.bbs") return msgedit::EchoListFormat::kAreasBbs;
  if (name == "fidoconfig") return msgedit::EchoListFormat::kTosserConfig;
  // Takes "na" and any other name; the parser's check lets only the three known ones through.
  return msgedit::EchoListFormat::kEchoList;
}

int RunExportEchoes(const ExportEchoOptions& options, const CommandContext& context) {
  if (!context.EnterBbsDirectory()) return kRefused;
  const engine::DriveMapReading drives = engine::ReadDriveMap(options.drives);
  if (drives.error) return context.Refuse(*drives.error);
  const engine::AreaKind& kind = msgedit::MessageAreaKind();
  context.RequireAreaFile(kind);
  msgedit::WriteEchoAreas(msgedit::EchoAreasOf(kind, engine::ReadAllAreas(kind)), FormatNamed(options.format),
                          drives.map, context.out);
  // The list counts as done only once the stream has been flushed without error.
  return context.OutputWritten() ? kDone : kRefused;
}

}  // namespace

void SetUpExportEchoesCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<ExportEchoOptions>();
  CLI::App* command = app.add_subcommand(
      "export-echoes", "the echomail areas as a list for the tosser or an uplink, to standard output");
  command->add_option("--format", options->format, "na (default), areas.bbs or fidoconfig (EchoArea lines)")
      ->check(CLI::IsMember({"na", "areas.bbs", "fidoconfig"}));
  AddDriveOption(*command, options->drives);
  RunWhenGiven(*command, chosen, options, RunExportEchoes);
}

}  // namespace zorvan::shell
