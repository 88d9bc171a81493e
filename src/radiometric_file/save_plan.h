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
};

struct SavePlan {
  DirectoryRead old;
  int userSlot = 0;         // 1 ... 16: the slot that receives the new user data; 0 for none
  int64_t newFileSize = 0;  // the size of the file that the save will write

  bool keepUserData = false;  // old user data are copied like any block

  // Whether slot i (1 ... 16) of the old directory is copied into the new file.
  bool copies(int i) const;
};

// Plans the new file. Anything but Ok leaves plan as it was: Damaged when
// the old file is (a trailer that places header and directory outside the
// file, an entry whose block does not lie between the start of the file and
// its trailer, a last radiometric block shorter than a radiometric frame, a
// short read), NoUserDataSlot when the directory has no slot for the new user
// data, TooLarge when the new file would not fit the signed 32-bit offsets of
// the layout.
enum class PlanResult { Ok, Damaged, NoUserDataSlot, TooLarge };
PlanResult planSave(ByteSource& old, const SaveRequest& request, SavePlan* plan);

}  // namespace irtemp
