/*
 * Pins down how drive lines such as "C:=/srv/bbs" become a map, and how that map turns DOS paths
 * into Linux paths and back. Most tests parse text directly, while two read from a scratch
 * directory, where options are merged over a file or no file exists. Failures appear as an empty
 * optional for a path and as an error text for a faulty line.
 */
#include "model/drive_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "tests/support/scratch_directory.h"

namespace zorvan::engine {
namespace {

DriveMap MapOf(std::string_view text) {
  DriveMapReading reading = ParseDriveMap(text, "ZORVAN.DRV");
  // The message is evaluated only when the check fails, so the optional is dereferenced only when
  // it holds an error.
  EXPECT_FALSE(reading.error) << *reading.error;
  return reading.map;
}

TEST(DriveMap, DosPathsTurnIntoLinuxPathsAndBack) {
  const DriveMap map = MapOf("; the BBS\r\nC: = /srv/bbs/\n\n  d:=/srv/bbs/files  \n");
  struct Case {
    std::string dos;
    std::optional<std::string> linux;
  };
  const Case cases[] = {
      {"C:\\PB\\JAM\\FSX_GEN", "/srv/bbs/PB/JAM/FSX_GEN"},
      {"C:\\", "/srv/bbs"},
      {"D:\\NEW\\uploads", "/srv/bbs/files/NEW/uploads"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinuxPathOf(map, c.dos), c.linux) << c.dos;
    EXPECT_EQ(DosPathOf(map, *c.linux), c.dos) << *c.linux;
  }
}

TEST(DriveMap, PathsNoDriveHoldsHaveNone) {
  const DriveMap map = MapOf("C:=/srv/bbs\n");
  // The last path goes down one level and up two, which would leave the drive's directory.
  for (const char* dos : {"E:\\PB\\JAM", "\\PB\\JAM", "JAM\\FSX_GEN", "C:JAM", "C:\\..\\etc\\passwd",
                          "C:\\PB\\..\\..\\etc"}) {
    EXPECT_EQ(LinuxPathOf(map, dos), std::nullopt) << dos;
  }
  // /srv/bbsx shares only leading characters with /srv/bbs, so a match must end at a separator.
  for (const char* linux : {"/srv/bbsx/JAM", "/srv", "srv/bbs/JAM", "/srv/bbs/../etc", "/srv/bbs/a:b",
                            "/srv/bbs/a\\b"}) {
    EXPECT_EQ(DosPathOf(map, linux), std::nullopt) << linux;
  }
  // Either slash, doubled separators and "." parts name the same directory.
  EXPECT_EQ(LinuxPathOf(map, "c:/PB//JAM\\.\\X\\"), "/srv/bbs/PB/JAM/X");
  EXPECT_EQ(DosPathOf(map, "/srv/bbs/PB/./JAM/old/../X/"), "C:\\PB\\JAM\\X");
}

TEST(DriveMap, TheLinuxRootMapsEverything) {
  const DriveMap map = MapOf("Z:=/\n");
  EXPECT_EQ(LinuxPathOf(map, "Z:\\home\\bbs"), "/home/bbs");
  EXPECT_EQ(DosPathOf(map, "/home/bbs"), "Z:\\home\\bbs");
}

TEST(DriveMap, AFaultyLineIsRefusedByItsNumber) {
  const char* lines[] = {"C /srv/bbs", "CD:=/srv", "1:=/srv", "C:=srv/bbs", "C:=", "C:=/../x"};
  for (const char* line : lines) {
    // The comment line counts too, which puts the faulty line third.
    const DriveMapReading reading = ParseDriveMap(std::string("; map\nC:=/srv\n") + line + "\n", "ZORVAN.DRV");
    ASSERT_TRUE(reading.error) << line;
    EXPECT_TRUE(reading.error->starts_with("ZORVAN.DRV, line 3: ")) << *reading.error;
  }
}

TEST(DriveMap, OptionsAddToTheFileAndOverrideItsLetters) {
  const testing::ScratchDirectory directory;
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream("zorvan.drv") << "C:=/srv/bbs\nD:=/mnt/cd\n";
  const DriveMapReading reading = ReadDriveMap({"c:=/home/bbs", "E: = /mnt/usb"});
  ASSERT_FALSE(reading.error) << *reading.error;
  EXPECT_EQ(LinuxPathOf(reading.map, "C:\\PB"), "/home/bbs/PB");
  EXPECT_EQ(LinuxPathOf(reading.map, "D:\\X"), "/mnt/cd/X");
  EXPECT_EQ(LinuxPathOf(reading.map, "E:\\Y"), "/mnt/usb/Y");
  EXPECT_EQ(ReadDriveMap({"C=/x"}).error, "--drive C=/x: is no \"C:=/linux/directory\" line");
}

TEST(DriveMap, NoFileIsAnEmptyMap) {
  const testing::ScratchDirectory directory;
  const DriveMapReading reading = ReadDriveMap({});
  EXPECT_FALSE(reading.error);
  EXPECT_TRUE(reading.map.drives.empty());
}

}  // namespace
}  // namespace zorvan::engine
