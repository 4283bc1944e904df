// ProBoard files made by our own code.
//
// A BBS description is read one line at a time; blank lines and lines starting with
// "#" are skipped. Every line is an item word followed by its arguments:
//
//   message KEY=VALUE ...   a message area, in file order
//   file KEY=VALUE ...      a file area, in file order
//   messages N              N numbered message areas "Area k" (k = their position + 1)
//   files N                 N numbered file areas
//   mgroup NAME             the next record of MGROUPS.PB (the rest of the line)
//   fgroup NAME             the next record of FGROUPS.PB
//   aka Z:N/F.P             the next record of AKA.PRO (".P" may be left out)
//   mcolumn N | nomcolumn   MZORVAN.CFG holds N | there is no MZORVAN.CFG
//   fcolumn N | nofcolumn   the same for FZORVAN.CFG
//
// A VALUE is a word without blanks or a text in double quotes, taken as it stands
// (backslashes included; a quoted text cannot hold a double quote). Numbers are
// decimal, or hexadecimal after "0x"; flag sets are letters A-Z and 1-6 ("-" for
// none); group lists are up to four numbers separated by commas.
//
// Message keys: number, name, type, kind, base (hudson, squish, msg, jam or 0-3),
// board (the Hudson board number), path, read, write, sysoplevel, readflags,
// writeflags, sysopflags, readdenied, writedenied, sysopdenied, origin, aka, killrcvd,
// kill, maxmsgs, sysop, reply, echo, qwk, groups, allgroups, nameoptions, filler.
// File keys: name, list, location, level, flags, copylocal, maxfiles, maxkbytes,
// nottop, free, groups, allgroups, denied, dateformat, filler.
//
//   message name="Net Mail" base=squish path=C:\PB\MSG\NET read=10 groups=1,2
//   file name="Uploads" location=C:\FILES\UP\ level=20 groups=3
//   mgroup Fido
//   aka 2:280/1.0
//
// A malformed line throws std::invalid_argument naming its line number.

#include "tools/fixture_builder.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "fileedit/file_area_record.h"
#include "msgedit/message_area_record.h"

