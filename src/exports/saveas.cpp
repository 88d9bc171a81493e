// saveas: writes a copy of an open file with a new picture and new user
// data, keeping every other block of the open file.

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <memory>
#include <new>

#include <irtemp.h>

#include "exports/file_handle.h"
#include "exports/handle_registry.h"
#include "platform/platform_file.h"
#include "platform/replacement_file.h"
#include "platform/trace.h"
#include "radiometric_file/byte_order.h"
#include "radiometric_file/byte_source.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/save_plan.h"

namespace irtemp {

namespace {

constexpr int32_t SAVE_FAILED = IRTEMP_SAVE_FAILED;
constexpr int32_t SAVE_OUT_OF_MEMORY = IRTEMP_SAVE_OUT_OF_MEMORY;

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TraceOutput* out() { return standardOutputTrace(); }

// %x shows the entry's fields as the unsigned words they are stored as.
void traceOldEntry(int i, const BlockEntry& e) {
  trace(out(), "i:%d old type:%d pointer:%d[%x] length:%d[%x] \n", i, e.type, e.pointer, static_cast<unsigned int>(e.pointer),
        e.length, static_cast<unsigned int>(e.length));
}

void traceNewEntry(const BlockEntry& e) {
  trace(out(), "new type:%d pointer:%d[%x] length:%d[%x] \n", e.type, e.pointer, static_cast<unsigned int>(e.pointer), e.length,
        static_cast<unsigned int>(e.length));
}

bool writeAt(int fd, int64_t offset, const void* data, size_t count) {
  return seekTo(fd, offset, SEEK_FROM_START) == offset && writeFully(fd, data, count);
}

bool writeEntry(int fd, int32_t jpegLength, int i, const BlockEntry& e) {
  uint8_t bytes[BLOCK_ENTRY_SIZE];
  encodeBlockEntry(e, bytes);
  return writeAt(fd, blockEntryOffset(jpegLength, i), bytes, sizeof bytes);
}

// The new file: the picture, the old header, a directory of empty entries,
// then slot by slot the old blocks (old user data left out) and the new
// user data, each appended at the end, and the trailer. Every write is
// checked; the first that fails ends the save.
int32_t writeNewFile(ByteSource& old, int newFd, const SavePlan& plan, const uint8_t* jpeg, int32_t jpegLength,
                     const uint8_t* user, int32_t userLength) {
  if (!writeFully(newFd, jpeg, static_cast<size_t>(jpegLength))) return SAVE_FAILED;
  trace(out(), "\t get old jpeg date length %d \n", plan.old.jpegLength);

  const FileHeader& header = plan.old.header;
  trace(out(), " file type:%d\n", header.fileType());
  if (!writeFully(newFd, header.bytes, FILE_HEADER_SIZE)) return SAVE_FAILED;
  const uint8_t emptyDirectory[BLOCK_DIRECTORY_SIZE] = {};
  if (!writeFully(newFd, emptyDirectory, sizeof emptyDirectory)) return SAVE_FAILED;

  int64_t end = static_cast<int64_t>(jpegLength) + static_cast<int64_t>(FILE_HEADER_SIZE + BLOCK_DIRECTORY_SIZE);
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    BlockEntry e = plan.old.directory.entries[i - 1];
    traceOldEntry(i, e);
    if (i == plan.userSlot) {
      // reserved stays as read from the slot's old entry.
      e.type = BLOCK_USERDATA;
      e.pointer = static_cast<int32_t>(end);
      e.length = userLength;
      if (!writeEntry(newFd, jpegLength, i, e) || !writeAt(newFd, end, user, static_cast<size_t>(userLength))) {
        return SAVE_FAILED;
      }
      end += userLength;
    } else if (plan.copies(i)) {
      // The plan has checked that the block lies inside the old file, so
      // the buffer is never larger than that file.
      std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(e.length)]);
      if (!block) {
        trace(out(), "not malloc memory:%d\n", 0);
        return SAVE_OUT_OF_MEMORY;
      }
      if (old.readAt(e.pointer, block.get(), static_cast<size_t>(e.length)) != e.length) return SAVE_FAILED;
      e.pointer = static_cast<int32_t>(end);
      if (!writeEntry(newFd, jpegLength, i, e) || !writeAt(newFd, end, block.get(), static_cast<size_t>(e.length))) {
        return SAVE_FAILED;
      }
      end += e.length;
    }
    // Other slots (old user data, empty entries after the user data's slot)
    // stay empty in the new directory; the trace shows the old entry.
    traceNewEntry(e);
  }

  uint8_t trailer[TRAILER_SIZE];
  writeLE32(trailer, static_cast<uint32_t>(jpegLength));
  if (!writeAt(newFd, end, trailer, sizeof trailer)) return SAVE_FAILED;
  end += static_cast<int64_t>(TRAILER_SIZE);
  trace(out(), "final file size:0x%x", static_cast<unsigned int>(end));
  return 0;
}

}  // namespace

}  // namespace irtemp


using irtemp::out;
using irtemp::trace;

extern "C" IRTEMP_API int32_t IRTEMP_CALL saveas(FileHandle* fileHandle, const char* fileName, const void* jpegData,
                                                 int32_t jpegLength, const void* userData, int32_t userLength) {
  // printf's %s must never see NULL: a missing name is shown as "(null)".
  trace(out(), "save as file:%s fileHandle:%" PRIxPTR " jpegData:%" PRIxPTR " jpegLength:%d userData:%" PRIxPTR
        " userLength:%d\n",
        fileName != nullptr ? fileName : "(null)", irtemp::address(fileHandle), irtemp::address(jpegData), jpegLength,
        irtemp::address(userData), userLength);
  if (fileHandle == nullptr || fileName == nullptr || jpegData == nullptr || userData == nullptr || jpegLength < 0 ||
      userLength < 0) {
    trace(out(), "data pointer or length error!\n");
    return irtemp::SAVE_FAILED;
  }
  trace(out(), "new jpeg size:0x%x userData size:0x%x\n", static_cast<unsigned int>(jpegLength),
        static_cast<unsigned int>(userLength));
  if (!irtemp::isOpenHandle(fileHandle)) {
    trace(out(), "donot found file handle\n");
    return irtemp::SAVE_FAILED;
  }

  // Everything that could refuse the save is decided before the first byte
  // is written: a damaged open file or a directory without room for the
  // user data leaves the target untouched.
  irtemp::DescriptorSource old(fileHandle->fd);
  irtemp::SaveRequest request;
  request.jpegLength = jpegLength;
  request.userLength = userLength;
  irtemp::SavePlan plan;
  if (irtemp::planSave(old, request, &plan) != irtemp::PlanResult::Ok) return irtemp::SAVE_FAILED;

  // The new file is written beside the target and takes its place only when
  // complete, so a failed save never leaves a truncated or mixed target.
  irtemp::ReplacementFile replacement;
  const bool created = replacement.create(fileName);
  trace(out(), "saveas filename:%s new fd:%d \n", fileName, replacement.fd());
  trace(out(), "old fd:%d\n", fileHandle->fd);
  if (!created) return irtemp::SAVE_FAILED;

  const int32_t result =
      irtemp::writeNewFile(old, replacement.fd(), plan, static_cast<const uint8_t*>(jpegData), jpegLength,
                           static_cast<const uint8_t*>(userData), userLength);
  if (result != 0) return result;  // the replacement removes its temporary file
  return replacement.commit() ? IRTEMP_SAVE_DONE : irtemp::SAVE_FAILED;
}
