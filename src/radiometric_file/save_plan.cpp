#include "radiometric_file/save_plan.h"

#include "radiometric_file/byte_source.h"

namespace irtemp {

namespace {

// The handle was loaded from the frame of the last radiometric entry, read
// whole (parameter block and AD values) from its pointer whatever its length
// says. A block shorter than a frame is copied as long as it says, so the
// copy would hold other bytes where the reader takes the frame from, and
// would measure differently: such a file is damaged, and is not saved.
bool radiometricBlockHoldsAFrame(const DirectoryRead& d) {
  const int i = d.radiometricEntry();
  if (i == 0) return true;  // no radiometric block: nothing that the copy could lose
  return static_cast<int64_t>(d.directory.entries[i - 1].length) >= static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
}

int firstEmptySlot(const BlockDirectory& directory) {
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    if (directory.entries[i - 1].length == 0) return i;
  }
  return 0;
}

int userDataSlot(const BlockDirectory& directory) {
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    if (directory.entries[i - 1].type == BLOCK_USERDATA && directory.entries[i - 1].length != 0) return i;
  }
  return 0;
}

int chooseUserSlot(const BlockDirectory& directory, UserDataSlot rule) {
  if (rule == UserDataSlot::FirstEmpty) {
    if (const int empty = firstEmptySlot(directory)) return empty;
    // The slot that old user data held, also one whose length is 0.
    for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
      if (directory.entries[i - 1].type == BLOCK_USERDATA) return i;
    }
    return 0;
  }
  if (const int old = userDataSlot(directory)) return old;
  return firstEmptySlot(directory);
}

}  // namespace

bool SavePlan::copies(int i) const {
  if (i == userSlot) return false;
  const BlockEntry& e = old.directory.entries[i - 1];
  return e.length != 0 && (e.type != BLOCK_USERDATA || keepUserData);
}

PlanResult planSave(ByteSource& source, const SaveRequest& request, SavePlan* plan) {
  SavePlan p;
  p.old = readDirectory(source);
  p.keepUserData = !request.newUserData;
  const DirectoryRead& d = p.old;
  if (d.fileSize < static_cast<int64_t>(TRAILER_SIZE) || !d.directoryInside()) return PlanResult::Damaged;
  if (d.headerRead != static_cast<int32_t>(FILE_HEADER_SIZE)) return PlanResult::Damaged;
  for (int32_t read : d.entryReads) {
    if (read != static_cast<int32_t>(BLOCK_ENTRY_SIZE)) return PlanResult::Damaged;
  }

  // Every block is copied whole into memory and into the new file: it must
  // lie in front of the trailer, or a damaged length would make the save
  // allocate and copy more than the old file holds.
  for (const BlockEntry& e : d.directory.entries) {
    if (!d.blockInside(e)) return PlanResult::Damaged;
  }
  if (!radiometricBlockHoldsAFrame(d)) return PlanResult::Damaged;

  if (request.newUserData) {
    p.userSlot = chooseUserSlot(d.directory, request.slotRule);
    if (p.userSlot == 0) return PlanResult::NoUserDataSlot;
  }
  int64_t newSize = static_cast<int64_t>(request.jpegLength) + static_cast<int64_t>(DIRECTORY_END) +
                    static_cast<int64_t>(TRAILER_SIZE);
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    if (p.copies(i)) newSize += d.directory.entries[i - 1].length;
  }
  if (request.newUserData) newSize += request.userLength;
  // Every pointer of the new directory and the size that saveas reports are
  // signed 32-bit values.
  if (newSize > INT32_MAX) return PlanResult::TooLarge;
  p.newFileSize = newSize;

  *plan = p;
  return PlanResult::Ok;
}

}  // namespace irtemp
