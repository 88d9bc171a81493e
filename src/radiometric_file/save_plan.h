#pragma once

#include <cstdint>

#include "radiometric_file/file_layout.h"

// What a save learns from the old file before it writes anything: the
// trailer, the header and the directory, each checked against the file's
// size, the blocks that go into the copy and the slot of the new user data.
// The C exports' saveas and the C++ API's copies share it.
namespace irtemp {

class ByteSource;

enum class UserDataSlot {
  // saveas: the first empty slot; without one, the slot that the old user
  // data held (those are never copied).
  FirstEmpty,
  // The C++ API: the slot of the old user data; without one, the first
  // empty slot.
  OldUserData,
};

struct SaveRequest {
  int32_t jpegLength = 0;
  bool newUserData = true;   // false: the old user data are copied like any block
  int32_t userLength = 0;    // of the new user data
  UserDataSlot slotRule = UserDataSlot::FirstEmpty;
  // The radiometric frame that the handle loaded when it opened the file:
  // its PARAM_BLOCK_SIZE bytes of parameter block and AD_FRAME_BYTES of AD
  // values, as read. When given, the old file must still hold exactly these
  // bytes at the frame of its last radiometric entry (a file changed on
  // disk since it was opened would otherwise be saved with data that do not
  // belong to the handle, or without any).
  const uint8_t* loadedParamBlock = nullptr;
  const uint8_t* loadedAdFrame = nullptr;
};

struct SavePlan {
  DirectoryRead old;
  int userSlot = 0;         // 1 ... 16: the slot that receives the new user data; 0 for none
  int64_t newFileSize = 0;  // the size of the file that the save will write

  bool keepUserData = false;  // old user data are copied like any block

  // Whether slot i (1 ... 16) of the old directory is copied into the new file.
  bool copies(int i) const;
  // The bytes copied for slot i from its pointer on (0 for a slot that is
  // not copied): what the entry's length says, except for the radiometric
  // block that the handle was loaded from, which is copied at least as far
  // as the reader reads it (a whole radiometric frame, whatever its length
  // says), so that the copy measures as the old file does. The entry itself
  // is copied as it stands.
  int64_t copyLength(int i) const { return copyLengths[i - 1]; }

  int64_t copyLengths[BLOCK_DIRECTORY_ENTRIES] = {};
};

// Plans the new file. Anything but Ok leaves plan as it was:
// - Damaged when the old file is: a trailer that places header and
//   directory outside the file, a short read, or a block that the copy
//   needs (any but old user data that new user data replace) outside the
//   file in front of its trailer; for the radiometric block of the frame,
//   a frame that does not lie there either;
// - Changed when the request names the frame the handle loaded and the old
//   file no longer holds it;
// - NoUserDataSlot when the directory has no slot for the new user data;
// - TooLarge when the new file would not fit the signed 32-bit offsets of
//   the layout.
enum class PlanResult { Ok, Damaged, Changed, NoUserDataSlot, TooLarge };
PlanResult planSave(ByteSource& old, const SaveRequest& request, SavePlan* plan);

}  // namespace irtemp
