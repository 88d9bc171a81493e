// FPGA_open and FPGA_close: a handle's life from the opened file to the
// released record.

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <new>

#include <irtemp.h>

#include "exports/file_handle.h"
#include "exports/handle_registry.h"
#include "platform/platform_file.h"
#include "radiometric_file/block_readers.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace irtemp {

namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The exports print every trace line on standard output.
TraceOutput* out() { return standardOutputTrace(); }

// Releases everything a record owns, and the record; the descriptor is
// closed when it was opened.
void destroyRecord(FileHandle* record) {
  if (record->fd >= 0) closeFile(record->fd);
  delete[] record->filename;
  delete record->handler;
  delete record;
}

char* copyName(const char* name) {
  const size_t size = std::strlen(name) + 1;
  char* copy = new (std::nothrow) char[size];
  if (copy != nullptr) std::memcpy(copy, name, size);
  return copy;
}

}  // namespace

}  // namespace irtemp

using irtemp::out;
using irtemp::trace;

extern "C" IRTEMP_API FileHandle* IRTEMP_CALL FPGA_open(const char* name) {
  // printf's %s must never see NULL: the attempt is traced with "(null)",
  // and there is nothing to open.
  if (name == nullptr) {
    trace(out(), "fpga_open:%s \n", "(null)");
    return nullptr;
  }
  trace(out(), "fpga_open:%s \n", name);

  FileHandle* open = irtemp::findOpenHandle(name);
  if (open != nullptr) {
    trace(out(), "have opened filename:%s newFileName:%s ppp:%" PRIxPTR "\n", open->filename, name, irtemp::address(open));
    return open;
  }

  FileHandle* record = new (std::nothrow) FileHandle{nullptr, nullptr, -1, nullptr, nullptr};
  if (record == nullptr) return nullptr;
  record->handler = new (std::nothrow) irtemp::TempHandler();
  if (record->handler == nullptr || !record->handler->isComplete()) {
    irtemp::destroyRecord(record);
    return nullptr;
  }
  record->handler->setTraceOutput(out());
  irtemp::initHandleLinks(record);

  record->fd = irtemp::openForReading(name);
  trace(out(), "open filename:%s fd:%d\n", name, record->fd);
  // Descriptor 0 is a file like any other (a host may have closed its
  // standard input); only a negative descriptor is a failure.
  if (record->fd < 0) {
    irtemp::destroyRecord(record);
    return nullptr;
  }
  record->filename = irtemp::copyName(name);
  if (record->filename == nullptr) {
    irtemp::destroyRecord(record);
    return nullptr;
  }
  irtemp::addOpenHandle(record);

  // A file without a sound radiometric frame (no radiometric entry, or a
  // frame that does not lie between the directory and the trailer) has no
  // curve and no parameters to measure with: it is refused rather than
  // opened with values that do not belong to it.
  if (irtemp::readRadiometricFrame(record->fd, record->handler) == -1) {
    irtemp::removeOpenHandle(record);
    irtemp::destroyRecord(record);
    return nullptr;
  }
  trace(out(), "return ppp:%" PRIxPTR "\n", irtemp::address(record));
  return record;
}

extern "C" IRTEMP_API int32_t IRTEMP_CALL FPGA_close(FileHandle* handle) {
  if (!irtemp::isOpenHandle(handle)) {
    trace(out(), "donot find in handle\n");
    return IRTEMP_CLOSE_NOT_OPEN;
  }
  trace(out(), "ready for close fd:%d\n", handle->fd);
  trace(out(), " find in handle\n");
  irtemp::removeOpenHandle(handle);
  irtemp::destroyRecord(handle);
  return 0;
}
