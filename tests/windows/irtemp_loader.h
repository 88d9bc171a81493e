/*
 * The seven exports of the irtemp shared library, found at run time by their
 * plain names, as a host that loads the library itself finds them:
 * LoadLibrary and GetProcAddress on Windows, dlopen and dlsym elsewhere.
 */
#ifndef IRTEMP_WINDOWS_IRTEMP_LOADER_H
#define IRTEMP_WINDOWS_IRTEMP_LOADER_H

#include <irtemp.h>
#include <stddef.h>

typedef FileHandle*(IRTEMP_CALL* FpgaOpenFunction)(const char* name);
typedef int32_t(IRTEMP_CALL* FpgaCloseFunction)(FileHandle* handle);
typedef float(IRTEMP_CALL* GetSpotTempFunction)(FileHandle* handle, uint16_t ad);
typedef uint16_t(IRTEMP_CALL* GetAdFunction)(FileHandle* handle, float temp);
typedef IRParaSetup(IRTEMP_CALL* GetIrParaSetupFunction)(FileHandle* handle);
typedef void(IRTEMP_CALL* SetIrParaSetupFunction)(FileHandle* handle, IRParaSetup para);
typedef int32_t(IRTEMP_CALL* SaveasFunction)(FileHandle* fileHandle, const char* fileName, const void* jpegData,
                                             int32_t jpegLength, const void* userData, int32_t userLength);

typedef struct IrtempLibrary {
  void* module;
  FpgaOpenFunction FPGA_open;
  FpgaCloseFunction FPGA_close;
  GetSpotTempFunction getSpotTemp;
  GetAdFunction getAD;
  GetIrParaSetupFunction getIRParaSetup;
  SetIrParaSetupFunction setIRParaSetup;
  SaveasFunction saveas;
} IrtempLibrary;

/* Loads the library at path and resolves the seven exports. Returns 0, or -1
   with a description in error when the library does not load or an export
   is missing (the library is then unloaded again). */
int irtempLoad(const char* path, IrtempLibrary* library, char* error, size_t errorSize);

/* Resolves one more name; NULL when the library does not export it. */
void* irtempLookup(const IrtempLibrary* library, const char* name);

void irtempUnload(IrtempLibrary* library);

#endif
