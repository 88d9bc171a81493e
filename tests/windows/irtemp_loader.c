/*
 * Loads the library at run time and fills an IrtempLibrary with its entry points, through
 * LoadLibrary on Windows and dlopen elsewhere. irtempLoad must succeed before an entry is called:
 * it sets them all, or returns -1 with the structure zeroed and a message in error. The pointers
 * are good until irtempUnload, which closes the module and clears them.
 */
#include "irtemp_loader.h"

#include <stdio.h>
#include <string.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* A function pointer travels through a generic one: the standards allow the
   conversion between function pointer types, and dlsym hands out void*. */
typedef void (*AnyFunction)(void);

static void* openModule(const char* path) {
#if defined(_WIN32)
  return (void*)LoadLibraryA(path);
#else
  /* RTLD_NOW makes an unresolved function symbol fail here and not at a later call; RTLD_LOCAL
     keeps the module's symbols from resolving references in libraries loaded afterwards. */
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

static AnyFunction findFunction(void* module, const char* name) {
#if defined(_WIN32)
  return (AnyFunction)(void (*)(void))GetProcAddress((HMODULE)module, name);
#else
  AnyFunction function;
  void* symbol = dlsym(module, name);
  memcpy(&function, &symbol, sizeof function);
  return function;
#endif
}

static void closeModule(void* module) {
#if defined(_WIN32)
  FreeLibrary((HMODULE)module);
#else
  dlclose(module);
#endif
}

/* Must run straight after the failed load, as GetLastError and dlerror report the latest error and
   another system call could replace it. */
static void describeLoadFailure(const char* path, char* error, size_t errorSize) {
#if defined(_WIN32)
  snprintf(error, errorSize, "LoadLibrary(%s) failed with error %lu", path, (unsigned long)GetLastError());
#else
  snprintf(error, errorSize, "dlopen(%s) failed: %s", path, dlerror());
#endif
}

void* irtempLookup(const IrtempLibrary* library, const char* name) {
  AnyFunction function = findFunction(library->module, name);
  void* asPointer;
  memcpy(&asPointer, &function, sizeof asPointer);
  return asPointer;
}

/* Works only inside a function with library, error and errorSize in scope, and returns from that
   function on failure. The member name doubles as the export name, so renaming a field changes the
   symbol looked up. The unload also drops the entries resolved before the missing one. */
#define IRTEMP_RESOLVE(member, type)                                         \
  do {                                                                       \
    AnyFunction function_ = findFunction(library->module, #member);          \
    if (function_ == NULL) {                                                 \
      snprintf(error, errorSize, "the library does not export %s", #member); \
      irtempUnload(library);                                                 \
      return -1;                                                             \
    }                                                                        \
    library->member = (type)function_;                                       \
  } while (0)

int irtempLoad(const char* path, IrtempLibrary* library, char* error, size_t errorSize) {
  /* Any module already held in the structure would lose its handle here, so unload it first. */
  memset(library, 0, sizeof *library);
  library->module = openModule(path);
  if (library->module == NULL) {
    describeLoadFailure(path, error, errorSize);
    return -1;
  }
  IRTEMP_RESOLVE(FPGA_open, FpgaOpenFunction);
  IRTEMP_RESOLVE(FPGA_close, FpgaCloseFunction);
  IRTEMP_RESOLVE(getSpotTemp, GetSpotTempFunction);
  IRTEMP_RESOLVE(getAD, GetAdFunction);
  IRTEMP_RESOLVE(getIRParaSetup, GetIrParaSetupFunction);
  IRTEMP_RESOLVE(setIRParaSetup, SetIrParaSetupFunction);
  IRTEMP_RESOLVE(saveas, SaveasFunction);
  return 0;
}

void irtempUnload(IrtempLibrary* library) {
  if (library->module != NULL) closeModule(library->module);
  /* With module back at NULL, a second unload does nothing. */
  memset(library, 0, sizeof *library);
}
