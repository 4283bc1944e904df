/*
 * Holds one private anonymous mapping and returns it to the system once. A move empties its
 * source, so the destructor and move assignment unmap only what the object still owns. Residency
 * counting and faulting in both work by whole pages.
 */
#include "platform/page_region.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace zorvan::platform {

namespace {

// 5000 bytes in units of 4096 give 9095 / 4096 * 4096 = 8192.
std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

PageRegion::PageRegion(std::size_t capacity) : capacity_(capacity) {
  // mmap refuses a length of zero, so an empty region maps one byte while capacity_ stays 0.
  mappedSize_ = capacity == 0 ? 1 : capacity;
  mapping_ = mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) {
    mapping_ = nullptr;
    throw std::bad_alloc();
  }
  data_ = static_cast<std::uint8_t*>(mapping_);
}

PageRegion::~PageRegion() {
  if (mapping_) munmap(mapping_, mappedSize_);
}

PageRegion::PageRegion(PageRegion&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PageRegion& PageRegion::operator=(PageRegion&& other) noexcept {
  if (this != &other) {
    // Unmapped before its address is overwritten; spans taken from it end here.
    if (mapping_) munmap(mapping_, mappedSize_);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

std::size_t PageRegion::ResidentBytes() const {
  if (capacity_ == 0) return 0;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t length = RoundUp(capacity_, page);
  std::vector<unsigned char> inMemory(length / page);
  if (mincore(data_, length, inMemory.data()) != 0) return 0;
  std::size_t pages = 0;
  // Only the lowest bit of mincore's byte tells residency.
  for (unsigned char flags : inMemory) pages += flags & 1;
  return pages * page;
}

void PageRegion::FaultIn(std::size_t from, std::size_t to) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 5000 becomes 4096, so each step lands on a page start and the last page
  // is not skipped.
  from = from / page * page;
  to = std::min(to, capacity_);
  if (from >= to) return;
  // Each page written once, its byte kept: a read first would map the shared page of
  // zeros and fault a second time on the write.
  for (std::size_t at = from; at < to; at += page) __atomic_fetch_or(data_ + at, 0, __ATOMIC_RELAXED);
}

}  // namespace zorvan::platform
