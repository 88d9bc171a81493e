#pragma once

#include <cstddef>
#include <cstdint>

// The layout of a radiometric image file. All multi-byte fields are
// little-endian and are decoded byte by byte, never by casting a buffer.
//
//   offset 0        N bytes   the JPEG picture
//   N               160       FileHeader
//   N + 160         256       BlockDirectory: 16 BlockEntry records
//   anywhere                  the blocks, as the entries say
//   file size - 4   4         trailer: N, signed 32-bit
namespace irtemp {

constexpr int32_t BLOCK_RADIOMETRIC = 0;
constexpr int32_t BLOCK_EXTRA = 3;
constexpr int32_t BLOCK_USERDATA = 6;

constexpr size_t FILE_HEADER_SIZE = 160;
constexpr size_t FILE_TYPE_OFFSET = 104;  // unsigned 16-bit inside the header
constexpr size_t BLOCK_ENTRY_SIZE = 16;
constexpr int BLOCK_DIRECTORY_ENTRIES = 16;
constexpr size_t BLOCK_DIRECTORY_SIZE = BLOCK_ENTRY_SIZE * BLOCK_DIRECTORY_ENTRIES;
constexpr size_t TRAILER_SIZE = 4;
constexpr size_t RADIOMETRIC_FRAME_SIZE = 1792 + 38400;

struct FileHeader {
  uint8_t bytes[FILE_HEADER_SIZE];
  uint16_t fileType() const;
};

struct BlockEntry {
  int32_t type = 0;
  int32_t pointer = 0;
  int32_t length = 0;  // 0 marks an empty entry
  uint32_t reserved = 0;

  static BlockEntry decode(const uint8_t bytes[BLOCK_ENTRY_SIZE]);
  void encode(uint8_t bytes[BLOCK_ENTRY_SIZE]) const;
};

struct BlockDirectory {
  BlockEntry entries[BLOCK_DIRECTORY_ENTRIES];
};

// Offset of entry i (1 ... 16) of the directory behind a header at jpegLength.
inline int64_t blockEntryOffset(int64_t jpegLength, int i) {
  return jpegLength + static_cast<int64_t>(FILE_HEADER_SIZE) + (i - 1) * static_cast<int64_t>(BLOCK_ENTRY_SIZE);
}

}  // namespace irtemp
