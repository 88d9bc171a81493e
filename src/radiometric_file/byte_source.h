#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Where the readers take a file's bytes from: the descriptor of a file that
// the C exports hold open, or the bytes of a file in memory (the C++ API).
// Both answer the same reads with the same results, so a file measures the
// same through either.
namespace irtemp {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The size of the file, or -1 when it cannot be taken.
  virtual int64_t size() = 0;
  // Reads count bytes at offset into buffer, as far as the file goes.
  // Returns the bytes read (0 at or past the end), or -1 when offset is no
  // position of the file (negative, or out of the platform's reach). The
  // bytes not read keep what the buffer held.
  virtual int64_t readAt(int64_t offset, uint8_t* buffer, size_t count) = 0;
  // The count bytes at offset where they lie in memory, when the source
  // holds them there whole; nullptr otherwise (then read them).
  virtual const uint8_t* view(int64_t /*offset*/, size_t /*count*/) const { return nullptr; }
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  int64_t size() override { return static_cast<int64_t>(m_size); }
  int64_t readAt(int64_t offset, uint8_t* buffer, size_t count) override;
  const uint8_t* view(int64_t offset, size_t count) const override {
    if (offset < 0 || static_cast<uint64_t>(offset) > m_size || count > m_size - static_cast<size_t>(offset)) {
      return nullptr;
    }
    return m_data + offset;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

// Reads through a descriptor. The measurement data sit at the end of a
// file, so the first read takes the file's last TAIL_BYTES in one go and
// later reads inside them are served from memory: opening a file costs one
// read instead of one per block and entry. Every read names its offset and
// leaves the descriptor's position alone, so that sources on several threads
// may read one descriptor at the same time (two saves of one handle).
class DescriptorSource final : public ByteSource {
 public:
  static constexpr size_t TAIL_BYTES = 64 * 1024;

  explicit DescriptorSource(int fd) : m_fd(fd) {}
  int64_t size() override;
  int64_t readAt(int64_t offset, uint8_t* buffer, size_t count) override;

 private:
  int m_fd;
  int64_t m_size = -2;  // -2: not taken yet
  int64_t m_tailOffset = 0;
  int64_t m_tailLength = 0;  // 0 while nothing is held
  std::unique_ptr<uint8_t[]> m_tail;
  bool m_tailRead = false;
};

}  // namespace irtemp
