#include "radiometric_file/save_plan.h"

#include <algorithm>
#include <cstring>

#include "radiometric_file/byte_source.h"

namespace irtemp {

namespace {

// Whether the old file still holds, at the frame of its last radiometric
// entry, the bytes that the handle loaded. Compared piece by piece, so that
// nothing is allocated.
bool holdsLoadedFrame(ByteSource& source, const DirectoryRead& d, const SaveRequest& request) {
  const int i = d.radiometricEntry();
  if (i == 0) return false;
  const int64_t pointer = d.directory.entries[i - 1].pointer;
  if (!d.frameInside(pointer)) return false;
  const struct {
    const uint8_t* bytes;
    size_t size;
    int64_t offset;
  } parts[] = {{request.loadedParamBlock, PARAM_BLOCK_SIZE, pointer},
               {request.loadedAdFrame, AD_FRAME_BYTES, pointer + static_cast<int64_t>(PARAM_BLOCK_SIZE)}};
  uint8_t piece[4096];
  for (const auto& part : parts) {
    for (size_t done = 0; done < part.size; done += sizeof piece) {
      const size_t n = part.size - done < sizeof piece ? part.size - done : sizeof piece;
      if (source.readAt(part.offset + static_cast<int64_t>(done), piece, n) != static_cast<int64_t>(n)) return false;
      if (std::memcmp(piece, part.bytes + done, n) != 0) return false;
    }
  }
  return true;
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
  if (request.loadedParamBlock != nullptr && request.loadedAdFrame != nullptr &&
      !holdsLoadedFrame(source, d, request)) {
    return PlanResult::Changed;
  }
  if (request.newUserData) p.userSlot = chooseUserSlot(d.directory, request.slotRule);

  // Every block copied is read whole into memory and into the new file: it
  // must lie in front of the trailer, or a damaged length would make the
  // save allocate and copy more than the old file holds. Blocks that are
  // not copied (old user data that new ones replace) may say anything.
  const int frameEntry = d.radiometricEntry();
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    if (!p.copies(i)) continue;
    const BlockEntry& e = d.directory.entries[i - 1];
    if (i == frameEntry && static_cast<int64_t>(e.length) < static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE)) {
      // The reader took a whole frame from the pointer; so does the copy.
      if (!d.frameInside(e.pointer)) return PlanResult::Damaged;
      p.copyLengths[i - 1] = static_cast<int64_t>(RADIOMETRIC_FRAME_SIZE);
    } else {
      if (!d.blockInside(e)) return PlanResult::Damaged;
      p.copyLengths[i - 1] = e.length;
    }
  }
  if (request.newUserData && p.userSlot == 0) return PlanResult::NoUserDataSlot;

  int64_t newSize = static_cast<int64_t>(request.jpegLength) + static_cast<int64_t>(DIRECTORY_END) +
                    static_cast<int64_t>(TRAILER_SIZE);
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) newSize += p.copyLength(i);
  if (request.newUserData) newSize += request.userLength;
  // Every pointer of the new directory and the size that saveas reports are
  // signed 32-bit values.
  if (newSize > INT32_MAX) return PlanResult::TooLarge;
  p.newFileSize = newSize;

  *plan = p;
  return PlanResult::Ok;
}

CopyLayout::CopyLayout(const SavePlan& plan, ByteSource& old, const uint8_t* jpeg, int32_t jpegLength,
                       const uint8_t* user, int32_t userLength, bool radiometricFirst)
    : m_user(user) {
  m_layout = Layout::emptySlots(plan.old.directory);
  m_layout.jpeg = jpeg;
  m_layout.jpegLength = jpegLength;
  m_layout.header = plan.old.header.bytes;
  m_layout.size = plan.newFileSize;
  m_blocks.reserve(BLOCK_DIRECTORY_ENTRIES);  // never moved: the slots point at them
  for (LayoutSlot& s : m_layout.slots) {
    if (s.slot == plan.userSlot) {
      s.entry.type = BLOCK_USERDATA;
      s.entry.length = userLength;
      s.content = &m_user;
      s.length = userLength;
    } else if (plan.copies(s.slot)) {
      m_blocks.emplace_back(old, static_cast<int64_t>(s.entry.pointer));
      s.content = &m_blocks.back();
      s.length = plan.copyLength(s.slot);
    }
  }
  const int frame = plan.old.radiometricEntry();
  if (radiometricFirst && frame > 1) {
    const auto first = m_layout.slots.begin() + (frame - 1);
    std::rotate(m_layout.slots.begin(), first, first + 1);
  }
}

LayoutSlot* CopyLayout::slot(int i) {
  for (LayoutSlot& s : m_layout.slots) {
    if (s.slot == i) return &s;
  }
  return nullptr;
}

}  // namespace irtemp
