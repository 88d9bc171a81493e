#pragma once

#include <cstddef>
#include <cstdint>

// Memory for the bytes of a whole file as it is read, not cleared: every
// byte is written by the read before anything uses it.
//
// Reading a large file into fresh memory costs a page fault for every 4 KiB
// that the read fills, several times what reading the file itself costs
// (40 MB: about 10000 faults). A buffer of LARGE_BUFFER bytes or more is
// therefore aligned to 2 MiB and, on Linux, offered to the kernel for
// transparent huge pages (madvise), which take one fault per 2 MiB; where
// the system declines (huge pages off, none free) the buffer is ordinary
// memory, and only slower to fill.
namespace irtemp {

class FileBuffer {
 public:
  static constexpr size_t LARGE_BUFFER = 4u << 20;

  FileBuffer() = default;
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
  FileBuffer(FileBuffer&& other) noexcept;
  FileBuffer& operator=(FileBuffer&& other) noexcept;

  // Replaces the buffer with size uncleared bytes; false (and empty) when
  // the memory cannot be had.
  bool allocate(size_t size);
  void release();

  uint8_t* data() { return m_data; }
  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  uint8_t* m_data = nullptr;
  size_t m_size = 0;
  bool m_aligned = false;  // from the aligned allocation, released with free()
};

}  // namespace irtemp
