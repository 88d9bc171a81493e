#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "fixture_catalog.h"
#include "host_support.h"
#include "stdout_capture.h"
#include "suites.h"

static void checkParaBits(IRParaSetup actual, IRParaSetup expected) {
  CHECK_FLOAT_BITS_EQ(actual.emissivity, expected.emissivity);
  CHECK_FLOAT_BITS_EQ(actual.envTemp, expected.envTemp);
  CHECK_FLOAT_BITS_EQ(actual.humidity, expected.humidity);
  CHECK_FLOAT_BITS_EQ(actual.reflectTemp, expected.reflectTemp);
  CHECK_FLOAT_BITS_EQ(actual.distance, expected.distance);
  CHECK_FLOAT_BITS_EQ(actual.tempOffset, expected.tempOffset);
  CHECK_FLOAT_BITS_EQ(actual.reserved1, expected.reserved1);
  CHECK_FLOAT_BITS_EQ(actual.reserved2, expected.reserved2);
}

/* The first six fields right after opening are the block's decoded values,
   also those that the calculator refused; the reserved fields are 0. */
static void openingReportsTheDecodedBlock(const IrtempLibrary* lib) {
  const struct {
    const char* fixture;
    IRParaSetup expected;
  } cases[] = {
      {FIXTURE_STANDARD, {0.95f, 25.0f, 0.6f, 25.0f, 5.0f, 0.0f, 0.0f, 0.0f}},
      {FIXTURE_FIELD_VALUES,
       {decodedFraction(90), 20.0f, decodedFraction(50), 30.0f, 100.0f, decodedTemperature(1015), 0.0f, 0.0f}},
      {FIXTURE_ZERO_PARAMETERS, {0.0f, -100.0f, 0.0f, -100.0f, 0.0f, -100.0f, 0.0f, 0.0f}},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    FileHandle* handle = openQuietly(lib, cases[i].fixture);
    char* trace;
    IRParaSetup para;
    CHECK(handle != NULL);
    captureStart();
    para = lib->getIRParaSetup(handle);
    trace = captureStop();
    checkParaBits(para, cases[i].expected);
    /* Success prints nothing. */
    CHECK_TEXT_EQ(trace, "");
    free(trace);
    closeQuietly(lib, handle);
  }
}

/* All eight fields travel by value both ways and come back bit for bit,
   whatever they hold: not-a-number payloads, subnormals, negative zero. */
static void theRecordComesBackBitForBit(const IrtempLibrary* lib) {
  FileHandle* handle = openQuietly(lib, FIXTURE_STANDARD);
  IRParaSetup given = paraOf(0.5f, -12.5f, 0.33f, 41.25f, 1234.0f, -7.75f);
  char* trace;
  given.reserved1 = floatFromBits(0x7FC12345u);
  given.reserved2 = floatFromBits(0x00000001u);
  CHECK(handle != NULL);
  captureStart();
  lib->setIRParaSetup(handle, given);
  trace = captureStop();
  CHECK_TEXT_EQ(trace, "");
  free(trace);
  checkParaBits(lib->getIRParaSetup(handle), given);

  given =
      paraOf(1.0f, floatFromBits(0x80000000u), floatFromBits(0xFFC00001u), floatFromBits(0x7F800000u), 0.0f, 100.0f);
  given.reserved1 = floatFromBits(0xFF800000u);
  given.reserved2 = floatFromBits(0x807FFFFFu);
  setParaQuietly(lib, handle, given);
  checkParaBits(lib->getIRParaSetup(handle), given);
  closeQuietly(lib, handle);
}

/* An emissivity out of range is reported back as given, while the
   conversions keep the previous emissivity, distance and offset and take
   the new ambient, reflected and humidity values. */
static void aRefusedEmissivityIsStoredButNotUsed(const IrtempLibrary* lib) {
  FileHandle* handle = openQuietly(lib, FIXTURE_STANDARD);
  FileHandle* reference = openQuietly(lib, "./" FIXTURE_STANDARD);
  IRParaSetup refused = paraOf(2.0f, 10.0f, 0.8f, 40.0f, 300.0f, 5.0f);
  /* The same ambient, reflected and humidity, with the loaded emissivity,
     distance and offset. */
  IRParaSetup effective = paraOf(0.95f, 10.0f, 0.8f, 40.0f, 5.0f, 0.0f);
  unsigned ad;
  CHECK(handle != NULL && reference != NULL);
  setParaQuietly(lib, handle, refused);
  setParaQuietly(lib, reference, effective);
  checkParaBits(lib->getIRParaSetup(handle), refused);
  for (ad = 23000; ad <= 44000; ad += 1500) {
    CHECK_FLOAT_BITS_EQ(lib->getSpotTemp(handle, (uint16_t)ad), lib->getSpotTemp(reference, (uint16_t)ad));
  }
  CHECK_INT_EQ(lib->getAD(handle, 60.0f), lib->getAD(reference, 60.0f));
  closeQuietly(lib, handle);
  closeQuietly(lib, reference);
}

/* Setting the parameters that are already in force changes no result. */
static void settingTheSameParametersChangesNothing(const IrtempLibrary* lib) {
  FileHandle* handle = openQuietly(lib, FIXTURE_FIELD_VALUES);
  float before[8];
  unsigned k;
  CHECK(handle != NULL);
  for (k = 0; k < 8; ++k) before[k] = lib->getSpotTemp(handle, (uint16_t)(5000 + k * 7000));
  setParaQuietly(lib, handle, lib->getIRParaSetup(handle));
  for (k = 0; k < 8; ++k) CHECK_FLOAT_BITS_EQ(lib->getSpotTemp(handle, (uint16_t)(5000 + k * 7000)), before[k]);
  closeQuietly(lib, handle);
}

void runParametersSuite(const IrtempLibrary* lib) {
  openingReportsTheDecodedBlock(lib);
  theRecordComesBackBitForBit(lib);
  aRefusedEmissivityIsStoredButNotUsed(lib);
  settingTheSameParametersChangesNothing(lib);
}
