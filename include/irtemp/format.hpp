// irtemp/format.hpp: the layout of a radiometric image file, number by
// number. Every size the library uses is defined here once; the rest is
// derived from these.
//
//   offset 0        N bytes   the JPEG picture
//   N               160       file header
//   N + 160         256       block directory: 16 entries of 16 bytes
//   anywhere                  the blocks, as the entries say
//   file size - 4   4         trailer: N, signed 32-bit little-endian
//
// A radiometric block holds one frame: a 1792-byte parameter block followed
// by 160 x 120 AD values (unsigned 16-bit little-endian, row by row from the
// top left). All multi-byte fields of the file are little-endian.
#ifndef IRTEMP_FORMAT_HPP
#define IRTEMP_FORMAT_HPP

#include <cstddef>
#include <cstdint>

namespace irtemp {

// The detector's frame.
constexpr int FRAME_WIDTH = 160;
constexpr int FRAME_HEIGHT = 120;
constexpr size_t FRAME_PIXELS = static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT;
constexpr size_t AD_FRAME_BYTES = FRAME_PIXELS * sizeof(uint16_t);

// A radiometric frame as stored: parameter block, then the AD values.
constexpr size_t PARAM_BLOCK_SIZE = 1792;
constexpr size_t RADIOMETRIC_FRAME_SIZE = PARAM_BLOCK_SIZE + AD_FRAME_BYTES;

// The measurement data behind the picture.
constexpr size_t FILE_HEADER_SIZE = 160;
constexpr size_t FILE_TYPE_OFFSET = 104;  // unsigned 16-bit inside the header
constexpr size_t BLOCK_ENTRY_SIZE = 16;
constexpr int BLOCK_DIRECTORY_ENTRIES = 16;
constexpr size_t BLOCK_DIRECTORY_SIZE = BLOCK_ENTRY_SIZE * BLOCK_DIRECTORY_ENTRIES;
constexpr size_t DIRECTORY_END = FILE_HEADER_SIZE + BLOCK_DIRECTORY_SIZE;  // 416: from N to the first block
constexpr size_t TRAILER_SIZE = 4;

// The calibration curve in a parameter block holds at most this many points.
constexpr int CURVE_MAX_POINTS = 60;

// Block types of the directory. Other types are carried along by a save and
// ignored otherwise.
constexpr int32_t BLOCK_RADIOMETRIC = 0;  // a radiometric frame (or a sequence of them)
constexpr int32_t BLOCK_EXTRA = 3;        // an extra block, not interpreted
constexpr int32_t BLOCK_USERDATA = 6;     // the host's user data

// One entry of the block directory as stored. An entry whose length is 0 is
// empty.
struct BlockEntry {
  int32_t type = 0;  // BLOCK_RADIOMETRIC, BLOCK_EXTRA, BLOCK_USERDATA or another
  int32_t pointer = 0;  // offset of the block from the start of the file
  int32_t length = 0;   // bytes; 0 marks an empty entry
  uint32_t reserved = 0;  // carried along

  bool empty() const { return length == 0; }  // an empty entry
};

}  // namespace irtemp

#endif  // IRTEMP_FORMAT_HPP
