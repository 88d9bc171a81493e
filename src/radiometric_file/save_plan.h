#pragma once

#include <cstdint>

#include "radiometric_file/file_layout.h"
#include "radiometric_file/layout_writer.h"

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

// The layout of the copy that a plan describes, for writeLayout: the
// picture given, the old header, in each slot the plan copies the old block
// as long as it copies it (read from old), in the plan's user-data slot the
// new user data (its entry of type BLOCK_USERDATA keeps the old entry's
// reserved word), every other slot empty. The slots are visited in order
// 1 ... 16, but with radiometricFirst the slot of the frame's radiometric
// block comes first, so that a sequence's frames start right behind the
// directory again. Holds pointers to plan, old, jpeg and user, and to
// itself: it stays where it was made.
class CopyLayout {
 public:
  CopyLayout(const SavePlan& plan, ByteSource& old, const uint8_t* jpeg, int32_t jpegLength, const uint8_t* user,
             int32_t userLength, bool radiometricFirst);
  CopyLayout(const CopyLayout&) = delete;
  CopyLayout& operator=(const CopyLayout&) = delete;

  Layout& layout() { return m_layout; }
  // The slot of the new layout that holds old slot i, or nullptr.
  LayoutSlot* slot(int i);

 private:
  std::vector<SourceContent> m_blocks;
  MemoryContent m_user;
  Layout m_layout;
};

}  // namespace irtemp
