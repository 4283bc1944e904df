/*
 * Runs four commands on the area files without a screen: a report, an export, an import and the
 * adding of echomail areas. Each SetUp function binds a command's options to a struct and leaves
 * the matching Run function in `chosen`; that function gets the parsed options and the context and
 * gives back the exit code. The two commands that change areas share one path: open the caller's
 * list, enter the BBS directory, take the lock, read the area file, change a copy in memory, check
 * the copy against what was read, and replace the file as the last step. A fault met on the way
 * ends the command while the area file is still as it was.
 */
#include "shell/scripted_commands.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "model/area_checks.h"
#include "model/area_export.h"
#include "model/area_file.h"
#include "model/area_import.h"
#include "model/area_lock.h"
#include "model/area_store.h"
#include "model/drive_map.h"
#include "model/rebuild.h"
#include "model/report.h"
#include "msgedit/aka.h"
#include "msgedit/echo_areas.h"
#include "msgedit/message_area_kind.h"
#include "msgedit/message_area_record.h"
#include "platform/command_input.h"
#include "platform/cp437.h"
#include "platform/error_stop.h"
#include "shell/command_line.h"
#include "platform/value_texts.h"

namespace zorvan::shell {

namespace {

// Every text from outside reaches the terminal as visible text.
void Show(std::ostream& stream, const std::string& text) {
  // A plain newline, with no flush: OutputWritten flushes the stream once, at the end, and tells
  // whether the lines got there.
  stream << platform::VisibleText(text) << '\n';
}

// 1 gives "1 area", while 0 and 2 give "0 areas" and "2 areas". SkipNotes passes words that end in
// a blank, so that its note can follow directly.
std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Several changes to one area count once, since the set keeps each position a single time: changes
// at 4, 4 and 9 are 2 areas.
std::size_t AreasChanged(const std::vector<engine::ValueChange>& changes) {
  std::set<int> areas;
  for (const engine::ValueChange& change : changes) areas.insert(change.position);
  return areas.size();
}

// The code of the enumeration text that begins with the word, in any case: "jam" is
// JAM, "fido" is Fido *.MSG.
std::string CodeOf(std::span<const std::string_view> texts, std::string_view word) {
  // The code is the index in the table, so the order of the texts matters, and the first text that
  // begins with the word wins.
  for (std::size_t code = 0; code < texts.size(); ++code) {
    if (platform::UpperCasedText(texts[code]).starts_with(platform::UpperCasedText(word))) {
      return std::to_string(code);
    }
  }
  // A fault of the program, not of the caller: the --base check admits only three words and the
  // other word is fixed in SettingsOf, so this is reached only when a table has no text for one of
  // them.
  throw std::logic_error("no code for " + std::string(word));
}

// Empty parts are kept, so the result has one part more than there are commas: "1,,3" gives "1",
// "" and "3", and an empty text gives one empty part. SettingsOf relies on that count.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    parts.push_back(text.substr(start, comma - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A command that writes holds the editors' lock from before it reads the area file
// until the new one is in place; a dry run writes nothing and needs none.
std::unique_ptr<platform::ExclusiveLock> LockUnlessDryRun(const engine::AreaKind& kind, bool dryRun) {
  // The null pointer of a dry run does not reach ReplaceReadAreaFile, because both commands return
  // before it when dryRun is set.
  return dryRun ? nullptr : engine::LockAreaFile(kind);
}

// As the form's picker, an area is given an address AKA.PRO (found ignoring case)
// holds; without one only the first position is taken, as a blank area has it.
// AKA.PRO is read once, when the first address is given.
class AkaPositions {
 public:
  std::optional<std::string> Fault(std::int64_t position) {
    // Position 0 passes before the file is looked at, so a list that gives no other position never
    // causes AKA.PRO to be read.
    if (position == 0) return std::nullopt;
    if (!held_) {
      const auto addresses = msgedit::ReadAkaFileIfPresent();
      // A missing file counts as one that holds no address, so every position but 0 is then
      // refused. The value set here also marks the file as read, even when it is 0.
      held_ = addresses ? addresses->size() : 0;
    }
    // Positions count from 0: with 3 addresses held, 1 and 2 pass and 3 is refused. The sign is
    // tested before the cast, which would turn a negative number into a huge one.
    if (position > 0 && static_cast<std::size_t>(position) < *held_) return std::nullopt;
    return std::to_string(position) + " names no address: AKA.PRO holds " +
           Plural(*held_, "address", "addresses");
  }

