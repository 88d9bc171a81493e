// The four exports that work on an open file's calculator. Each tests its
// handle against the registry first; that test is their only validation.

#include <cstdint>

#include <irtemp.h>

#include "exports/file_handle.h"
#include "exports/handle_registry.h"
#include "temphandler/object_para.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace irtemp {

namespace {

// The handle test of getSpotTemp, getAD and setIRParaSetup.
TempHandler* calculatorOf(FileHandle* handle) {
  if (handle == nullptr) {
    trace(standardOutputTrace(), "file handle is null\n");
    return nullptr;
  }
  if (!isOpenHandle(handle)) {
    trace(standardOutputTrace(), "not found file handle\n");
    return nullptr;
  }
  return handle->handler;
}

}  // namespace

}  // namespace irtemp

extern "C" IRTEMP_API float IRTEMP_CALL getSpotTemp(FileHandle* handle, uint16_t ad) {
  irtemp::TempHandler* calculator = irtemp::calculatorOf(handle);
  if (calculator == nullptr) return IRTEMP_TEMP_NO_HANDLE;
  // The host gets the temperature whatever the status says. Hosts convert
  // every pixel of every frame through here, so the result comes from the
  // file's table of conversions: the same bits and trace lines as a fresh
  // conversion, computed once per AD value while the parameters stay.
  return calculator->objectTempCached(ad);
}

extern "C" IRTEMP_API uint16_t IRTEMP_CALL getAD(FileHandle* handle, float temp) {
  const irtemp::TempHandler* calculator = irtemp::calculatorOf(handle);
  if (calculator == nullptr) return IRTEMP_AD_NO_HANDLE;
  return calculator->adFromTemp(temp).ad;
}

extern "C" IRTEMP_API IRParaSetup IRTEMP_CALL getIRParaSetup(FileHandle* handle) {
  // On a failed handle test every field is 0; the emissivity 0 marks it.
  const IRParaSetup failed = {};
  if (handle == nullptr) {
    irtemp::trace(irtemp::standardOutputTrace(), "filehandle is null\n");
    return failed;
  }
  if (!irtemp::isOpenHandle(handle)) {
    irtemp::trace(irtemp::standardOutputTrace(), "donot found file handle\n");
    return failed;
  }
  return handle->handler->irPara();
}

extern "C" IRTEMP_API void IRTEMP_CALL setIRParaSetup(FileHandle* handle, IRParaSetup para) {
  irtemp::TempHandler* calculator = irtemp::calculatorOf(handle);
  if (calculator == nullptr) return;
  // The record keeps all eight values as given, also those that the setter
  // below refuses: getIRParaSetup reports what the host set.
  calculator->irPara() = para;
  irtemp::ObjectPara object;
  object.emissivity = para.emissivity;
  object.distance = para.distance;
  object.tempOffset = para.tempOffset;
  // A refusal keeps the previous emissivity, distance and offset together.
  calculator->setObjectPara(object);
  calculator->setEnvTemp(para.envTemp);
  calculator->setReflectTemp(para.reflectTemp);
  calculator->setHumidity(para.humidity);
}
