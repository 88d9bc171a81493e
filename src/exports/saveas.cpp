// saveas: writes a copy of an open file with a new picture and new user
// data, keeping every other block of the open file.

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>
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
#include "temphandler/temp_handler.h"

namespace irtemp {

namespace {

constexpr int32_t SAVE_FAILED = IRTEMP_SAVE_FAILED;
constexpr int32_t SAVE_OUT_OF_MEMORY = IRTEMP_SAVE_OUT_OF_MEMORY;

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TraceOutput* out() { return standardOutputTrace(); }

// %x shows the entry's fields as the unsigned words they are stored as.
void traceOldEntry(TraceOutput* output, int i, const BlockEntry& e) {
  trace(output, "i:%d old type:%d pointer:%d[%x] length:%d[%x] \n", i, e.type, e.pointer, static_cast<unsigned int>(e.pointer),
        e.length, static_cast<unsigned int>(e.length));
}

void traceNewEntry(TraceOutput* output, const BlockEntry& e) {
  trace(output, "new type:%d pointer:%d[%x] length:%d[%x] \n", e.type, e.pointer, static_cast<unsigned int>(e.pointer), e.length,
        static_cast<unsigned int>(e.length));
}

// Where the new file goes: straight into the replacement's temporary file,
// or into memory first when the target is rewritten in place (nothing may
// be written there before the whole content is known).
class NewFileSink {
 public:
  virtual ~NewFileSink() = default;
  virtual bool writeAt(int64_t offset, const void* data, size_t count) = 0;
};

class DescriptorSink final : public NewFileSink {
 public:
  explicit DescriptorSink(int fd) : m_fd(fd) {}
  bool writeAt(int64_t offset, const void* data, size_t count) override {
    return seekTo(m_fd, offset, SEEK_FROM_START) == offset && writeFully(m_fd, data, count);
  }

 private:
  int m_fd;
};

class MemorySink final : public NewFileSink {
 public:
  // Room for size bytes; false when the memory cannot be had.
  bool reserve(int64_t size) {
    m_bytes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    m_size = m_bytes ? size : 0;
    return static_cast<bool>(m_bytes);
  }
  bool writeAt(int64_t offset, const void* data, size_t count) override {
    if (offset < 0 || offset > m_size || static_cast<int64_t>(count) > m_size - offset) return false;
    if (count > 0) std::memcpy(m_bytes.get() + offset, data, count);
    return true;
  }
  const uint8_t* bytes() const { return m_bytes.get(); }
  int64_t size() const { return m_size; }

 private:
  std::unique_ptr<uint8_t[]> m_bytes;
  int64_t m_size = 0;
};

bool writeEntry(NewFileSink& sink, int32_t jpegLength, int i, const BlockEntry& e) {
  uint8_t bytes[BLOCK_ENTRY_SIZE];
  encodeBlockEntry(e, bytes);
  return sink.writeAt(blockEntryOffset(jpegLength, i), bytes, sizeof bytes);
}

// The new file: the picture, the old header, a directory of empty entries,
// then slot by slot the old blocks (old user data left out) and the new
// user data, each appended at the end, and the trailer. Every write is
// checked; the first that fails ends the save. The trace lines go to
// copyTrace, to be printed only once the file is in place.
int32_t writeNewFile(ByteSource& old, NewFileSink& sink, const SavePlan& plan, const uint8_t* jpeg, int32_t jpegLength,
                     const uint8_t* user, int32_t userLength, TraceOutput* copyTrace) {
  if (!sink.writeAt(0, jpeg, static_cast<size_t>(jpegLength))) return SAVE_FAILED;
  trace(copyTrace, "\t get old jpeg date length %d \n", plan.old.jpegLength);

  const FileHeader& header = plan.old.header;
  trace(copyTrace, " file type:%d\n", header.fileType());
  if (!sink.writeAt(jpegLength, header.bytes, FILE_HEADER_SIZE)) return SAVE_FAILED;
  const uint8_t emptyDirectory[BLOCK_DIRECTORY_SIZE] = {};
  if (!sink.writeAt(static_cast<int64_t>(jpegLength) + static_cast<int64_t>(FILE_HEADER_SIZE), emptyDirectory,
                    sizeof emptyDirectory)) {
    return SAVE_FAILED;
  }

  int64_t end = static_cast<int64_t>(jpegLength) + static_cast<int64_t>(FILE_HEADER_SIZE + BLOCK_DIRECTORY_SIZE);
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    BlockEntry e = plan.old.directory.entries[i - 1];
    traceOldEntry(copyTrace, i, e);
    if (i == plan.userSlot) {
      // reserved stays as read from the slot's old entry.
      e.type = BLOCK_USERDATA;
      e.pointer = static_cast<int32_t>(end);
      e.length = userLength;
      if (!writeEntry(sink, jpegLength, i, e) || !sink.writeAt(end, user, static_cast<size_t>(userLength))) {
        return SAVE_FAILED;
      }
      end += userLength;
    } else if (plan.copies(i)) {
      // The plan has checked that the bytes lie inside the old file, so the
      // buffer is never larger than that file. The entry is written as it
      // stands but for its pointer; its bytes are those the plan copies (a
      // radiometric block at least a whole frame).
      const int64_t length = plan.copyLength(i);
      std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
      if (!block) return SAVE_OUT_OF_MEMORY;
      if (old.readAt(e.pointer, block.get(), static_cast<size_t>(length)) != length) return SAVE_FAILED;
      e.pointer = static_cast<int32_t>(end);
      if (!writeEntry(sink, jpegLength, i, e) || !sink.writeAt(end, block.get(), static_cast<size_t>(length))) {
        return SAVE_FAILED;
      }
      end += length;
    }
    // Other slots (old user data, empty entries after the user data's slot)
    // stay empty in the new directory; the trace shows the old entry.
    traceNewEntry(copyTrace, e);
  }

