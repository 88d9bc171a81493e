/*
 * Serves bounded reads from memory or through a descriptor. The first descriptor read at a
 * non-negative offset also loads the end of the file; requests starting there are copied from that
 * buffer, others go to the file. The size and buffer are kept for the object's life.
 */
#include "radiometric_file/byte_source.h"

#include <algorithm>
#include <cstring>

#include "platform/platform_file.h"

namespace irtemp {

int64_t MemorySource::readAt(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0) return -1;
  // Needs the negative test above it; it keeps the subtraction below from wrapping.
  if (static_cast<uint64_t>(offset) >= m_size) return 0;
  const size_t available = m_size - static_cast<size_t>(offset);
  const size_t n = std::min(count, available);
  std::memcpy(buffer, m_data + offset, n);
  return static_cast<int64_t>(n);
}

int64_t DescriptorSource::size() {
  if (m_size == -2) m_size = fileSizeOf(m_fd);
  return m_size;
}

int64_t DescriptorSource::readAt(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0) return -1;
  if (!m_tailRead) {
    // Set before the attempt, so a failed load is not repeated.
    m_tailRead = true;
    const int64_t total = size();
    if (total > 0) {
      const int64_t length = std::min<int64_t>(total, static_cast<int64_t>(TAIL_BYTES));
      // Not cleared: every byte is read before it is served.
      m_tail.reset(new uint8_t[static_cast<size_t>(length)]);
      m_tailOffset = total - length;
      // A file that changed under us is read block by block instead.
      if (readFullyAt(m_fd, m_tailOffset, m_tail.get(), static_cast<size_t>(length)) == length) m_tailLength = length;
    }
  }
  const int64_t tailEnd = m_tailOffset + m_tailLength;
  // For 100000 bytes the buffer starts at 34464: 20 bytes asked at 99990 give 10, and a read from
  // 34000 goes to the file.
  if (m_tailLength > 0 && offset >= m_tailOffset && offset <= tailEnd &&
      (offset + static_cast<int64_t>(count) <= tailEnd || tailEnd == m_size)) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), tailEnd - offset));
    std::memcpy(buffer, m_tail.get() + (offset - m_tailOffset), n);
    return static_cast<int64_t>(n);
  }
  return readFullyAt(m_fd, offset, buffer, count);
}

}  // namespace irtemp
