#include "exports/save_plan.h"

#include "radiometric_file/platform_file.h"
#include "radiometric_file/byte_order.h"

namespace irtemp {

namespace {

constexpr int64_t DIRECTORY_END = static_cast<int64_t>(FILE_HEADER_SIZE + BLOCK_DIRECTORY_SIZE);

bool readAt(int fd, int64_t offset, void* buffer, size_t count) {
  return seekTo(fd, offset, SEEK_FROM_START) == offset && readFully(fd, buffer, count) == count;
}

// Every block is copied whole into memory and into the new file: it must lie
// in front of the trailer, or a damaged length would make saveas allocate
// and copy more than the old file holds.
bool blockInsideFile(const BlockEntry& e, int64_t trailerOffset) {
  if (e.length == 0) return true;
  return e.pointer >= 0 && e.length > 0 &&
         static_cast<int64_t>(e.pointer) + static_cast<int64_t>(e.length) <= trailerOffset;
}

bool copiedBlock(const BlockEntry& e) { return e.length != 0 && e.type != BLOCK_USERDATA; }

// The handle was loaded from the frame of the last radiometric entry, read
// whole (parameter block and AD values) from its pointer whatever its length
// says. A block shorter than a frame is copied as long as it says, so the
// copy would hold other bytes where the reader takes the frame from, and
// would measure differently: such a file is damaged, and is not saved.
bool radiometricBlockHoldsAFrame(const BlockDirectory& directory) {
  for (int i = BLOCK_DIRECTORY_ENTRIES; i >= 1; --i) {
    const BlockEntry& e = directory.entries[i - 1];
    if (e.type == BLOCK_RADIOMETRIC && e.length != 0) {
      return static_cast<int64_t>(e.length) >= static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
    }
  }
  return true;  // no radiometric block: nothing that the copy could lose
}

int chooseUserSlot(const BlockDirectory& directory) {
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    if (directory.entries[i - 1].length == 0) return i;
  }
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    if (directory.entries[i - 1].type == BLOCK_USERDATA) return i;
  }
  return 0;
}

}  // namespace

bool planSave(int fd, int32_t jpegLength, int32_t userLength, SavePlan* plan) {
  SavePlan p;
  const int64_t size = seekTo(fd, 0, SEEK_FROM_END);
  if (size < static_cast<int64_t>(TRAILER_SIZE)) return false;
  const int64_t trailerOffset = size - static_cast<int64_t>(TRAILER_SIZE);

  uint8_t trailer[TRAILER_SIZE];
  if (!readAt(fd, trailerOffset, trailer, sizeof trailer)) return false;
  p.oldJpegLength = static_cast<int32_t>(readLE32(trailer));
  if (p.oldJpegLength < 0 || p.oldJpegLength + DIRECTORY_END > trailerOffset) return false;

  if (!readAt(fd, p.oldJpegLength, p.header, sizeof p.header)) return false;
  uint8_t entries[BLOCK_DIRECTORY_SIZE];
  if (!readAt(fd, p.oldJpegLength + static_cast<int64_t>(FILE_HEADER_SIZE), entries, sizeof entries)) return false;

  int64_t newSize = static_cast<int64_t>(jpegLength) + DIRECTORY_END + static_cast<int64_t>(TRAILER_SIZE);
  for (int i = 0; i < BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry e = BlockEntry::decode(entries + i * BLOCK_ENTRY_SIZE);
    if (!blockInsideFile(e, trailerOffset)) return false;
    if (copiedBlock(e)) newSize += e.length;
    p.directory.entries[i] = e;
  }

  if (!radiometricBlockHoldsAFrame(p.directory)) return false;

  p.userSlot = chooseUserSlot(p.directory);
  if (p.userSlot == 0) return false;
  newSize += userLength;
  // Every pointer of the new directory and the size that saveas reports are
  // signed 32-bit values.
  if (newSize > INT32_MAX) return false;
  p.newFileSize = newSize;

  *plan = p;
  return true;
}

}  // namespace irtemp
