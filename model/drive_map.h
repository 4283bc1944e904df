#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan::engine {

// Where the drives the BBS sees under DOSBox or dosemu lie on Linux, so that a path
// the BBS holds (C:\PB\JAM\FSX_GEN) can be given to the programs that run beside it on
// Linux (the tosser: /srv/bbs/PB/JAM/FSX_GEN), and a path of theirs taken back.
//
// The sysop keeps the map in ZORVAN.DRV in the BBS directory, one drive a line:
//
//   ; the BBS's C: is the directory DOSBox mounts
//   C: = /srv/bbs
//   D:=/mnt/cdrom
//
// Blank lines and lines beginning with ";" are comments; blanks around the "=" and at
// both ends are passed over. The Linux directory is absolute and may hold blanks.
// `--drive C:=/srv/bbs` adds a drive to the file's (or gives a drive the file names a
// directory of its own).

inline constexpr std::string_view kDriveMapFile = "ZORVAN.DRV";

struct MappedDrive {
  char letter = 'C';  // upper-case
  std::string root;   // absolute, without "." or ".." parts; no "/" behind unless "/"
};

struct DriveMap {
  std::vector<MappedDrive> drives;  // each letter once
};

// Adds "C:=/srv/bbs" (blanks allowed around the parts) to the map, replacing what
// the letter had; why not, when it is no such line.
std::optional<std::string> AddDrive(DriveMap& map, std::string_view line);

struct DriveMapReading {
  DriveMap map;
  std::optional<std::string> error;  // "ZORVAN.DRV, line 3: ..." or "--drive ...: ..."
};

// The map a text in ZORVAN.DRV's format gives; `source` names it in errors.
DriveMapReading ParseDriveMap(std::string_view text, std::string_view source);

// ZORVAN.DRV of the current directory (found ignoring case; no file is an empty
// map), then each --drive option in order.
DriveMapReading ReadDriveMap(const std::vector<std::string>& driveOptions);

// The Linux path a DOS path names: "X:\..." or "X:/..." on a mapped drive; nothing for
// a path of a drive the map lacks, one without a drive, or one whose ".." parts would
// leave the drive. The parts keep their case: DOS finds them in any case, Linux as
// the tosser was given them.
std::optional<std::string> LinuxPathOf(const DriveMap& map, std::string_view dosPath);

// The DOS path of an absolute Linux path, on the drive whose directory holds it most
// closely; nothing when no drive does, or a part of it cannot be named in DOS (it
// holds a "\" or ":").
std::optional<std::string> DosPathOf(const DriveMap& map, std::string_view linuxPath);

}  // namespace zorvan::engine
