#include <stddef.h>

#include "check.h"
#include "suites.h"

/* The record crosses the interface as eight floats without gaps. */
typedef char IrParaSetupIs32Bytes[sizeof(IRParaSetup) == 32 ? 1 : -1];

void runLoadingSuite(const IrtempLibrary* lib, const char* loadTrace) {
  /* Decorated spellings of the exports, the load entry point and code of
     the library that is not part of its interface. */
  static const char* const hidden[] = {
      "_FPGA_open",
      "FPGA_open@4",
      "_getSpotTemp",
      "getSpotTemp@8",
      "_saveas@24",
      "DllMain",
      "DllMain@12",
      "DllMainCRTStartup",
      "_ZN6irtemp5traceEPKcz",
      "isOpenHandle",
      "_ZN6irtemp12isOpenHandleEPK10FileHandle",
  };
  size_t i;
  /* Loading runs nothing that prints. */
  CHECK_TEXT_EQ(loadTrace, "");
  /* The seven plain names were resolved when the library was loaded. */
  CHECK(lib->FPGA_open != NULL && lib->FPGA_close != NULL && lib->getSpotTemp != NULL && lib->getAD != NULL &&
        lib->getIRParaSetup != NULL && lib->setIRParaSetup != NULL && lib->saveas != NULL);
  for (i = 0; i < sizeof hidden / sizeof hidden[0]; ++i) {
    checkRecord(irtempLookup(lib, hidden[i]) == NULL, __FILE__, __LINE__, "the library exports %s", hidden[i]);
  }
}
