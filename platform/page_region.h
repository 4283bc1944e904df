#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zorvan::platform {

// Memory for a whole file, mapped rather than allocated: no byte of it is zero-filled
// or faulted in before it is first written, and what is once faulted in stays until
// the region goes, so a buffer kept for the run pays its page faults once. Huge pages
// are not asked for: faulting them in, with the compaction the system does for them,
// costs the start more than their fewer faults save later. A failed mapping is a lack of memory
// (std::bad_alloc).
class PageRegion {
 public:
  explicit PageRegion(std::size_t capacity);
  ~PageRegion();
  PageRegion(PageRegion&& other) noexcept;
  PageRegion& operator=(PageRegion&& other) noexcept;
  PageRegion(const PageRegion&) = delete;
  PageRegion& operator=(const PageRegion&) = delete;

  std::span<std::uint8_t> bytes() const { return {data_, capacity_}; }
  // The bytes of the region that are in memory now.
  std::size_t ResidentBytes() const;
  // Brings the pages of bytes [from, to) into memory, their content kept, so that the
  // first writes there later pay no page faults.
  void FaultIn(std::size_t from, std::size_t to);

 private:
  void* mapping_ = nullptr;
  std::size_t mappedSize_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace zorvan::platform
