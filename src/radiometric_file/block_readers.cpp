#include "radiometric_file/block_readers.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "radiometric_file/byte_order.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/param_block.h"
#include "radiometric_file/platform_file.h"
#include "temphandler/temp_handler.h"
#include "trace/trace.h"

namespace irtemp {

namespace {

constexpr int64_t DIRECTORY_END = static_cast<int64_t>(FILE_HEADER_SIZE + BLOCK_DIRECTORY_SIZE);

// Reads count bytes at offset into buffer, as far as the file goes.
// Returns the bytes read, or -1 when offset is no position of the file
// (negative, or out of the platform's reach): a damaged pointer must never
// make the reader take bytes from wherever the descriptor happened to stand.
// The bytes that were not read keep what the buffer held.
int32_t readAt(int fd, int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0 || seekTo(fd, offset, SEEK_FROM_START) != offset) return -1;
  return static_cast<int32_t>(readFully(fd, buffer, count));
}

struct Trailer {
  int64_t fileSize = -1;   // -1 when the size cannot be taken
  int32_t jpegLength = 0;  // 0 when the file is too short to hold a trailer
};

// The file size and the trailer N, the signed 32-bit value in the last four
// bytes, whatever the bytes in front of it are.
Trailer readTrailer(int fd) {
  Trailer trailer;
  trailer.fileSize = seekTo(fd, 0, SEEK_FROM_END);
  uint8_t bytes[TRAILER_SIZE] = {};
  if (trailer.fileSize >= static_cast<int64_t>(TRAILER_SIZE)) {
    readAt(fd, trailer.fileSize - static_cast<int64_t>(TRAILER_SIZE), bytes, sizeof bytes);
  }
  trailer.jpegLength = static_cast<int32_t>(readLE32(bytes));
  return trailer;
}

// Reads entry i of the directory behind the header at jpegLength. The entry
// buffer is cleared before every read, so a short read decodes as zeros and
// never as the rest of the entry read before it.
BlockEntry readEntry(int fd, int32_t jpegLength, int i, int32_t* ret) {
  uint8_t bytes[BLOCK_ENTRY_SIZE] = {};
  *ret = readAt(fd, blockEntryOffset(jpegLength, i), bytes, sizeof bytes);
  return BlockEntry::decode(bytes);
}

void readHeader(int fd, int32_t jpegLength) {
  FileHeader header;
  std::memset(header.bytes, 0, sizeof header.bytes);
  readAt(fd, jpegLength, header.bytes, sizeof header.bytes);
}

// %x shows the entry's fields as the unsigned words they are stored as.
void traceEntry(const BlockEntry& e) {
  trace("type:%d pointer:%d[%x] length:%d[%x] \n", e.type, e.pointer, static_cast<unsigned int>(e.pointer), e.length,
        static_cast<unsigned int>(e.length));
}

// Reads the parameter block at offset into the cleared m_paramBlock, loads
// it, then reads the AD frame behind it; returns what the AD read returned.
int32_t readFrameAt(int fd, int64_t offset, TempHandler* calculator) {
  std::memset(calculator->paramBlock(), 0, PARAM_BLOCK_SIZE);
  readAt(fd, offset, calculator->paramBlock(), PARAM_BLOCK_SIZE);
  loadParamBlock(calculator, static_cast<int32_t>(PARAM_BLOCK_SIZE));
  return readAt(fd, offset + static_cast<int64_t>(PARAM_BLOCK_SIZE), calculator->adFrameBytes(), AD_FRAME_BYTES);
}

bool usable(const TempHandler* calculator) {
  return calculator != nullptr && calculator->paramBlock() != nullptr && calculator->isComplete();
}

}  // namespace

int32_t readRadiometricFrame(int fd, TempHandler* calculator) {
  if (!usable(calculator)) return -1;
  const Trailer trailer = readTrailer(fd);
  const int32_t n = trailer.jpegLength;
  readHeader(fd, n);

  int32_t offset = n;
  bool found = false;
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    int32_t ret = 0;
    const BlockEntry e = readEntry(fd, n, i, &ret);
    trace("index:%d ret:%d type:%d pointer:%d[%x] length:%d[%x] \n", i, ret, e.type, e.pointer,
          static_cast<unsigned int>(e.pointer), e.length, static_cast<unsigned int>(e.length));
    if (e.type == BLOCK_RADIOMETRIC && e.length != 0) {
      offset = e.pointer;  // the last radiometric entry wins
      found = true;
    }
  }
  trace("offset:%d sizeof:%d\n", offset, static_cast<int>(BLOCK_ENTRY_SIZE));

  // Without a radiometric entry the offset would still be the header's
  // position, and the bytes there are no radiometric frame: loading them
  // would configure the calculator from header and directory bytes. Such a
  // file is refused; the calculator keeps its initial values and FPGA_open
  // gives no handle for it.
  if (!found) return -1;
  return readFrameAt(fd, offset, calculator);
}

void readExtraBlock(int fd, TempHandler* calculator) {
  if (calculator == nullptr) return;
  const Trailer trailer = readTrailer(fd);
  const int32_t n = trailer.jpegLength;

  bool found = false;
  int32_t pointer = 0;
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    int32_t ret = 0;
    const BlockEntry e = readEntry(fd, n, i, &ret);
    traceEntry(e);
    if (e.type == BLOCK_EXTRA) {
      pointer = e.pointer;  // the last extra entry wins
      calculator->setExtraBlockLength(e.length);
      found = true;
    }
  }
  // A directory without an extra entry leaves a block loaded before, and its
  // length, as they are.
  if (!found) return;

  // A new entry replaces the old block: the old one goes first, so the two
  // are never held together. A length that is not positive, or a block that
  // does not lie inside the file in front of the trailer, is not loaded: the
  // calculator then holds no extra block and a length of 0, so length and
  // data always describe the same block and a damaged length never turns
  // into a huge allocation.
  calculator->setExtraBlockData(nullptr);
  const int64_t length = calculator->extraBlockLength();
  const int64_t dataEnd = trailer.fileSize - static_cast<int64_t>(TRAILER_SIZE);
  if (length <= 0 || pointer < 0 || pointer + length > dataEnd) {
    calculator->setExtraBlockLength(0);
    return;
  }
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(length)]());
  if (!data) {
    calculator->setExtraBlockLength(0);
    return;
  }
  readAt(fd, pointer, data.get(), static_cast<size_t>(length));
  calculator->setExtraBlockData(std::move(data));
}

int32_t readSequenceFrame(int fd, int32_t n, TempHandler* calculator) {
  if (!usable(calculator)) return -1;
  const Trailer trailer = readTrailer(fd);
  const int32_t jpegLength = trailer.jpegLength;
  readHeader(fd, jpegLength);
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    int32_t ret = 0;
    traceEntry(readEntry(fd, jpegLength, i, &ret));
  }

  // The frames follow the directory one after the other; all offsets are
  // 64-bit, so no index or trailer can wrap them around.
  const int64_t first = static_cast<int64_t>(jpegLength) + DIRECTORY_END;
  if (first >= trailer.fileSize - static_cast<int64_t>(TRAILER_SIZE)) return -1;
  // There is no frame in front of the first one.
  if (n < 0) return -1;
  const int64_t frame = first + static_cast<int64_t>(n) * static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
  readFrameAt(fd, frame, calculator);
  return 0;
}

}  // namespace irtemp
