#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/area_kind.h"
#include "model/drive_map.h"

namespace zorvan::engine {

// The mistakes in an area file that the BBS trips on, found before it does. An error
// makes the BBS misbehave; a warning may.
enum class Severity { kError, kWarning };

std::string_view SeverityWord(Severity severity);  // "error" / "warning"

struct AreaFinding {
  int position;  // from 0
  Severity severity;
  std::string message;  // in the sysop's words, without the area itself
  std::optional<int> other;  // position of the area it collides with
  // The BBS refuses the whole area: the commands that write refuse to make one.
  bool refused = false;
  // What the finding is wherever its area lies: the rule (a row of the rules) and the
  // value it found ("FIDO_CHAT"), empty for a rule that names none.
  int rule = 0;
  std::string value;
};

// What the checks look the areas' numbers up in, read once before they run.
struct CheckLookups {
  std::size_t akaAddresses = 0;  // records of AKA.PRO (0 without the file)
  // Per group from group 1: true where its record holds a name.
  std::vector<bool> groupNamed;
  // Where the BBS's drives lie, for the rules that look for its paths on disk; none
  // look without a drive, nor at a path on a drive the map lacks.
  DriveMap drives;
};

// Every finding of every rule that fits the kind, by area and then in the order of
// the rules. Each rule looks at each area once; a rule that wants a value once per
// file keeps the first area holding it, so the whole check is linear in the areas.
// Areas without a name are unused slots and are not checked, but for the rule that
// finds one still configured.
std::vector<AreaFinding> CheckAreas(const AreaKind& kind, std::span<const std::uint8_t> records,
                                    const CheckLookups& lookups);

// The same check taken a stretch of areas at a time, so that an editor can work on it
// while it waits for the operator's next key. The records must stay as they are until
// the findings are taken.
class AreaChecker {
 public:
  AreaChecker(const AreaKind& kind, std::span<const std::uint8_t> records, CheckLookups lookups);
  AreaChecker(AreaChecker&&) noexcept;
  AreaChecker& operator=(AreaChecker&&) noexcept;
  ~AreaChecker();

  // Checks the areas before position `end` not checked yet; true once all are.
  bool CheckUpTo(int end);
  int Checked() const;
  // Every finding, once the rest of the areas are checked.
  std::vector<AreaFinding> TakeFindings();

 private:
  struct Pass;
  std::unique_ptr<Pass> pass_;
};

// The findings a change makes that were not there before: those of `after` that
// match no finding of `before`, first of the same area and words, then of the same
// rule and value in any area, as a command that moves areas moves their findings and
// the numbers they name. Both lists as the check gives them, by area. For the
// editors' row-25 note and the command line's dry runs.
std::vector<AreaFinding> NewFindings(const std::vector<AreaFinding>& before,
                                     const std::vector<AreaFinding>& after);

// The kind's group file and, for areas with an address, AKA.PRO; a missing file holds
// nothing, so every number looked up in it is found wanting. The paths of the areas
// are looked for through `drives`.
CheckLookups ReadCheckLookups(const AreaKind& kind, DriveMap drives = {});

// The number the list shows for a position ("area 12").
int ShownNumber(const AreaKind& kind, int position);

// The name of the area at a position, as its record holds it (code page 437).
std::string AreaName(const AreaKind& kind, std::span<const std::uint8_t> records, int position);

// One line: "area 12 'Fido chat': echo tag FIDO_CHAT is also area 40's"; texts of the
// file as they are (code page 437).
std::string FindingLine(const AreaKind& kind, std::span<const std::uint8_t> records,
                        const AreaFinding& finding);

}  // namespace zorvan::engine