  uint8_t trailer[TRAILER_SIZE];
  writeLE32(trailer, static_cast<uint32_t>(jpegLength));
  if (!sink.writeAt(end, trailer, sizeof trailer)) return SAVE_FAILED;
  end += static_cast<int64_t>(TRAILER_SIZE);
  // Planned to the byte: anything else is a file this save did not write.
  if (end != plan.newFileSize) return SAVE_FAILED;
  trace(copyTrace, "final file size:0x%x", static_cast<unsigned int>(end));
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
  // The handle stays open (a FPGA_close on another thread waits) until the
  // save is done.
  const irtemp::HandleUse use(fileHandle);
  if (!use.open()) {
    trace(out(), "donot found file handle\n");
    return irtemp::SAVE_FAILED;
  }

  // Everything that could refuse the save is decided before the first byte
  // is written: a damaged open file, one that no longer holds the frame the
  // handle was loaded from, or a directory without room for the user data
  // leaves the target untouched.
  irtemp::DescriptorSource old(fileHandle->fd);
  irtemp::SaveRequest request;
  request.jpegLength = jpegLength;
  request.userLength = userLength;
  request.loadedParamBlock = fileHandle->handler->paramBlock();
  request.loadedAdFrame = fileHandle->handler->adFrameBytes();
  irtemp::SavePlan plan;
  if (irtemp::planSave(old, request, &plan) != irtemp::PlanResult::Ok) return irtemp::SAVE_FAILED;

  // The new file is written beside the target and takes its place only when
  // complete, so a failed save never leaves a truncated or mixed target.
  // A target that may be written but not replaced (its directory refuses a
  // new file, or its owner could not be kept) is rewritten in place.
  irtemp::ReplacementFile replacement;
  irtemp::InPlaceFile inPlace;
  int newFd = -1;
  bool writeInPlace = false;
  switch (replacement.create(fileName)) {
    case irtemp::ReplacementFile::Opened::Created: newFd = replacement.fd(); break;
    case irtemp::ReplacementFile::Opened::NotReplaceable:
      writeInPlace = inPlace.open(replacement.target());
      newFd = inPlace.fd();
      break;
    case irtemp::ReplacementFile::Opened::Refused:
    case irtemp::ReplacementFile::Opened::Failed: break;
  }
  trace(out(), "saveas filename:%s new fd:%d \n", fileName, newFd);
  trace(out(), "old fd:%d\n", fileHandle->fd);
  if (newFd < 0) return irtemp::SAVE_FAILED;

  // The lines of the copy, down to "final file size", are printed only for
  // a file that is in place; a save that fails from here on ends its trace
  // with "old fd" (and "not malloc memory:0" when memory ran out).
  irtemp::DeferredTrace copyTrace;
  const uint8_t* jpeg = static_cast<const uint8_t*>(jpegData);
  const uint8_t* user = static_cast<const uint8_t*>(userData);
  int32_t result = irtemp::SAVE_FAILED;
  if (!writeInPlace) {
    irtemp::DescriptorSink sink(newFd);
    result = irtemp::writeNewFile(old, sink, plan, jpeg, jpegLength, user, userLength, &copyTrace);
    // Only the bytes written here may be in the file (never a stray write
    // of anyone else into the descriptor).
    if (result == 0 && irtemp::fileSizeOf(newFd) != plan.newFileSize) result = irtemp::SAVE_FAILED;
    if (result == 0 && !replacement.commit()) result = irtemp::SAVE_FAILED;
  } else {
    irtemp::MemorySink sink;
    result = sink.reserve(plan.newFileSize)
                 ? irtemp::writeNewFile(old, sink, plan, jpeg, jpegLength, user, userLength, &copyTrace)
                 : irtemp::SAVE_OUT_OF_MEMORY;
    if (result == 0 && !inPlace.rewrite(sink.bytes(), static_cast<size_t>(sink.size()))) result = irtemp::SAVE_FAILED;
  }
  if (result == irtemp::SAVE_OUT_OF_MEMORY) trace(out(), "not malloc memory:%d\n", 0);
  if (result != 0) return result;  // the replacement removes its temporary file
  copyTrace.printTo(out());
  return IRTEMP_SAVE_DONE;
}
