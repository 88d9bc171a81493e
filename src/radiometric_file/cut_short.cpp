#include "radiometric_file/cut_short.h"

#include <cstring>

#include "radiometric_file/file_layout.h"

namespace irtemp {

namespace {

// The directory behind a header at n, when it reads as one a writer made:
// every entry in use lies behind the directory, at most 2 GB from the
// start, and one of them is a radiometric block. The furthest end of its
// blocks, and the block in which a file of size bytes ends, go into cut.
bool readsAsDirectory(const uint8_t* bytes, int64_t n, int64_t size, CutShort& cut) {
  const int64_t end = n + static_cast<int64_t>(DIRECTORY_END);
  bool radiometric = false;
  bool endFound = false;  // a block holds the file's end
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    const BlockEntry e = decodeBlockEntry(bytes + blockEntryOffset(n, i));
    if (e.length == 0) continue;
    if (e.length < 0 || e.pointer < end) return false;
    int64_t blockEnd = static_cast<int64_t>(e.pointer) + e.length;
    if (e.type == BLOCK_RADIOMETRIC) {
      radiometric = true;
      // The reader takes a whole frame, whatever the length says.
      if (blockEnd < e.pointer + static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE)) {
        blockEnd = e.pointer + static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
      }
    }
    if (blockEnd > INT32_MAX) return false;
    const bool holdsEnd = e.pointer <= size && size < blockEnd;
    if (blockEnd > cut.dataEnd) cut.dataEnd = blockEnd;
    if (holdsEnd || (!endFound && blockEnd >= cut.blockEnd)) {
      endFound = endFound || holdsEnd;
      cut.entry = i;
      cut.type = e.type;
      cut.blockEnd = blockEnd;
    }
  }
  return radiometric;
}

}  // namespace

std::optional<CutShort> findCutShort(const uint8_t* bytes, size_t size) {
  if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  const int64_t fileSize = static_cast<int64_t>(size);
  bool endMarker = false;
  for (size_t k = 2; k + 1 < size; ++k) {
    const void* at = std::memchr(bytes + k, 0xFF, size - 1 - k);
    if (at == nullptr) break;
    k = static_cast<size_t>(static_cast<const uint8_t*>(at) - bytes);
    if (bytes[k + 1] != 0xD9) continue;
    endMarker = true;
    const int64_t n = static_cast<int64_t>(k) + 2;
    if (n + static_cast<int64_t>(DIRECTORY_END) > fileSize) break;
    CutShort cut;
    if (!readsAsDirectory(bytes, n, fileSize, cut)) continue;
    if (cut.dataEnd + static_cast<int64_t>(TRAILER_SIZE) <= fileSize) return std::nullopt;  // all there
    cut.directoryFound = true;
    cut.jpegLength = n;
    return cut;
  }
  if (endMarker) return std::nullopt;
  return CutShort{};  // a picture without its end, and nothing behind it
}

}  // namespace irtemp
