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

// Releases everything a record owns; the descriptor is closed when it was
// opened. The record itself stays for the caller to release.
void destroyContents(FileHandle* record) {
  if (record->fd >= 0) closeFile(record->fd);
  record->fd = -1;
  delete[] record->filename;
  record->filename = nullptr;
  delete record->handler;
  record->handler = nullptr;
}

// A record that was never handed out is released at once.
void destroyRecord(FileHandle* record) {
  destroyContents(record);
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

  // One open at a time: between the look-up below and the insertion of the
  // new record no other thread can open the same name.
  const irtemp::OpenSerializer serial;
  {
    const irtemp::HandleUse open = irtemp::HandleUse::ofName(name);
    if (open.open()) {
      FileHandle* record = open.record();
      trace(out(), "have opened filename:%s newFileName:%s ppp:%" PRIxPTR "\n", record->filename, name,
            irtemp::address(record));
      return record;
    }
  }

  FileHandle* record = new (std::nothrow) FileHandle{nullptr, nullptr, -1, nullptr, nullptr, 0};
  if (record == nullptr) return nullptr;
  record->handler = new (std::nothrow) irtemp::TempHandler();
  if (record->handler == nullptr || !record->handler->isComplete()) {
    irtemp::destroyRecord(record);
    return nullptr;
  }
  record->handler->setTraceOutput(out());
  irtemp::initHandleLinks(record);

  // Never descriptor 0, 1 or 2, and closed on exec: a host without
  // standard streams cannot get its output written into this file.
  record->fd = irtemp::openForReading(name);
  trace(out(), "open filename:%s fd:%d\n", name, record->fd);
  if (record->fd < 0) {
    irtemp::destroyRecord(record);
    return nullptr;
  }
  record->filename = irtemp::copyName(name);
  if (record->filename == nullptr) {
    irtemp::destroyRecord(record);
    return nullptr;
  }

  // A file without a sound radiometric frame (no radiometric entry, or a
  // frame that does not lie between the directory and the trailer) has no
  // curve and no parameters to measure with: it is refused rather than
  // opened with values that do not belong to it. The record joins the
  // registry only once it is loaded, so no other thread meets it half-made.
  if (irtemp::readRadiometricFrame(record->fd, record->handler) == -1) {
    irtemp::destroyRecord(record);
    return nullptr;
  }
  {
    const irtemp::RegistryLock lock;
    irtemp::addOpenHandle(record);
  }
  trace(out(), "return ppp:%" PRIxPTR "\n", irtemp::address(record));
  return record;
}

extern "C" IRTEMP_API int32_t IRTEMP_CALL FPGA_close(FileHandle* handle) {
  // Out of the registry first, then the wait for exports of other threads
  // that still work with it: none can begin with it any more.
  if (!irtemp::withdrawOpenHandle(handle)) {
    trace(out(), "donot find in handle\n");
    return IRTEMP_CLOSE_NOT_OPEN;
  }
  trace(out(), "ready for close fd:%d\n", handle->fd);
  trace(out(), " find in handle\n");
  irtemp::destroyContents(handle);
  irtemp::releaseClosedRecord(handle);
  return 0;
}
