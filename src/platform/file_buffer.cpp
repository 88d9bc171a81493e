/*
 * Owns one block of uninitialised bytes that comes either from posix_memalign, for large sizes on
 * Linux, or from new[]. m_aligned records which, and release() relies on it to choose the matching
 * way to free. Moving hands over all three fields and leaves the source empty, so a block has one
 * owner.
 */
#include "platform/file_buffer.h"

#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace irtemp {

namespace {

constexpr size_t HUGE_PAGE = 2u << 20;

}  // namespace

FileBuffer::~FileBuffer() { release(); }

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_aligned(std::exchange(other.m_aligned, false)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
  if (this != &other) {
    release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_aligned = std::exchange(other.m_aligned, false);
  }
  return *this;
}

void FileBuffer::release() {
  if (m_aligned) {
    std::free(m_data);
  } else {
    delete[] m_data;
  }
  m_data = nullptr;
  m_size = 0;
  m_aligned = false;
}

bool FileBuffer::allocate(size_t size) {
  // The old block goes first, so its bytes are lost even when the new allocation fails.
  release();
  if (size == 0) return true;
#if defined(__linux__)
  if (size >= LARGE_BUFFER) {
    // Whole huge pages, so that the advice covers the buffer to its end.
    const size_t rounded = (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* p = nullptr;
    // Rounding up turns 5 MiB into 6 MiB; a size near the limit of size_t would wrap to a smaller
    // number, which the first test catches.
    if (rounded >= size && posix_memalign(&p, HUGE_PAGE, rounded) == 0) {
      // Advice only: declined, the memory is as good, only slower to fill.
      (void)madvise(p, rounded, MADV_HUGEPAGE);
      m_data = static_cast<uint8_t*>(p);
      m_size = size;
      m_aligned = true;
      return true;
    }
  }
#endif
  m_data = new (std::nothrow) uint8_t[size];
  if (m_data == nullptr) return false;
  m_size = size;
  return true;
}

}  // namespace irtemp
