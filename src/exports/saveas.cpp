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
#include "radiometric_file/byte_source.h"
#include "radiometric_file/file_layout.h"
#include "radiometric_file/layout_writer.h"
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

// The copy in memory first, when the target is rewritten in place (nothing
// may be written there before the whole content is known).
class MemorySink final : public LayoutSink {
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

// The lines of the copy, as the layout writer reports its steps: the old
// picture's length and the file type, the old and the new entry of every
// slot, and the size written.
class CopyTrace final : public LayoutSteps {
 public:
  CopyTrace(const SavePlan& plan, TraceOutput* output) : m_plan(plan), m_output(output) {}
  void pictureWritten() override {
    trace(m_output, "\t get old jpeg date length %d \n", m_plan.old.jpegLength);
    trace(m_output, " file type:%d\n", m_plan.old.header.fileType());
  }
  void slotDone(const LayoutSlot& slot, const BlockEntry& entry) override {
    traceOldEntry(m_output, slot.slot, m_plan.old.directory.entries[slot.slot - 1]);
    traceNewEntry(m_output, entry);
  }
  void finished(int64_t size) override {
    trace(m_output, "final file size:0x%x", static_cast<unsigned int>(size));
  }

 private:
  const SavePlan& m_plan;
  TraceOutput* m_output;
};

// What the host gives the copy.
struct NewContent {
  const uint8_t* jpeg;
  int32_t jpegLength;
  const uint8_t* user;
  int32_t userLength;
};

// The new file, laid out by the one layout writer: the picture, the old
// header, an empty directory, slot by slot the old blocks (old user data
// left out) and the new user data, and the trailer. The trace lines go to
// copyTrace, to be printed only once the file is in place.
int32_t writeNewFile(ByteSource& old, LayoutSink& sink, const SavePlan& plan, const NewContent& content,
                     TraceOutput* copyTrace) {
  CopyLayout copy(plan, old, content.jpeg, content.jpegLength, content.user, content.userLength, false);
  CopyTrace steps(plan, copyTrace);
  switch (writeLayout(copy.layout(), sink, &steps)) {
    case LayoutResult::Written: return 0;
    case LayoutResult::OutOfMemory: return SAVE_OUT_OF_MEMORY;
    case LayoutResult::WriteFailed: break;
  }
  return SAVE_FAILED;
}

// Where the copy goes: a new file beside the target that replaces it once
// complete or, for a target that may be written but not replaced (its
// directory refuses a new file, or its owner could not be kept), the target
// rewritten in place from a copy in memory.
class SaveTarget {
 public:
  int fd = -1;  // -1 when the target can be written neither way

  void open(const char* fileName) {
    switch (m_replacement.create(fileName)) {
      case ReplacementFile::Opened::Created: fd = m_replacement.fd(); break;
      case ReplacementFile::Opened::NotReplaceable:
        m_writeInPlace = m_inPlace.open(m_replacement.target());
        fd = m_inPlace.fd();
        break;
      case ReplacementFile::Opened::Refused:
      case ReplacementFile::Opened::Failed: break;
    }
  }

  // Writes the copy and puts it in place: 0, or the export's failure.
  int32_t write(ByteSource& old, const SavePlan& plan, const NewContent& content, TraceOutput* copyTrace) {
    if (m_writeInPlace) {
      MemorySink sink;
      if (!sink.reserve(plan.newFileSize)) return SAVE_OUT_OF_MEMORY;
      const int32_t result = writeNewFile(old, sink, plan, content, copyTrace);
      if (result != 0) return result;
      return m_inPlace.rewrite(sink.bytes(), static_cast<size_t>(sink.size())) ? 0 : SAVE_FAILED;
    }
    DescriptorSink sink(fd);
    const int32_t result = writeNewFile(old, sink, plan, content, copyTrace);
    if (result != 0) return result;
    // Only the bytes written here may be in the file (never a stray write
    // of anyone else into the descriptor).
    if (fileSizeOf(fd) != plan.newFileSize) return SAVE_FAILED;
    return m_replacement.commit() ? 0 : SAVE_FAILED;
  }

 private:
  ReplacementFile m_replacement;
  InPlaceFile m_inPlace;
  bool m_writeInPlace = false;
};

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
  irtemp::SaveTarget target;
  target.open(fileName);
  trace(out(), "saveas filename:%s new fd:%d \n", fileName, target.fd);
  trace(out(), "old fd:%d\n", fileHandle->fd);
  if (target.fd < 0) return irtemp::SAVE_FAILED;

  // The lines of the copy, down to "final file size", are printed only for
  // a file that is in place; a save that fails from here on ends its trace
  // with "old fd" (and "not malloc memory:0" when memory ran out).
  irtemp::DeferredTrace copyTrace;
  const irtemp::NewContent content{static_cast<const uint8_t*>(jpegData), jpegLength,
                                   static_cast<const uint8_t*>(userData), userLength};
  const int32_t result = target.write(old, plan, content, &copyTrace);
  if (result == irtemp::SAVE_OUT_OF_MEMORY) trace(out(), "not malloc memory:%d\n", 0);
  if (result != 0) return result;  // the replacement removes its temporary file
  copyTrace.printTo(out());
  return IRTEMP_SAVE_DONE;
}
