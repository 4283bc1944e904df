#include "model/area_file_buffer.h"

#include "model/area_file.h"
#include "model/editor.h"
#include "platform/record_file.h"

namespace zorvan::engine {

AreaFileBuffer::AreaFileBuffer(std::size_t recordSize)
    : recordSize_(recordSize), region_(static_cast<std::size_t>(kMaxAreas) * recordSize),
      tail_(recordSize) {}

void AreaFileBuffer::Refresh(const AreaKind& kind) {
  if (held_ && platform::IdentityAt(kind.areaFile) == identity_) return;
  Read(kind);
}

platform::FileIdentity AreaFileBuffer::Read(const AreaKind& kind,
                                            std::shared_ptr<platform::WriteWatch>* watch) {
  platform::RecordFile file = platform::RecordFile::OpenForReading(kind.areaFile, 1);
  for (;;) {
    if (watch) *watch = platform::WriteWatch::On(file.descriptor(), file.name());
    const platform::FileIdentity before = platform::IdentityOf(file.descriptor(), file.name());
    const AreaFileParts parts = PartsOfAreaFile(kind, before.size);
    const std::size_t whole = parts.records;
    count_ = static_cast<int>(whole / recordSize_);
    tailSize_ = parts.tail;
    if (whole > 0) file.Read(0, region_.bytes().first(whole));
    if (tailSize_ > 0) {
      file.Read(static_cast<std::int64_t>(whole), std::span(tail_).first(tailSize_));
    }
    if (platform::IdentityOf(file.descriptor(), file.name()) == before) {
      file.Close();
      identity_ = before;
      held_ = true;
      return before;
    }
  }
}

}  // namespace zorvan::engine
