#include "engine/area_file_buffer.h"

#include "engine/editor.h"
#include "platform/record_file.h"

namespace zorvan::engine {

AreaFileBuffer::AreaFileBuffer(std::size_t recordSize)
    : recordSize_(recordSize), region_(static_cast<std::size_t>(kMaxAreas) * recordSize),
      tail_(recordSize) {}

void AreaFileBuffer::Read(const AreaKind& kind) {
  platform::RecordFile file = platform::RecordFile::Open(kind.areaFile, 1);
  const auto size = static_cast<std::size_t>(file.SizeInRecords());
  const std::size_t whole = size - size % recordSize_;
  if (whole > region_.bytes().size()) region_ = platform::PageRegion(whole);
  count_ = static_cast<int>(whole / recordSize_);
  tailSize_ = size - whole;
  if (whole > 0) file.Read(0, region_.bytes().first(whole));
  if (tailSize_ > 0) file.Read(static_cast<std::int64_t>(whole), std::span(tail_).first(tailSize_));
  file.Close();
}

}  // namespace zorvan::engine
