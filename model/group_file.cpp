#include "model/group_file.h"

#include <algorithm>
#include <array>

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

}  // namespace zorvan::engine
