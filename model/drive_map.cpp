/*
 * Keeps a table of drive letters and Linux directories and translates paths through it in both
 * directions. The table is filled line by line from the map file and then from the command-line
 * options, both through AddDrive, so a later entry for a letter replaces an earlier one. Each
 * translation cuts the path into parts, resolves "." and ".." on the text alone without asking the
 * file system, and joins the parts again behind the other side's root. Faults in the input come
 * back as text, and a path that cannot be translated comes back as nothing.
 */
#include "model/drive_map.h"

#include <algorithm>

#include "platform/command_input.h"
#include "platform/files.h"

namespace zorvan::engine {

namespace {

// The "\r" lets a file with DOS line ends read the same, as lines are cut at "\n" only.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The parts of a path between its separators, "." dropped and ".." taking back the
// part before it; nothing when a ".." would climb above the first part.
std::optional<std::vector<std::string_view>> PathParts(std::string_view path,
                                                        std::string_view separators) {
  // The parts are views into the caller's text, so that text must outlive them.
  std::vector<std::string_view> parts;
  // The "<=" allows a last, empty part behind a closing separator: "/srv//bbs/" gives "", "srv",
  // "", "bbs", "", of which two are kept. The end is held to path.size(), so start passes it by
  // one and the loop stops.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find_first_of(separators, start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

// A root that already ends in the separator gets no second one: "/" with "srv" and "bbs" becomes
// "/srv/bbs". Without parts the root comes back as it is.
std::string Joined(std::string_view root, const std::vector<std::string_view>& parts, char separator) {
  std::string path(root);
  for (const std::string_view part : parts) {
    if (path.empty() || path.back() != separator) path += separator;
    path += part;
  }
  return path;
}

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return UpperLetter(c) >= 'A' && UpperLetter(c) <= 'Z'; }

// "/srv/bbs/" and "/srv//bbs" are the directory "/srv/bbs".
std::optional<std::string> RootOf(std::string_view directory) {
  if (!directory.starts_with('/')) return std::nullopt;
  const auto parts = PathParts(directory, "/");
  if (!parts) return std::nullopt;
  return Joined("/", *parts, '/');
}

// The pointer leads into map.drives and holds only until the map is changed.
const MappedDrive* DriveOf(const DriveMap& map, char letter) {
  const auto found = std::find_if(map.drives.begin(), map.drives.end(),
                                  [&](const MappedDrive& drive) { return drive.letter == UpperLetter(letter); });
  return found == map.drives.end() ? nullptr : &*found;
}

// The parts of a Linux path behind the root, when the root holds it.
std::optional<std::vector<std::string_view>> PartsWithin(const std::vector<std::string_view>& path,
                                                         const std::string& root) {
  // A root stored by AddDrive has been through RootOf and holds no "..", so there are always parts
  // here. Whole parts are compared, so /srv/bbs does not hold /srv/bbs2.
  const auto rootParts = PathParts(root, "/");
  if (rootParts->size() > path.size() || !std::equal(rootParts->begin(), rootParts->end(), path.begin())) {
    return std::nullopt;
  }
  return std::vector<std::string_view>(path.begin() + static_cast<std::ptrdiff_t>(rootParts->size()),
                                       path.end());
}

}  // namespace

// The first "=" divides the line, so the directory may itself contain one. The map is changed only
// after both sides have passed, so a refused line leaves it as it was.
std::optional<std::string> AddDrive(DriveMap& map, std::string_view line) {
  const std::size_t equals = line.find('=');
  const std::string_view drive = Trimmed(line.substr(0, equals));
  if (equals == std::string_view::npos || drive.size() != 2 || !IsLetter(drive[0]) || drive[1] != ':') {
    return "is no \"C:=/linux/directory\" line";
  }
  const std::optional<std::string> root = RootOf(Trimmed(line.substr(equals + 1)));
  if (!root) return "the directory of " + std::string(drive) + " must be an absolute Linux path";
  const MappedDrive mapped{UpperLetter(drive[0]), *root};
  // Taking the old entry out first keeps each letter once; the new one goes to the end, which
  // counts when DosPathOf meets equal directories.
  std::erase_if(map.drives, [&](const MappedDrive& held) { return held.letter == mapped.letter; });
  map.drives.push_back(mapped);
  return std::nullopt;
}

DriveMapReading ParseDriveMap(std::string_view text, std::string_view source) {
  DriveMapReading reading;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trimmed(text.substr(start, end - start));
    // Counted before comments and blank lines are skipped, so an error names the line an editor
    // shows.
    ++number;
    start = end + 1;
    if (line.empty() || line.starts_with(';')) continue;
    if (const auto fault = AddDrive(reading.map, line)) {
      reading.error = std::string(source) + ", line " + std::to_string(number) + ": " + *fault;
      return reading;
    }
  }
  return reading;
}

DriveMapReading ReadDriveMap(const std::vector<std::string>& driveOptions) {
  DriveMapReading reading;
  if (platform::FileExists(kDriveMapFile)) {
    const std::string name = platform::ResolveFileName(kDriveMapFile);
    // A map is a few lines; anything past a mebibyte is no drive map.
    platform::InputPieces pieces(name, std::size_t{1} << 20);
    reading = ParseDriveMap(platform::WholeInput(pieces), name);
    if (reading.error) return reading;
  }
  for (const std::string& option : driveOptions) {
    if (const auto fault = AddDrive(reading.map, option)) {
      reading.error = "--drive " + option + ": " + *fault;
      return reading;
    }
  }
  return reading;
}

std::optional<std::string> LinuxPathOf(const DriveMap& map, std::string_view dosPath) {
  if (dosPath.size() < 2 || dosPath[1] != ':') return std::nullopt;
  const MappedDrive* drive = DriveOf(map, dosPath[0]);
  const std::string_view rest = dosPath.substr(2);
  // "C:" alone is the drive's root, but "C:PB" is refused, having no separator behind the colon.
  if (!drive || !(rest.empty() || rest.starts_with('\\') || rest.starts_with('/'))) return std::nullopt;
  const auto parts = PathParts(rest, "\\/");
  if (!parts) return std::nullopt;
  return Joined(drive->root, *parts, '/');
}

std::optional<std::string> DosPathOf(const DriveMap& map, std::string_view linuxPath) {
  if (!linuxPath.starts_with('/')) return std::nullopt;
  const auto parts = PathParts(linuxPath, "/");
  if (!parts) return std::nullopt;
  if (std::any_of(parts->begin(), parts->end(),
                  [](std::string_view part) { return part.find_first_of("\\:") != std::string_view::npos; })) {
    return std::nullopt;
  }
  // The drive whose directory lies deepest: with C: at /srv/bbs and D: at
  // /srv/bbs/files, /srv/bbs/files/new is D:\NEW.
  const MappedDrive* closest = nullptr;
  std::optional<std::vector<std::string_view>> within;
  for (const MappedDrive& drive : map.drives) {
    auto rest = PartsWithin(*parts, drive.root);
    // Fewer parts left over means a deeper root. On a tie the drive that stands first in the map
    // stays.
    if (rest && (!within || rest->size() < within->size())) {
      closest = &drive;
      within = std::move(rest);
    }
  }
  if (!closest) return std::nullopt;
  // The parts keep their case, and a path that is the root itself gives "D:\".
  return Joined(std::string{closest->letter, ':', '\\'}, *within, '\\');
}

}  // namespace zorvan::engine
