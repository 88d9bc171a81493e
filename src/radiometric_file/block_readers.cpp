#include "radiometric_file/block_readers.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/trace.h"
#include "radiometric_file/byte_source.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/param_block.h"
#include "temphandler/temp_handler.h"

namespace irtemp {

namespace {

// %x shows the entry's fields as the unsigned words they are stored as.
void traceEntry(TraceOutput* output, const BlockEntry& e) {
  trace(output, "type:%d pointer:%d[%x] length:%d[%x] \n", e.type, e.pointer, static_cast<unsigned int>(e.pointer),
        e.length, static_cast<unsigned int>(e.length));
}

// Reads the parameter block at offset into the cleared m_paramBlock, loads
// it, then reads the AD frame behind it; returns what the AD read returned.
int32_t readFrameAt(ByteSource& source, int64_t offset, TempHandler* calculator) {
  std::memset(calculator->paramBlock(), 0, PARAM_BLOCK_SIZE);
  source.readAt(offset, calculator->paramBlock(), PARAM_BLOCK_SIZE);
  loadParamBlock(calculator, static_cast<int32_t>(PARAM_BLOCK_SIZE));
  return static_cast<int32_t>(
      source.readAt(offset + static_cast<int64_t>(PARAM_BLOCK_SIZE), calculator->adFrameBytes(), AD_FRAME_BYTES));
}

bool usable(const TempHandler* calculator) {
  return calculator != nullptr && calculator->paramBlock() != nullptr && calculator->isComplete();
}

}  // namespace

int32_t readRadiometricFrame(int fd, TempHandler* calculator) {
  DescriptorSource source(fd);
  return readRadiometricFrame(source, calculator);
}

int32_t readRadiometricFrame(ByteSource& source, TempHandler* calculator) {
  if (!usable(calculator)) return -1;
  TraceOutput* output = calculator->traceOutput();
  const DirectoryRead d = readDirectory(source);
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry& e = d.directory.entries[i - 1];
    trace(output, "index:%d ret:%d type:%d pointer:%d[%x] length:%d[%x] \n", i, d.entryReads[i - 1], e.type,
          e.pointer, static_cast<unsigned int>(e.pointer), e.length, static_cast<unsigned int>(e.length));
  }
  const int entry = d.radiometricEntry();
  const int32_t offset = entry != 0 ? d.directory.entries[entry - 1].pointer : d.jpegLength;
  trace(output, "offset:%d sizeof:%d\n", offset, static_cast<int>(BLOCK_ENTRY_SIZE));

  // Without a radiometric entry the offset would still be the header's
  // position, and the bytes there are no radiometric frame. A frame that
  // does not lie between the directory and the trailer would be read from
  // the picture, the directory, the trailer or past the end (a file cut
  // short reads a trailer from the middle of its data, and bytes of the
  // picture then pose as a directory). Either way loading would configure
  // the calculator from bytes that are no parameter block: the file is
  // refused, and the calculator keeps its initial values.
  if (entry == 0 || !d.frameInside(offset)) return -1;
  return readFrameAt(source, offset, calculator);
}

void readExtraBlock(int fd, TempHandler* calculator) {
  DescriptorSource source(fd);
  readExtraBlock(source, calculator);
}

void readExtraBlock(ByteSource& source, TempHandler* calculator) {
  if (calculator == nullptr) return;
  const DirectoryRead d = readDirectory(source);
  bool found = false;
  int32_t pointer = 0;
  for (const BlockEntry& e : d.directory.entries) {
    traceEntry(calculator->traceOutput(), e);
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
  if (length <= 0 || pointer < 0 || pointer + length > d.trailerOffset()) {
    calculator->setExtraBlockLength(0);
    return;
  }
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(length)]());
  if (!data) {
    calculator->setExtraBlockLength(0);
    return;
  }
  source.readAt(pointer, data.get(), static_cast<size_t>(length));
  calculator->setExtraBlockData(std::move(data));
}

int32_t readSequenceFrame(int fd, int32_t n, TempHandler* calculator) {
  DescriptorSource source(fd);
  return readSequenceFrame(source, n, calculator);
}

int32_t readSequenceFrame(ByteSource& source, int32_t n, TempHandler* calculator) {
  if (!usable(calculator)) return -1;
  const DirectoryRead d = readDirectory(source);
  for (const BlockEntry& e : d.directory.entries) traceEntry(calculator->traceOutput(), e);

  // The frames follow the directory one after the other; all offsets are
  // 64-bit, so no index or trailer can wrap them around.
  const int64_t first = static_cast<int64_t>(d.jpegLength) + static_cast<int64_t>(DIRECTORY_END);
  if (first >= d.trailerOffset()) return -1;
  // There is no frame in front of the first one.
  if (n < 0) return -1;
  const int64_t frame = first + static_cast<int64_t>(n) * static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
  readFrameAt(source, frame, calculator);
  return 0;
}

}  // namespace irtemp