namespace zorvan::fixtures {

namespace {

constexpr std::size_t kGroupRecordSize = 100;
constexpr std::size_t kAkaRecordSize = 8;
constexpr std::string_view kFlagLettersByBit = "654321ZYXWVUTSRQPONMLKJIHGFEDCBA";

void AppendWord(Bytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

Bytes MessageArea(const MessageAreaSpec& wanted, int position) {
  Bytes bytes(msgedit::kMessageAreaSize, wanted.filler);
  msgedit::MessageAreaView area(bytes);
  area.setAreaNumber(wanted.number != 0 ? wanted.number : static_cast<std::int16_t>(position + 1));
  area.setHudsonBase(wanted.hudsonBase);
  area.setName(wanted.name);
  area.setMsgType(wanted.msgType);
  area.setMsgKind(wanted.msgKind);
  area.setMsgBase(wanted.msgBase);
  area.setPath(wanted.path);
  area.setNameOptions(wanted.nameOptions);
  area.setReadLevel(wanted.readLevel);
  area.setReadFlags(wanted.readFlags);
  area.setReadFlagsDenied(wanted.readFlagsDenied);
  area.setWriteLevel(wanted.writeLevel);
  area.setWriteFlags(wanted.writeFlags);
  area.setWriteFlagsDenied(wanted.writeFlagsDenied);
  area.setSysopLevel(wanted.sysopLevel);
  area.setSysopFlags(wanted.sysopFlags);
  area.setSysopFlagsDenied(wanted.sysopFlagsDenied);
  area.setOrigin(wanted.origin);
  area.setAka(wanted.aka);
  area.setKillRcvdDays(wanted.killRcvdDays);
  area.setKillDays(wanted.killDays);
  area.setMaxMsgs(wanted.maxMsgs);
  area.setSysop(wanted.sysop);
  area.setReplyArea(wanted.replyArea);
  area.setEchoTag(wanted.echoTag);
  area.setQwkName(wanted.qwkName);
  for (int group = 0; group < 4; ++group) {
    area.setGroups(group, wanted.groups[static_cast<std::size_t>(group)]);
  }
  area.setAllGroups(wanted.allGroups);
  return bytes;
}

Bytes MessageAreas(const std::vector<MessageAreaSpec>& wantedAreas) {
  Bytes bytes;
  bytes.reserve(wantedAreas.size() * msgedit::kMessageAreaSize);
  for (std::size_t position = 0; position < wantedAreas.size(); ++position) {
    Bytes record = MessageArea(wantedAreas[position], static_cast<int>(position));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

Bytes FileArea(const FileAreaSpec& wanted) {
  Bytes bytes(fileedit::kFileAreaSize, wanted.filler);
  fileedit::FileAreaView area(bytes);
  area.setName(wanted.name);
  area.setListingFile(wanted.listingFile);
  area.setFileLocation(wanted.fileLocation);
  area.setAccessLevel(wanted.accessLevel);
  area.setAccessFlags(wanted.accessFlags);
  area.setCopyLocal(wanted.copyLocal);
  area.setMaxFiles(wanted.maxFiles);
  area.setMaxKBytes(wanted.maxKBytes);
  area.setNotInTopFiles(wanted.notInTopFiles);
  area.setFreeArea(wanted.freeArea);
  for (int group = 0; group < 4; ++group) {
    area.setGroups(group, wanted.groups[static_cast<std::size_t>(group)]);
  }
  area.setAllGroups(wanted.allGroups);
  area.setDeniedFlags(wanted.deniedFlags);
  area.setDateFormat(wanted.dateFormat);
  return bytes;
}

Bytes FileAreas(const std::vector<FileAreaSpec>& wantedAreas) {
  Bytes bytes;
  bytes.reserve(wantedAreas.size() * fileedit::kFileAreaSize);
  for (const FileAreaSpec& wanted : wantedAreas) {
    Bytes record = FileArea(wanted);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

Bytes GroupRecords(const std::vector<std::string>& names) {
  Bytes bytes(names.size() * kGroupRecordSize, 0);
  for (std::size_t group = 0; group < names.size(); ++group) {
    std::string_view name = std::string_view(names[group]).substr(0, kGroupRecordSize - 1);
    std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(group * kGroupRecordSize));
  }
  return bytes;
}

Bytes AkaRecords(const std::vector<std::array<std::uint16_t, 4>>& addresses) {
  Bytes bytes;
  bytes.reserve(addresses.size() * kAkaRecordSize);
  for (const auto& address : addresses) {
    for (std::uint16_t part : address) AppendWord(bytes, part);
  }
  return bytes;
}

Bytes SettingsRecord(std::uint16_t column) {
  Bytes bytes;
  AppendWord(bytes, column);
  return bytes;
}

std::vector<MessageAreaSpec> NumberedMessageAreas(int count) {
  std::vector<MessageAreaSpec> areas(static_cast<std::size_t>(std::max(count, 0)));
  for (int position = 0; position < count; ++position) {
    auto& area = areas[static_cast<std::size_t>(position)];
    area.number = static_cast<std::int16_t>(position + 1);
    area.name = "Area " + std::to_string(position + 1);
  }
  return areas;
}

std::vector<FileAreaSpec> NumberedFileAreas(int count) {
  std::vector<FileAreaSpec> areas(static_cast<std::size_t>(std::max(count, 0)));
  for (int position = 0; position < count; ++position) {
    areas[static_cast<std::size_t>(position)].name = "Area " + std::to_string(position + 1);
  }
  return areas;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteBbsDirectory(const std::string& directory, const BbsSpec& wanted) {
  std::filesystem::create_directories(directory);
  auto at = [&](const char* name) { return (std::filesystem::path(directory) / name).string(); };
  WriteBytes(at("MESSAGES.PB"), MessageAreas(wanted.messageAreas));
  WriteBytes(at("FILECFG.PRO"), FileAreas(wanted.fileAreas));
  WriteBytes(at("MGROUPS.PB"), GroupRecords(wanted.messageGroups));
  WriteBytes(at("FGROUPS.PB"), GroupRecords(wanted.fileGroups));
  WriteBytes(at("AKA.PRO"), AkaRecords(wanted.akas));
  // A settings file left out must not survive from an earlier run.
  auto writeSettings = [&](const char* name, const std::optional<std::uint16_t>& column) {
    if (column) {
      WriteBytes(at(name), SettingsRecord(*column));
    } else {
      std::filesystem::remove(at(name));
    }
  };
  writeSettings("MZORVAN.CFG", wanted.messageColumn);
  writeSettings("FZORVAN.CFG", wanted.fileColumn);
}

std::uint32_t Flags(std::string_view letters) {
  std::uint32_t flags = 0;
  for (char letter : letters) {
    if (letter == '-') continue;
    std::size_t bit = kFlagLettersByBit.find(letter);
    if (bit == std::string_view::npos) {
      throw std::invalid_argument("no flag " + std::string(1, letter));
    }
    flags |= std::uint32_t{1} << bit;
  }
  return flags;
}

}  // namespace zorvan::fixtures
