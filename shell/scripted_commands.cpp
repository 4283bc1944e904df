#include "shell/scripted_commands.h"

#include <set>
#include <stdexcept>

#include "engine/area_export.h"
#include "engine/area_file.h"
#include "engine/area_import.h"
#include "engine/area_lock.h"
#include "engine/rebuild.h"
#include "engine/report.h"
#include "msgedit/aka.h"
#include "msgedit/echo_areas.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "platform/cp437.h"
#include "platform/error_stop.h"
#include "shell/command_line.h"
#include "toolkit/field_editors.h"

namespace zorvan::shell {

namespace {

using platform::VisibleText;

// Every text from outside reaches the terminal as VisibleText.
void Say(std::ostream& stream, const std::string& text) { stream << VisibleText(text) << '\n'; }

int Refuse(std::ostream& err, const std::string& why) {
  Say(err, why + "; nothing written");
  return kRefused;
}

// The output is checked before a command reports success or writes the area file on
// the strength of a list the sysop never received.
bool OutputFailed(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return false;
  Refuse(err, "cannot write to standard output");
  return true;
}

std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::size_t AreasChanged(const std::vector<engine::ValueChange>& changes) {
  std::set<int> areas;
  for (const engine::ValueChange& change : changes) areas.insert(change.position);
  return areas.size();
}

// The code of the enumeration text that begins with the word, in any case: "jam" is
// JAM, "fido" is Fido *.MSG.
std::string CodeOf(std::span<const std::string_view> texts, std::string_view word) {
  for (std::size_t code = 0; code < texts.size(); ++code) {
    if (toolkit::UpperCasedText(texts[code]).starts_with(toolkit::UpperCasedText(word))) {
      return std::to_string(code);
    }
  }
  throw std::logic_error("no code for " + std::string(word));
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    parts.push_back(text.substr(start, comma - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

msgedit::EchoAreaSettings SettingsOf(const EchoOptions& options) {
  const std::vector<std::string> levels = SplitAtCommas(options.levels);
  msgedit::EchoAreaSettings settings;
  settings.pathTemplate = options.pathTemplate;
  settings.values = {
      {"msgKind", CodeOf(msgedit::kMsgKindTexts, "Echomail")},
      {"msgBase", CodeOf(msgedit::kMsgBaseTexts, options.base)},
      {"aka", options.aka},                {"groups1", options.group},
      {"readLevel", levels.at(0)},         {"writeLevel", levels.at(1)},
      {"sysopLevel", levels.at(2)},
  };
  return settings;
}

// A command that writes holds the editors' lock from before it reads the area file
// until the new one is in place; a dry run writes nothing and needs none.
std::unique_ptr<platform::ExclusiveLock> LockUnlessDryRun(const engine::AreaKind& kind, bool dryRun) {
  return dryRun ? nullptr : engine::LockAreaFile(kind);
}

// As the form's picker, an area is given an address AKA.PRO (found ignoring case)
// holds; without one only the first position is taken, as a blank area has it.
// AKA.PRO is read once, when the first address is given.
class AkaPositions {
 public:
  std::optional<std::string> Fault(std::int64_t position) {
    if (position == 0) return std::nullopt;
    if (!held_) {
      const auto addresses = msgedit::ReadAkaFileIfPresent();
      held_ = addresses ? addresses->size() : 0;
    }
    if (position > 0 && static_cast<std::size_t>(position) < *held_) return std::nullopt;
    return std::to_string(position) + " names no address: AKA.PRO holds " +
           Plural(*held_, "address", "addresses");
  }

 private:
  std::optional<std::size_t> held_;
};

// A number that is no number is left to the check of the column.
std::optional<std::string> AkaOptionFault(const std::string& aka) {
  if (aka.empty() || aka.size() > 18 || aka.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const auto fault = AkaPositions().Fault(std::stoll(aka));
  return fault ? std::optional("--aka " + *fault) : std::nullopt;
}

}  // namespace

int WriteReport(const engine::AreaKind& kind, std::ostream& err) {
  const auto lock = engine::LockAreaFile(kind);
  std::int64_t areas = 0;
  engine::WriteAreaReport(kind, [&](std::int64_t done, std::int64_t) { areas = done; });
  Say(err, kind.reportFile + " written, " + Plural(static_cast<std::size_t>(areas), "area", "areas"));
  return kDone;
}

int ExportAreas(const engine::AreaKind& kind, bool asJson, std::ostream& out, std::ostream& err) {
  const engine::AreaBytes records = engine::ReadAllAreas(kind);
  (asJson ? engine::WriteJson : engine::WriteCsv)(kind, records, out);
  return OutputFailed(out, err) ? kRefused : kDone;
}

int ImportAreas(const engine::AreaKind& kind, const InputFile& list, bool dryRun,
                std::ostream& out, std::ostream& err) {
  const auto lock = LockUnlessDryRun(kind, dryRun);
  engine::AreaFileContent content = engine::ReadAreaFileContent(kind);
  AkaPositions akas;
  const engine::ImportOutcome outcome = engine::ImportList(
      kind, content.records, list.text,
      [&](const engine::AreaColumn& column, const engine::ColumnValue& value) {
        return column.name == "aka" ? akas.Fault(value.number) : std::nullopt;
      });
  if (outcome.error) return Refuse(err, list.name + ": " + outcome.error->Message());
  for (const engine::ValueChange& change : outcome.changes) {
    if (dryRun) {
      Say(out, "area " + std::to_string(change.position) + ", " + change.column + ": " +
                   change.before + " -> " + change.after);
    }
  }
  const std::string counted = Plural(outcome.changes.size(), "value", "values") + " in " +
                              Plural(AreasChanged(outcome.changes), "area", "areas");
  if (dryRun) {
    if (OutputFailed(out, err)) return kRefused;
    Say(err, counted + " would change; nothing written (dry run)");
    return kDone;
  }
  if (!outcome.changes.empty()) engine::ReplaceAreaFile(kind, content.records, content.tail);
  Say(err, counted + " changed in " + kind.areaFile);
  return kDone;
}

int AddEchoAreas(const EchoOptions& options, const InputFile& echoes, std::ostream& out,
                 std::ostream& err) {
  const engine::AreaKind& kind = msgedit::MessageAreaKind();
  const msgedit::EchoList list = msgedit::ReadEchoList(echoes.text);
  if (list.error) return Refuse(err, echoes.name + ": " + list.error->Message());
  if (list.entries.empty()) return Refuse(err, echoes.name + " lists no echo area");
  if (const auto fault = AkaOptionFault(options.aka)) return Refuse(err, *fault);
  const auto lock = LockUnlessDryRun(kind, options.dryRun);
  engine::AreaFileContent content = engine::ReadAreaFileContent(kind);
  const msgedit::EchoAreasOutcome outcome =
      msgedit::AppendEchoAreas(kind, content.records, list, SettingsOf(options));
  if (outcome.error) return Refuse(err, echoes.name + ": " + *outcome.error);
  for (const msgedit::NewEchoArea& area : outcome.added) {
    Say(out, "area " + std::to_string(area.position) + ": " + platform::Cp437TextToUtf8(area.tag) +
                 "  " + platform::Cp437TextToUtf8(area.path) + "  " +
                 platform::Cp437TextToUtf8(area.name));
  }
  std::string notes;
  if (outcome.alreadyPresent > 0) {
    notes += "; " + Plural(outcome.alreadyPresent, "tag is", "tags are") + " there already";
  }
  if (outcome.givenTwice > 0) {
    notes += "; " + Plural(outcome.givenTwice, "tag is", "tags are") + " listed more than once";
  }
  if (OutputFailed(out, err)) return kRefused;
  const std::string counted = Plural(outcome.added.size(), "echomail area", "echomail areas");
  if (options.dryRun) {
    Say(err, counted + " would be added" + notes + "; nothing written (dry run)");
    return kDone;
  }
  if (!outcome.added.empty()) engine::ReplaceAreaFile(kind, content.records, content.tail);
  Say(err, counted + " added to " + kind.areaFile + notes);
  return kDone;
}

}  // namespace zorvan::shell
