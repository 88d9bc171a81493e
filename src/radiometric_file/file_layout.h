#pragma once

#include <cstddef>
#include <cstdint>

#include <irtemp/format.hpp>

// The layout of a radiometric image file (irtemp/format.hpp holds its
// numbers) and the one reader of its trailer, header and block directory,
// which opening, saving and the C++ API's layout all use. Multi-byte fields
// are decoded byte by byte, never by casting a buffer.
namespace irtemp {

class ByteSource;

struct FileHeader {
  uint8_t bytes[FILE_HEADER_SIZE];
  uint16_t fileType() const;
};

BlockEntry decodeBlockEntry(const uint8_t bytes[BLOCK_ENTRY_SIZE]);
void encodeBlockEntry(const BlockEntry& entry, uint8_t bytes[BLOCK_ENTRY_SIZE]);

struct BlockDirectory {
  BlockEntry entries[BLOCK_DIRECTORY_ENTRIES];
};

// Offset of entry i (1 ... 16) of the directory behind a header at jpegLength.
inline int64_t blockEntryOffset(int64_t jpegLength, int i) {
  return jpegLength + static_cast<int64_t>(FILE_HEADER_SIZE) + (i - 1) * static_cast<int64_t>(BLOCK_ENTRY_SIZE);
}

// What the trailer, the header and the directory of a file say, read as the
// readers read them: the trailer from the last four bytes (0 when the file
// is shorter), the header and each entry into cleared buffers, so that a
// short read decodes as zeros and never as bytes of another entry.
struct DirectoryRead {
  int64_t fileSize = -1;   // -1 when the size cannot be taken
  int32_t jpegLength = 0;  // the trailer N
  FileHeader header{};
  int32_t headerRead = 0;  // bytes the header's read returned, or -1
  BlockDirectory directory{};
  int32_t entryReads[BLOCK_DIRECTORY_ENTRIES] = {};  // bytes each entry's read returned, or -1

  // The offset of the trailer: size - 4.
  int64_t trailerOffset() const { return fileSize - static_cast<int64_t>(TRAILER_SIZE); }
  // The trailer is at least 0 and header and directory lie in front of it.
  bool directoryInside() const;
  // The last entry of type BLOCK_RADIOMETRIC with a length other than 0
  // (1 ... 16), or 0 when there is none.
  int radiometricEntry() const;
  // The last entry of a type with a length other than 0, or 0.
  int lastEntryOfType(int32_t type) const;
  // A radiometric frame read from pointer lies wholly between the end of
  // the directory and the trailer: N + 416 <= pointer and
  // pointer + 40192 <= size - 4.
  bool frameInside(int64_t pointer) const;
  // The entry's bytes lie inside the file in front of the trailer (an empty
  // entry always does).
  bool blockInside(const BlockEntry& entry) const;

  // The number of frames the radiometric entry holds: n >= 2 when it is a
  // sequence (it starts right behind the directory, at N + 416, where the
  // sequence reader takes frame 0 from, and its length is n whole frames of
  // 40192 bytes); 1 for any other radiometric entry; 0 without one. This is
  // what the entry promises: whether the frames lie in front of the trailer
  // is framesInside's question.
  int promisedFrames() const;
  // The first count frames from N + 416 lie wholly in front of the trailer.
  bool framesInside(int64_t count) const;
};

DirectoryRead readDirectory(ByteSource& source);

}  // namespace irtemp
