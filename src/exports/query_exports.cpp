// The four exports that work on an open file's calculator. Each tests its
// handle against the registry first; that test is their only validation.

#include <cstdint>

#include <irtemp.h>

#include "exports/file_handle.h"
#include "exports/handle_registry.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace irtemp {

namespace {

// The handle test of getSpotTemp, getAD and setIRParaSetup: the use of the
// handle, open or not, with the trace line of a failed test printed.
bool checkedUse(FileHandle* handle, const HandleUse& use) {
  if (handle == nullptr) {
    trace(standardOutputTrace(), "file handle is null\n");
    return false;
  }
  if (!use.open()) {
    trace(standardOutputTrace(), "not found file handle\n");
    return false;
  }
  return true;
}

}  // namespace

}  // namespace irtemp

// Each export holds a use of its handle for the whole call: a FPGA_close of
// the same handle on another thread waits until the call is done.

extern "C" IRTEMP_API float IRTEMP_CALL getSpotTemp(FileHandle* handle, uint16_t ad) {
  const irtemp::HandleUse use(handle);
  if (!irtemp::checkedUse(handle, use)) return IRTEMP_TEMP_NO_HANDLE;
  // The host gets the temperature whatever the status says. Hosts convert
  // every pixel of every frame through here, so the result comes from the
  // file's table of conversions: the same bits and trace lines as a fresh
  // conversion, computed once per AD value while the parameters stay.
  return handle->handler->objectTempCached(ad);
}

extern "C" IRTEMP_API uint16_t IRTEMP_CALL getAD(FileHandle* handle, float temp) {
  const irtemp::HandleUse use(handle);
  if (!irtemp::checkedUse(handle, use)) return IRTEMP_AD_NO_HANDLE;
  return static_cast<const irtemp::TempHandler*>(handle->handler)->adFromTemp(temp).ad;
}

extern "C" IRTEMP_API IRParaSetup IRTEMP_CALL getIRParaSetup(FileHandle* handle) {
  // On a failed handle test every field is 0; the emissivity 0 marks it.
  const IRParaSetup failed = {};
  if (handle == nullptr) {
    irtemp::trace(irtemp::standardOutputTrace(), "filehandle is null\n");
    return failed;
  }
  const irtemp::HandleUse use(handle);
  if (!use.open()) {
    irtemp::trace(irtemp::standardOutputTrace(), "donot found file handle\n");
    return failed;
  }
  return handle->handler->irPara();
}

extern "C" IRTEMP_API void IRTEMP_CALL setIRParaSetup(FileHandle* handle, IRParaSetup para) {
  const irtemp::HandleUse use(handle);
  if (!irtemp::checkedUse(handle, use)) return;
  handle->handler->applyIRParaSetup(para);
}
