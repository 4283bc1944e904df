#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan::fixtures {

// ProBoard files of our own making, for the tests, the benchmarks and the demo.

struct MessageAreaFields {
  std::int16_t number = 0;  // 0: the area's position + 1
  std::string name{};
  std::uint8_t msgType = 0;
  std::uint8_t msgKind = 0;
  std::uint8_t msgBase = 1;  // 0 Hudson, 1 Squish, 2 *.MSG, 3 JAM
  std::int16_t hudsonBase = 0;
  std::string path{};
  std::uint16_t readLevel = 0;
  std::uint16_t writeLevel = 0;
  std::uint16_t sysopLevel = 0;
  std::uint32_t readFlags = 0;  // flag A is bit 31, flag 6 bit 0
  std::uint32_t writeFlags = 0;
  std::uint32_t sysopFlags = 0;
  std::uint32_t readFlagsDenied = 0;
  std::uint32_t writeFlagsDenied = 0;
  std::uint32_t sysopFlagsDenied = 0;
  std::string origin{};
  std::int16_t aka = 0;
  std::int16_t killRcvdDays = 0;
  std::int16_t killDays = 0;
  std::int16_t maxMsgs = 0;
  std::string sysop{};
  std::uint16_t replyArea = 0;
  std::string echoTag{};
  std::string qwkName{};
  std::array<std::uint8_t, 4> groups{};
  std::uint8_t allGroups = 0;
  std::uint8_t nameOptions = 0;
  // Written over every byte the record does not otherwise set (behind the text
  // terminators, keptByte, keptTail), so tests can see that copies carry them.
  // Every numeric field is written, those left at their default as 0.
  std::uint8_t filler = 0;
};

struct FileAreaFields {
  std::string name{};
  std::string listingFile{};
  std::string fileLocation{};
  std::uint16_t accessLevel = 0;
  std::uint32_t accessFlags = 0;
  std::uint8_t copyLocal = 0;
  std::uint16_t maxFiles = 0;
  std::uint16_t maxKBytes = 0;
  std::uint8_t notInTopFiles = 0;
  std::uint8_t freeArea = 0;
  std::array<std::uint8_t, 4> groups{};
  std::uint8_t allGroups = 0;
  std::uint32_t deniedFlags = 0;
  std::uint8_t dateFormat = 0;
  std::uint8_t filler = 0;  // as for message areas (behind the texts, keptByte, keptTail)
};

using Bytes = std::vector<std::uint8_t>;

Bytes MessageArea(const MessageAreaFields& fields, int position = 0);  // 500 bytes
Bytes MessageAreas(const std::vector<MessageAreaFields>& areas);     // concatenated
Bytes FileArea(const FileAreaFields& fields);                          // 266 bytes
Bytes FileAreas(const std::vector<FileAreaFields>& areas);
Bytes GroupRecords(const std::vector<std::string>& names);  // 100-byte records
Bytes AkaRecords(const std::vector<std::array<std::uint16_t, 4>>& addresses);  // 8-byte
Bytes SettingsRecord(std::uint16_t column);  // the 2-byte settings file

// Areas "Area 1" ... "Area n" (message areas numbered 1 ... n).
std::vector<MessageAreaFields> NumberedMessageAreas(int count);
std::vector<FileAreaFields> NumberedFileAreas(int count);

// A whole BBS directory.
struct BbsContents {
  std::vector<MessageAreaFields> messageAreas;
  std::vector<FileAreaFields> fileAreas;
  std::vector<std::string> messageGroups;
  std::vector<std::string> fileGroups;
  std::vector<std::array<std::uint16_t, 4>> akas;
  std::optional<std::uint16_t> messageColumn = 1;  // nothing: no MZORVAN.CFG
  std::optional<std::uint16_t> fileColumn = 1;     // nothing: no FZORVAN.CFG
};

// Writes MESSAGES.PB, FILECFG.PRO, MGROUPS.PB, FGROUPS.PB, AKA.PRO and the settings
// files into the directory (created if missing).
void WriteBbsDirectory(const std::string& directory, const BbsContents& fields);

// The demo BBS: some 60 message areas of all four bases (Hudson boards among them),
// 40 file areas, five addresses, a few groups, both settings files.
BbsContents DemoBbs();

// A BBS from a compact text description, one item a line; see fixture_builder.cpp.
BbsContents ParseBbsDescription(std::string_view text);

void WriteBytes(const std::string& path, const Bytes& bytes);

// The flag set of the letters given, in any order: Flags("A6") has bits 31 and 0.
std::uint32_t Flags(std::string_view letters);

}  // namespace zorvan::fixtures