 private:
  std::optional<std::size_t> held_;
};

// A number that is no number is left to the check of the column.
std::optional<std::string> AkaOptionFault(const std::string& aka) {
  // Any number of up to 18 digits fits in 64 bits, so std::stoll below cannot throw for one that
  // is out of range. Longer texts, signs and empty text leave here without a fault.
  if (aka.empty() || aka.size() > 18 || aka.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  // There is only one address to look up, so a temporary is enough; the import keeps its object
  // for the whole list instead.
  const auto fault = AkaPositions().Fault(std::stoll(aka));
  return fault ? std::optional("--aka " + *fault) : std::nullopt;
}

// A list the caller names, opened (and its first piece read) before zorvan enters the
// BBS directory, so that a relative name means
// what it means in the caller's shell: a file of that name in the BBS directory is not
// the one the caller named.
struct InputFile {
  std::string name;  // as given, for messages
  platform::InputPieces pieces;

  InputFile(const std::string& given, std::size_t largest) : name(given), pieces(given, largest) {}
};

// The list, once the BBS directory is entered; nothing when it cannot be (said).
std::unique_ptr<InputFile> OpenListThenEnter(const std::string& name, const engine::AreaKind& kind,
                                             const CommandContext& context) {
  auto list = std::make_unique<InputFile>(name, engine::LargestListSize(kind));
  if (!context.EnterBbsDirectory()) return nullptr;
  return list;
}

// One wording for the help of both commands that take a list, so that they say the same about
// relative names and standard input.
std::string FileOption(const char* what) {
  return std::string(what) + " (from where zorvan is started, not DIR); - for standard input";
}

// report

struct ReportOptions {
  std::string kind;
};

// The report reads the area file as export does, and takes no lock: only its own
// file is replaced.
int RunReport(const ReportOptions& options, const CommandContext& context) {
  // The directory has to be entered first: RequireAreaFile looks for the area file there.
  if (!context.EnterBbsDirectory()) return kRefused;
  const engine::AreaKind& kind = KindNamed(options.kind);
  context.RequireAreaFile(kind);
  std::int64_t areas = 0;
  // The callback keeps the latest first number it is given, and the last one becomes the count in
  // the note. If it is never called, the note says 0 areas.
  engine::WriteAreaReport(kind, [&](std::int64_t done, std::int64_t) { areas = done; });
  context.Note(kind.reportFile + " written, " + Plural(static_cast<std::size_t>(areas), "area", "areas"));
  return kDone;
}

// export

struct ExportOptions {
  std::string kind;
  std::string format = "csv";
  std::string separator = ",";
};

// The records are read whole before the first line goes out, so a read that fails leaves standard
// output empty. No lock is taken, and the separator has no effect on JSON.
int RunExport(const ExportOptions& options, const CommandContext& context) {
  if (!context.EnterBbsDirectory()) return kRefused;
  const engine::AreaKind& kind = KindNamed(options.kind);
  context.RequireAreaFile(kind);
  const engine::AreaBytes records = engine::ReadAllAreas(kind);
  if (options.format == "json") {
    engine::WriteJson(kind, records, context.out);
  } else {
    // The option's check admits only a comma or a semicolon and the default is a comma, so front()
    // takes the whole text.
    engine::WriteCsv(kind, records, context.out, options.separator.front());
  }
  return context.OutputWritten() ? kDone : kRefused;
}

// The errors a command's change of the records makes, checked before anything is
// written. A dry run lists them; an area the BBS refuses (a Hudson area past area 200)
// refuses the change, dry run or not, by the line of the list that gave the area where
// `lineOfArea` (by index, 0 for none) has one. The kReady result lets the command go on.
constexpr int kReady = -1;

// Holds a reference and a view and owns nothing, so the name and the lines must outlive it. Both
// callers build it in the call of ErrorsOfChange from variables of their own that last longer.
struct ListLines {
  const std::string& listName;
  std::span<const int> lineOfArea;

  std::string Where(int position) const {
    const std::size_t index = static_cast<std::size_t>(position);
    if (index >= lineOfArea.size() || lineOfArea[index] == 0) return "";
    return listName + ": line " + std::to_string(lineOfArea[index]) + ": ";
  }
};

// Both states are checked with the same lookups, and only what NewFindings leaves of the two
// results is looked at, so that errors the file already had do not stop a change.
int ErrorsOfChange(const engine::AreaKind& kind, const engine::AreaBytes& before,
                   const engine::AreaBytes& after, bool dryRun, const ListLines& list,
                   const CommandContext& context) {
  const engine::CheckLookups lookups = engine::ReadCheckLookups(kind);
  const std::vector<engine::AreaFinding> fresh = engine::NewFindings(
      engine::CheckAreas(kind, before, lookups), engine::CheckAreas(kind, after, lookups));
  // Refusals are looked for in a pass of their own, before anything is listed: a change that is
  // refused says its first refusal and no "would make an error" line.
  for (const engine::AreaFinding& finding : fresh) {
    const std::string line = engine::FindingLine(kind, after, finding);
    if (finding.refused) {
      return context.Refuse(list.Where(finding.position) + platform::Cp437TextToUtf8(line));
    }
  }
  // In a real run an error short of a refusal does not stop the change, and nothing is said of it
  // here.
  if (!dryRun) return kReady;
  for (const engine::AreaFinding& finding : fresh) {
    if (finding.severity != engine::Severity::kError) continue;
    Show(context.out, platform::Cp437TextToUtf8("would make an error: " +
                                                engine::FindingLine(kind, after, finding)));
  }
  return kReady;
}

// import

struct ImportOptions {
  std::string kind;
  std::string file;
  bool dryRun = false;
};

// Each value as it would change, an added area named before its values.
void ListImportChanges(const engine::AreaKind& kind, const engine::ImportOutcome& outcome,
                       const CommandContext& context) {
  // lineOfArea has an entry for each area after the import, the added ones last. With 12 entries,
  // 2 of them added, and a first position of 1, this gives 12 - 2 + 1 = 11, so areas 11 and 12 are
  // the added ones.
  const int firstAdded = static_cast<int>(outcome.lineOfArea.size()) - outcome.added + kind.firstPosition;
  int nextAdded = firstAdded;
  // Names each added area once, as nextAdded only moves forward. This needs the changes in rising
  // order of position. If 11 and 12 are added and the first change is at 12, both are named before
  // it; a change below 11 names none.
  const auto showAddedUpTo = [&](int position) {
    for (; nextAdded <= position; ++nextAdded) Show(context.out, "area " + std::to_string(nextAdded) + ": added");
  };
  for (const engine::ValueChange& change : outcome.changes) {
    showAddedUpTo(change.position);
    Show(context.out, "area " + std::to_string(change.position) + ", " + change.column + ": " +
                          change.before + " -> " + change.after);
  }
  // Names the added areas that come after the last change. With none added the bound lies below
  // nextAdded and nothing is shown.
  showAddedUpTo(firstAdded + outcome.added - 1);
}

int RunImport(const ImportOptions& options, const CommandContext& context) {
  const engine::AreaKind& kind = KindNamed(options.kind);
  // The kind has to be known by now, since it sets the largest size of list that is accepted.
  const std::unique_ptr<InputFile> list = OpenListThenEnter(options.file, kind, context);
  if (!list) return kRefused;
  context.RequireAreaFile(kind);
  const auto lock = LockUnlessDryRun(kind, options.dryRun);
  const engine::AreaFileContent asRead = engine::ReadAreaFileContent(kind);
  // The import changes this copy while asRead stays as the file was: ErrorsOfChange compares the
  // two, and ReplaceReadAreaFile is given both.
  engine::AreaFileContent content = asRead;
  // Lives as long as the import, so that the callback below shares one count of addresses over all
  // lines of the list. Columns other than "aka" pass the callback without a fault.
  AkaPositions akas;
  const engine::ImportOutcome outcome = engine::ImportList(
      kind, content.records, list->pieces,
      [&](const engine::AreaColumn& column, const engine::ColumnValue& value) {
        return column.name == "aka" ? akas.Fault(value.number) : std::nullopt;
      });
  // Whatever the import had already put into the copy is dropped with it.
  if (outcome.error) return context.Refuse(list->name + ": " + outcome.error->Message());
  const std::string counted = Plural(outcome.changes.size(), "value", "values") + " in " +
                              Plural(AreasChanged(outcome.changes), "area", "areas");
  const std::string added = Plural(static_cast<std::size_t>(outcome.added), "area", "areas");
  if (const int refused = ErrorsOfChange(kind, asRead.records, content.records, options.dryRun,
                                         {list->name, outcome.lineOfArea}, context);
      refused != kReady) {
    return refused;
  }
  if (options.dryRun) {
    ListImportChanges(kind, outcome, context);
    // Comes before the note, so that a listing that did not get through is not followed by a line
    // of success.
    if (!context.OutputWritten()) return kRefused;
    context.Note(counted + " would change" + (outcome.added == 0 ? "" : ", " + added + " be added") +
                 "; nothing written (dry run)");
    return kDone;
  }
  // A list that changes no value and adds no area leaves the file alone, without a rewrite of the
  // same content.
  if (!outcome.changes.empty() || outcome.added > 0) engine::ReplaceReadAreaFile(kind, asRead, content, lock.get());
  context.Note(counted + " changed in " + kind.areaFile + (outcome.added == 0 ? "" : ", " + added + " added"));
  return kDone;
}

// add-echoes

struct EchoOptions {
  std::string file;
  std::string base = "jam";
  std::string pathTemplate;
  std::vector<std::string> drives;
  // Kept as text, like the group and the levels, because SettingsOf hands them on as column values
  // in text form.
  std::string aka = "0";
  std::string group = "0";
  std::string levels = "0,0,0";  // read, write, sysop
  bool dryRun = false;
  bool compare = false;
  bool update = false;
};

// Three levels: read, write and sysop.
std::string CheckLevels(const std::string& levels) {
  // An empty answer means valid to CLI11; other text is its error message. Only the commas are
  // counted: "0,0,0" has two and passes, "1,2" has one and does not.
  if (std::count(levels.begin(), levels.end(), ',') == 2) return "";
  return "three levels are needed, read,write,sysop";
}

std::string CheckPathTemplate(const std::string& path) {
  // Both searches are needed, since "{TAG}" is not part of "{TAG8}".
  if (path.find("{TAG}") != std::string::npos || path.find("{TAG8}") != std::string::npos) return "";
  return "the path must hold {TAG} or {TAG8}, so that every area gets its own";
}

msgedit::EchoAreaSettings SettingsOf(const EchoOptions& options, engine::DriveMap drives) {
  // There are three parts here, so at(2) exists: the default holds two commas, and CheckLevels
  // refuses a given text with more or fewer.
  const std::vector<std::string> levels = SplitAtCommas(options.levels);
  msgedit::EchoAreaSettings settings;
  settings.pathTemplate = options.pathTemplate;
  settings.drives = std::move(drives);
  settings.update = options.update;
  settings.values = {
      {"msgKind", CodeOf(msgedit::kMsgKindTexts, "Echomail")},
      {"msgBase", CodeOf(msgedit::kMsgBaseTexts, options.base)},
      {"aka", options.aka},                {"groups1", options.group},
      {"readLevel", levels.at(0)},         {"writeLevel", levels.at(1)},
      {"sysopLevel", levels.at(2)},
  };
  return settings;
}

std::string SkippedLine(const msgedit::SkippedTag& skipped) {
  return "skipped " + platform::Cp437TextToUtf8(skipped.tag) + " (line " +
         std::to_string(skipped.line) + "): " + skipped.why;
}

// "; 1 tag is there already; 2 tags are refused"
std::string SkipNotes(const std::vector<msgedit::SkippedTag>& skipped) {
  // The notes follow the order of this table, not that of the skipped tags, and a reason no tag
  // was skipped for is left out.
  constexpr std::pair<msgedit::SkipReason, const char*> kNotes[] = {
      {msgedit::SkipReason::kPresent, "there already"},
      {msgedit::SkipReason::kListedTwice, "listed more than once"},
      {msgedit::SkipReason::kUnsafePath, "refused for their paths"},
  };
  std::string notes;
  for (const auto& [reason, note] : kNotes) {
    // The reason is copied into `wanted` because not every compiler lets a lambda capture a
    // structured binding by its own name.
    const auto count = static_cast<std::size_t>(std::count_if(
        skipped.begin(), skipped.end(), [wanted = reason](const msgedit::SkippedTag& tag) { return tag.reason == wanted; }));
    if (count > 0) notes += "; " + Plural(count, "tag is ", "tags are ") + note;
  }
  return notes;
}

// The lines a list holds besides its areas, said under --verbose.
std::string PassedOverNote(const msgedit::EchoList& list) {
  if (list.passedOver == 0) return "";
  return "; " + Plural(static_cast<std::size_t>(list.passedOver), "line", "lines") +
         " of text or other areas passed over";
}

// Every line refused, on standard output in a dry run, else the first as the fault.
int RefuseLines(const std::string& name, const std::vector<engine::ImportError>& faults, bool dryRun,
                const CommandContext& context) {
  // front() needs at least one fault, which both calls in RunAddEchoes make sure of first.
  if (!dryRun) return context.Refuse(name + ": " + faults.front().Message());
  for (const engine::ImportError& fault : faults) Show(context.out, "refused " + fault.Message());
  if (!context.OutputWritten()) return kRefused;
  return context.Refuse(name + ": " + Plural(faults.size(), "line is", "lines are") + " refused (dry run)");
}

// Like diff: what only the list holds, then what only the BBS holds; 1 when anything.
int CompareWithList(const engine::AreaKind& kind, const msgedit::EchoList& list, const CommandContext& context) {
  const msgedit::EchoComparison comparison = msgedit::CompareEchoAreas(kind, engine::ReadAllAreas(kind), list);
  for (const msgedit::EchoEntry& entry : comparison.listOnly) {
    Show(context.out, "list only: " + platform::Cp437TextToUtf8(entry.tag) + " (line " + std::to_string(entry.line) + ")");
  }
  for (const msgedit::BbsEchoArea& area : comparison.bbsOnly) {
    Show(context.out, kind.areaFile + " only: " + platform::Cp437TextToUtf8(area.tag) + " (area " +
                          std::to_string(area.position) + ")");
  }
  if (!context.OutputWritten()) return kRefused;
  // A difference gives the same exit code as a failure, but without a message on `err`.
  return comparison.listOnly.empty() && comparison.bbsOnly.empty() ? kDone : kRefused;
}

// With listsAll, added, renamed and skipped areas go to standard output in that order. Without it
// nothing goes there, and only the tags refused for their paths are said, on `err`, even when
// --verbose is not given.
void ListOutcome(const msgedit::EchoAreasOutcome& outcome, bool listsAll, const std::string& name,
                 const CommandContext& context) {
  if (listsAll) {
    for (const msgedit::NewEchoArea& area : outcome.added) {
      Show(context.out, "area " + std::to_string(area.position) + ": " + platform::Cp437TextToUtf8(area.tag) +
                            "  " + platform::Cp437TextToUtf8(area.path) + "  " + platform::Cp437TextToUtf8(area.name));
    }
    for (const msgedit::RenamedEchoArea& area : outcome.renamed) {
      Show(context.out, "area " + std::to_string(area.position) + ": " + platform::Cp437TextToUtf8(area.tag) +
                            " renamed " + platform::Cp437TextToUtf8(area.before) + " -> " +
                            platform::Cp437TextToUtf8(area.after));
    }
  }
  for (const msgedit::SkippedTag& skipped : outcome.skipped) {
    if (listsAll) {
      Show(context.out, SkippedLine(skipped));
    } else if (skipped.reason == msgedit::SkipReason::kUnsafePath) {
      context.Say(name + ": " + SkippedLine(skipped));
    }
  }
}

int RunAddEchoes(const EchoOptions& options, const CommandContext& context) {
  const engine::AreaKind& kind = msgedit::MessageAreaKind();
  const std::unique_ptr<InputFile> echoes = OpenListThenEnter(options.file, kind, context);
  if (!echoes) return kRefused;
  // A dry run asks for every fault, as it lists them all; a real run reports just the first and
  // stops on the next line.
  const msgedit::EchoList list = msgedit::ReadEchoList(echoes->pieces, /*everyFault=*/options.dryRun);
  if (!list.faults.empty() && !options.dryRun) return RefuseLines(echoes->name, list.faults, false, context);
  // A dry run whose list has faults but no entries goes on, so that the refused lines are listed
  // at the end instead of this message.
  if (list.entries.empty() && list.faults.empty()) return context.Refuse(echoes->name + " lists no echo area");
  context.RequireAreaFile(kind);
  // The comparison leaves before the lock is taken and before the address and the drives are read,
  // so those options play no part in it.
  if (options.compare) return CompareWithList(kind, list, context);
  if (const auto fault = AkaOptionFault(options.aka)) return context.Refuse(*fault);
  const engine::DriveMapReading drives = engine::ReadDriveMap(options.drives);
  if (drives.error) return context.Refuse(*drives.error);
  const auto lock = LockUnlessDryRun(kind, options.dryRun);
  const engine::AreaFileContent asRead = engine::ReadAreaFileContent(kind);
  engine::AreaFileContent content = asRead;
  const msgedit::EchoAreasOutcome outcome =
      msgedit::AppendEchoAreas(kind, content.records, list, SettingsOf(options, drives.map));
  if (outcome.error) return context.Refuse(echoes->name + ": " + *outcome.error);
  std::vector<int> lineOfArea(asRead.records.size() / kind.recordSize, 0);
  for (const msgedit::NewEchoArea& area : outcome.added) lineOfArea.push_back(area.line);
  if (const int refused = ErrorsOfChange(kind, asRead.records, content.records, options.dryRun,
                                         {echoes->name, lineOfArea}, context);
      refused != kReady) {
    return refused;
  }
  // A dry run, or --verbose, lists every tag; a run says the tags it refuses, which a
  // sysop has to look at.
  const bool listsAll = options.dryRun || context.options.verbose;
  // When the adding met faults, its outcome is not listed, and only the refused lines are shown.
  if (outcome.faults.empty()) ListOutcome(outcome, listsAll, echoes->name, context);
  std::vector<engine::ImportError> faults = list.faults;
  faults.insert(faults.end(), outcome.faults.begin(), outcome.faults.end());
  // Faults of reading the list and of adding its areas come out in one order by line; the stable
  // sort leaves the reader's fault first where both name the same line.
  std::stable_sort(faults.begin(), faults.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
  if (!faults.empty()) return RefuseLines(echoes->name, faults, options.dryRun, context);
  // Under --verbose a real run has listed its areas by now, so a failed write of that list ends
  // the command before the area file is replaced.
  if (!context.OutputWritten()) return kRefused;
  const std::string counted = Plural(outcome.added.size(), "echomail area", "echomail areas");
  // With --update the count is given even when it is 0; without it renaming is not mentioned.
  const std::string renamed =
      options.update ? "; " + Plural(outcome.renamed.size(), "area", "areas") + " renamed" : "";
  const std::string notes = renamed + SkipNotes(outcome.skipped) + PassedOverNote(list);
  if (options.dryRun) {
    context.Note(counted + " would be added" + notes + "; nothing written (dry run)");
    return kDone;
  }
  // When every tag is skipped and no name changes, the file is not rewritten.
  if (!outcome.added.empty() || !outcome.renamed.empty()) {
    engine::ReplaceReadAreaFile(kind, asRead, content, lock.get());
  }
  context.Note(counted + " added to " + kind.areaFile + notes);
  return kDone;
}

}  // namespace

void SetUpReportCommand(CLI::App& app, CommandRun& chosen) {
  // CLI11 keeps references to these fields and fills them in while parsing, after this function
  // has returned. The callback made by RunWhenGiven holds the shared pointer and so keeps the
  // struct alive.
  auto options = std::make_shared<ReportOptions>();
  CLI::App* command = app.add_subcommand("report", "write MESSAGES.LST or FILECFG.LST, as F6 does");
  AddKindArgument(*command, options->kind);
  RunWhenGiven(*command, chosen, options, RunReport);
}

void SetUpExportCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<ExportOptions>();
  CLI::App* command = app.add_subcommand("export", "every area with every field to standard output");
  AddKindArgument(*command, options->kind);
  // IsMember compares case as well, so "JSON" is refused here and RunExport can compare with
  // "json" as it stands.
  command->add_option("--format", options->format, "csv (default) or json")
      ->check(CLI::IsMember({"csv", "json"}));
  command->add_option("--separator", options->separator, "between CSV values: , (default) or ;")
      ->check(CLI::IsMember({",", ";"}));
  RunWhenGiven(*command, chosen, options, RunExport);
}

void SetUpImportCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command = app.add_subcommand(
      "import", "write the values of an exported list (CSV or JSON) into the areas");
  AddKindArgument(*command, options->kind);
  command->add_option("file", options->file, FileOption("the list"))->required();
  command->add_flag("--dry-run", options->dryRun, "list what would change and write nothing");
  RunWhenGiven(*command, chosen, options, RunImport);
}

void SetUpAddEchoesCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<EchoOptions>();
  CLI::App* command = app.add_subcommand(
      "add-echoes", "append an echomail area for every new tag of an echo list, AREAS.BBS or tosser's EchoArea lines");
  command->add_option("file", options->file, FileOption("the list"))->required();
  command->add_option("--base", options->base, "message base of the new areas: jam (default), squish or fido")
      ->check(CLI::IsMember({"jam", "squish", "fido"}));
  // The check runs only on a path that is given. Without --path the template stays empty and is
  // not refused here.
  command->add_option("--path", options->pathTemplate,
                      "path of each area the list gives none for; {TAG} and {TAG8} stand for its tag")
      ->check(CheckPathTemplate);
  AddDriveOption(*command, options->drives);
  // Has no check of its own at parsing: the number of addresses is known only from AKA.PRO, so
  // RunAddEchoes looks at it after the BBS directory is entered.
  command->add_option("--aka", options->aka, "the address (position in AKA.PRO, from 0)");
  command->add_option("--group", options->group, "Group #1 of the new areas");
  command->add_option("--levels", options->levels, "read,write,sysop levels (default 0,0,0)")
      ->check(CheckLevels);
  command->add_flag("--dry-run", options->dryRun,
                    "list every tag that would be added or skipped and every line refused, and write nothing");
  command->add_flag("--compare", options->compare,
                    "list the tags only the list or only the BBS holds, write nothing; exit 1 when any");
  command->add_flag("--update", options->update, "give an area whose tag is listed the list's description as name");
  RunWhenGiven(*command, chosen, options, RunAddEchoes);
}

}  // namespace zorvan::shell
