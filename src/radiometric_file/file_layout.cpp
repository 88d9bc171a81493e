/*
 * Turns the end of a file into a decoded directory and answers where its blocks may lie. The
 * trailer gives the header's position, the directory follows the header, and the entries are
 * stored as found, without being judged. The query methods then test those raw values against the
 * trailer's offset, so a caller has to ask them before using a pointer or length.
 */
#include "radiometric_file/file_layout.h"

#include "radiometric_file/byte_order.h"
#include "radiometric_file/byte_source.h"

namespace irtemp {

uint16_t FileHeader::fileType() const { return readLE16(bytes + FILE_TYPE_OFFSET); }

BlockEntry decodeBlockEntry(const uint8_t bytes[BLOCK_ENTRY_SIZE]) {
  BlockEntry entry;
  // Words with the top bit set turn negative here: 0xFFFFFFFF becomes -1, which the range checks
  // then refuse as a pointer.
  entry.type = static_cast<int32_t>(readLE32(bytes));
  entry.pointer = static_cast<int32_t>(readLE32(bytes + 4));
  entry.length = static_cast<int32_t>(readLE32(bytes + 8));
  entry.reserved = readLE32(bytes + 12);
  return entry;
}

void encodeBlockEntry(const BlockEntry& entry, uint8_t bytes[BLOCK_ENTRY_SIZE]) {
  writeLE32(bytes, static_cast<uint32_t>(entry.type));
  writeLE32(bytes + 4, static_cast<uint32_t>(entry.pointer));
  writeLE32(bytes + 8, static_cast<uint32_t>(entry.length));
  writeLE32(bytes + 12, entry.reserved);
}

bool DirectoryRead::directoryInside() const {
  // The sign is tested apart because a trailer of -100 would still put the directory's end at a
  // plausible 316. An unknown file size of -1 gives a trailer offset of -5, which fails the
  // comparison.
  return jpegLength >= 0 && static_cast<int64_t>(jpegLength) + static_cast<int64_t>(DIRECTORY_END) <= trailerOffset();
}

int DirectoryRead::lastEntryOfType(int32_t type) const {
  int found = 0;
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry& e = directory.entries[i - 1];
    if (e.type == type && e.length != 0) found = i;
  }
  return found;
}

int DirectoryRead::radiometricEntry() const { return lastEntryOfType(BLOCK_RADIOMETRIC); }

bool DirectoryRead::frameInside(int64_t pointer) const {
  return jpegLength >= 0 && pointer >= static_cast<int64_t>(jpegLength) + static_cast<int64_t>(DIRECTORY_END) &&
         pointer + static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE) <= trailerOffset();
}

bool DirectoryRead::blockInside(const BlockEntry& e) const {
  if (e.length == 0) return true;
  // Widened before adding, since two large 32-bit fields would overflow an int32_t sum.
  return e.pointer >= 0 && e.length > 0 &&
         static_cast<int64_t>(e.pointer) + static_cast<int64_t>(e.length) <= trailerOffset();
}

int DirectoryRead::promisedFrames() const {
  const int entry = radiometricEntry();
  if (entry == 0) return 0;
  const BlockEntry& e = directory.entries[entry - 1];
  const int64_t first = static_cast<int64_t>(jpegLength) + static_cast<int64_t>(DIRECTORY_END);
  const int64_t frame = static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
  // With N = 1000, pointer 1416 and length 80384 give 2 frames; length 80385 or pointer 1417 gives
  // 1.
  if (jpegLength < 0 || e.pointer != first || e.length <= 0 || e.length % frame != 0) return 1;
  // A length of one frame is the ordinary file; INT32_MAX / 40192 keeps the
  // count well inside an int.
  return static_cast<int>(e.length / frame);
}

bool DirectoryRead::framesInside(int64_t count) const {
  const int64_t first = static_cast<int64_t>(jpegLength) + static_cast<int64_t>(DIRECTORY_END);
  // The upper limit on count keeps the product far inside 64 bits.
  return jpegLength >= 0 && count >= 0 && count <= INT32_MAX &&
         first + count * static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE) <= trailerOffset();
}

DirectoryRead readDirectory(ByteSource& source) {
  DirectoryRead d;
  d.fileSize = source.size();
  uint8_t trailer[TRAILER_SIZE] = {};
  if (d.fileSize >= static_cast<int64_t>(TRAILER_SIZE)) source.readAt(d.trailerOffset(), trailer, sizeof trailer);
  d.jpegLength = static_cast<int32_t>(readLE32(trailer));
  // The position is used unchecked: a negative one makes the read return -1 and leaves the header
  // zero.
  d.headerRead = static_cast<int32_t>(source.readAt(d.jpegLength, d.header.bytes, sizeof d.header.bytes));
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    uint8_t bytes[BLOCK_ENTRY_SIZE] = {};
    d.entryReads[i - 1] = static_cast<int32_t>(source.readAt(blockEntryOffset(d.jpegLength, i), bytes, sizeof bytes));
    d.directory.entries[i - 1] = decodeBlockEntry(bytes);
  }
  return d;
}

}  // namespace irtemp
