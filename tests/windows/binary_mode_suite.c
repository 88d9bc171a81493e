/*
 * Opens a fixture full of CR, LF and 0x1A bytes through the library and checks the open trace, the
 * decoded parameters and a saved copy, so that a text-mode translation on reading or writing ends
 * in a failed check. The two tests are independent: each opens and closes its own handles on the
 * library passed in.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "fixture_catalog.h"
#include "host_support.h"
#include "saved_file_check.h"
#include "stdout_capture.h"
#include "suites.h"

/* A text-mode read would stop at the first 0x1A or fold CR LF into LF; every
   field would then come from the wrong place. */
static void theFileIsReadAsStored(const IrtempLibrary* lib) {
  FileHandle* handle = NULL;
  char* trace = openTraced(lib, FIXTURE_BINARY_BYTES, &handle);
  char line[128];
  IRParaSetup para;
  /* 2573 + 160 + 256 = 2989, so the trace must show pointer:2989[bad] and then the same offset
     again. */
  const int pointer = BINARY_JPEG_LENGTH + 160 + 256;
  CHECK(handle != NULL);
  snprintf(line, sizeof line, "index:1 ret:16 type:0 pointer:%d[%x] length:40192[9d00] \n", pointer, pointer);
  CHECK(trace != NULL && strstr(trace, line) != NULL);
  snprintf(line, sizeof line, "offset:%d sizeof:16\n", pointer);
  CHECK(trace != NULL && strstr(trace, line) != NULL);
  CHECK(trace != NULL &&
        strstr(trace, "===env:5.000000 humid:0.260000 reflec:29.000000 shutterTemp:30.600000 deltaAD0\n") != NULL);
  free(trace);

  para = lib->getIRParaSetup(handle);
  CHECK_FLOAT_BITS_EQ(para.emissivity, decodedFraction(BINARY_EMISSIVITY_BYTE));
  CHECK_FLOAT_BITS_EQ(para.envTemp, decodedTemperature(BINARY_ENV_WORD));
  CHECK_FLOAT_BITS_EQ(para.humidity, decodedFraction(BINARY_HUMIDITY_BYTE));
  CHECK_FLOAT_BITS_EQ(para.reflectTemp, decodedTemperature(BINARY_REFLECT_WORD));
  CHECK_FLOAT_BITS_EQ(para.distance, (float)BINARY_DISTANCE);
  CHECK_FLOAT_BITS_EQ(para.tempOffset, decodedTemperature(BINARY_OFFSET_WORD));
  closeQuietly(lib, handle);
}

/* saveas copies the radiometric block, AD frame included, and writes the
   picture and the user data byte for byte: no CR is added before an LF. */
static void theCopyIsByteForByte(const IrtempLibrary* lib) {
  static const char target[] = "binary_saved.irt";
  uint8_t jpeg[BINARY_JPEG_LENGTH];
  uint8_t user[300];
  FileHandle* handle = openQuietly(lib, FIXTURE_BINARY_BYTES);
  FileHandle* saved;
  uint32_t i;
  int32_t result;
  unsigned ad;
  /* The two buffers start at different places in the pattern, jpeg with 0A 0D 1A and user with 1A
     00 FF, so swapped or shifted blocks do not compare equal. */
  for (i = 0; i < sizeof jpeg; ++i) jpeg[i] = binaryPatternByte(i + 3);
  for (i = 0; i < sizeof user; ++i) user[i] = binaryPatternByte(i + 5);
  CHECK(handle != NULL);
  captureStart();
  result = lib->saveas(handle, target, jpeg, (int32_t)sizeof jpeg, user, (int32_t)sizeof user);
  free(captureStop());
  CHECK_INT_EQ(result, 0);

  checkStandardSave(target, FIXTURE_BINARY_BYTES, jpeg, (int32_t)sizeof jpeg, user, (int32_t)sizeof user);

  saved = openQuietly(lib, target);
  CHECK(saved != NULL);
  /* The step of 997 takes 66 AD values from 0 to 64805, spread over nearly the whole 16-bit range.
     Both handles stay open, so original and copy are asked the same question in turn. */
  for (ad = 0; ad < 65536; ad += 997) {
    CHECK_FLOAT_BITS_EQ(lib->getSpotTemp(saved, (uint16_t)ad), lib->getSpotTemp(handle, (uint16_t)ad));
  }
  closeQuietly(lib, saved);
  closeQuietly(lib, handle);
  /* Comes after the close, because Windows would refuse to delete a file still held open. */
  remove(target);
}

void runBinaryModeSuite(const IrtempLibrary* lib) {
  theFileIsReadAsStored(lib);
  theCopyIsByteForByte(lib);
}
