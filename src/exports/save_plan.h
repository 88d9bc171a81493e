#pragma once

#include <cstdint>

#include "radiometric_file/file_layout.h"

// What saveas learns from the open file before it writes anything: the
// trailer, the header and the directory, each checked against the file's
// size, and the slot that the new user data will take.
namespace irtemp {

struct SavePlan {
  int32_t oldJpegLength = 0;  // the old trailer N
  uint8_t header[FILE_HEADER_SIZE] = {};
  BlockDirectory directory;
  int userSlot = 0;        // 1 ... 16: the slot that receives the user data
  int64_t newFileSize = 0;  // the size of the file that saveas will write
};

// Reads the old file through fd and plans a new file with jpegLength bytes
// of picture and userLength bytes of user data. False, with nothing
// planned, when the old file is damaged (a trailer that places header and
// directory outside the file, an entry whose block does not lie between the
// start of the file and its trailer, a last radiometric block shorter than a
// radiometric frame, a short read), when the directory has
// no slot for the user data, or when the new file would not fit the signed
// 32-bit offsets of the layout.
//
// The user data take the first empty slot; without one, the slot that the
// old user data held (those are never copied); without either there is no
// room, and the save is refused rather than written without its user data.
bool planSave(int fd, int32_t jpegLength, int32_t userLength, SavePlan* plan);

}  // namespace irtemp
