#include "model/group_file.h"

#include <algorithm>
#include <array>

#include "platform/files.h"
#include "platform/record_file.h"

namespace zorvan::engine {

using platform::RecordFile;

namespace {

constexpr std::size_t kGroupNameWidth = 80;

}  // namespace

// The count is taken as the 64-bit value it is before it is narrowed: a file of
// 2^32 + 2 records is not two groups.
int countGroups(const AreaKind& kind) {
  RecordFile file = RecordFile::OpenForReading(kind.groupFile, kGroupRecordSize);
  const std::int64_t count = file.SizeInRecords();
  file.Close();
  return static_cast<int>(std::min<std::int64_t>(count, kLargestGroup));
}

std::string GroupName(std::span<const std::uint8_t> record) {
  std::span<const std::uint8_t> field = record.first(std::min(record.size(), kGroupNameWidth));
  return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

std::string GroupNameAt(const AreaKind& kind, int group) {
  RecordFile file = RecordFile::OpenForReading(kind.groupFile, kGroupRecordSize);
  std::string name;
  if (group <= file.SizeInRecords()) {
    std::array<std::uint8_t, kGroupRecordSize> record{};
    file.Read(group - 1, record);
    name = GroupName(record);
  }
  file.Close();
  return name;
}

std::vector<bool> GroupsNamed(const AreaKind& kind) {
  if (!platform::FileExists(kind.groupFile)) return {};
  RecordFile file = RecordFile::OpenForReading(kind.groupFile, kGroupRecordSize);
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(file.SizeInRecords(), kLargestGroup));
  std::vector<std::uint8_t> records(count * kGroupRecordSize);
  if (!records.empty()) file.Read(0, records);
  file.Close();
  std::vector<bool> named;
  named.reserve(count);
  for (std::size_t at = 0; at < records.size(); at += kGroupRecordSize) {
    named.push_back(!GroupName(std::span(records).subspan(at, kGroupRecordSize)).empty());
  }
  return named;
}

}  // namespace zorvan::engine
