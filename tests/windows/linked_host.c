/*
 * A host that links the library at build time (the import library on
 * Windows) and calls the exports through the public header: every export
 * is reached through the names the linker resolved.
 */
#include <irtemp.h>
#include <stdio.h>
#include <stdlib.h>

#include "check.h"
#include "fixture_catalog.h"

int main(void) {
  static const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  static const unsigned char user[] = {0x0D, 0x0A, 0x1A};
  FileHandle* handle = FPGA_open(FIXTURE_STANDARD);
  IRParaSetup para;
  FileHandle* saved;
  CHECK(handle != NULL);
  if (handle == NULL) return 1;

  para = getIRParaSetup(handle);
  CHECK_FLOAT_BITS_EQ(para.emissivity, 0.95f);
  CHECK_FLOAT_BITS_EQ(para.distance, 5.0f);
  /* 9999 + 13768: below the curve once the shutter shift is applied. */
  CHECK_FLOAT_BITS_EQ(getSpotTemp(handle, (uint16_t)(9999 - STANDARD_SHUTTER_SHIFT)), -4001.0f);
  CHECK_INT_EQ(getAD(handle, 5000.0f), 0);
  para.emissivity = 1.0f;
  para.distance = 0.0f;
  setIRParaSetup(handle, para);
  CHECK_FLOAT_BITS_EQ(getIRParaSetup(handle).emissivity, 1.0f);

  CHECK_INT_EQ(saveas(handle, "linked_saved.irt", jpeg, (int32_t)sizeof jpeg, user, (int32_t)sizeof user), 0);
  saved = FPGA_open("linked_saved.irt");
  CHECK(saved != NULL && saved != handle);
  CHECK_INT_EQ(FPGA_close(saved), 0);
  CHECK_INT_EQ(FPGA_close(handle), 0);
  CHECK_INT_EQ(FPGA_close(handle), -1);
  remove("linked_saved.irt");

  fflush(stdout);
  fprintf(stderr, "linked host: %d failed checks\n", checkFailureCount());
  return checkFailureCount() == 0 ? 0 : 1;
}
