#include <math.h>
#include <stdlib.h>

#include "check.h"
#include "fixture_catalog.h"
#include "host_support.h"
#include "stdout_capture.h"
#include "suites.h"

/* The measurement parameters of a case. With emissivity 1 and distance 0
   (transmittance 1) the object temperature is the curve temperature. */
enum ParaChoice { AS_LOADED, UNIT, UNIT_OFFSET_2, UNIT_OFFSET_MINUS_100, HALF_EMISSIVITY };

static IRParaSetup paraFor(enum ParaChoice choice) {
  switch (choice) {
    case UNIT_OFFSET_2:
      return paraOf(1.0f, 25.0f, 0.6f, 25.0f, 0.0f, 2.0f);
    case UNIT_OFFSET_MINUS_100:
      return paraOf(1.0f, 25.0f, 0.6f, 25.0f, 0.0f, -100.0f);
    case HALF_EMISSIVITY:
      return paraOf(0.5f, 25.0f, 0.6f, 25.0f, 0.0f, 0.0f);
    default:
      return paraOf(1.0f, 25.0f, 0.6f, 25.0f, 0.0f, 0.0f);
  }
}

static FileHandle* openWith(const IrtempLibrary* lib, const char* fixture, enum ParaChoice choice) {
  FileHandle* handle = openQuietly(lib, fixture);
  if (handle != NULL && choice != AS_LOADED) setParaQuietly(lib, handle, paraFor(choice));
  return handle;
}

static float spotQuietly(const IrtempLibrary* lib, FileHandle* handle, unsigned ad) {
  float t;
  captureStart();
  t = lib->getSpotTemp(handle, (uint16_t)ad);
  free(captureStop());
  return t;
}

/* Object temperatures for AD values. The standard file's shutter shift is
   -13768, so AD value v is looked up at v - 13768 (modulo 2^16); the stored
   shift file's is -10. digits 0: bit for bit. */
static void spotTemperatures(const IrtempLibrary* lib) {
  const struct {
    const char* fixture;
    enum ParaChoice para;
    unsigned ad;
    double expected;
    int digits;
  } cases[] = {
      {FIXTURE_STANDARD, UNIT, 10000 + 13768, -17.12515, 7},
      {FIXTURE_STANDARD, UNIT, 15000 + 13768, 6.106496, 7},
      {FIXTURE_STANDARD, UNIT, 20000 + 13768, 29.75583, 7},
      {FIXTURE_STANDARD, UNIT, 30000 + 13768, 116.6690, 7},
      {FIXTURE_STANDARD, UNIT, 19000 + 13768, 25.0, 7},
      {FIXTURE_STANDARD, UNIT_OFFSET_2, 19000 + 13768, 27.0, 7},
      /* Ambient, reflected and object temperature all 25 C. */
      {FIXTURE_STANDARD, AS_LOADED, 19000 + 13768, 25.0, 7},
      /* Below and above the curve. */
      {FIXTURE_STANDARD, UNIT, 9999 + 13768, -4001.0, 0},
      {FIXTURE_STANDARD, UNIT, 30001 + 13768, 4001.0, 0},
      {FIXTURE_STANDARD, AS_LOADED, 9999 + 13768, -4001.0, 0},
      /* 0 - 13768 wraps to 51768, above the curve. */
      {FIXTURE_STANDARD, UNIT, 0, 4001.0, 0},
      {FIXTURE_STORED_SHIFT, UNIT, 15000 + 10, 6.106496, 7},
      {FIXTURE_STORED_SHIFT, UNIT, 9999 + 10, -4001.0, 0},
      /* 9 - 10 wraps to 65535. */
      {FIXTURE_STORED_SHIFT, UNIT, 9, 4001.0, 0},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    FileHandle* handle = openWith(lib, cases[i].fixture, cases[i].para);
    float t;
    CHECK(handle != NULL);
    t = spotQuietly(lib, handle, cases[i].ad);
    if (cases[i].digits == 0) {
      CHECK_FLOAT_BITS_EQ(t, (float)cases[i].expected);
    } else {
      CHECK_DIGITS(t, cases[i].expected, cases[i].digits);
    }
    closeQuietly(lib, handle);
  }
}

/* AD values for object temperatures: the range tests of the conversion and
   of the curve. */
static void adValues(const IrtempLibrary* lib) {
  const struct {
    enum ParaChoice para;
    float temp;
    unsigned expected;
  } cases[] = {
      {AS_LOADED, 5000.0f, 0},    {AS_LOADED, 4000.5f, 0},    {AS_LOADED, -60.001f, 0}, {AS_LOADED, -1e30f, 0},
      {AS_LOADED, -60.0f, 61535}, {AS_LOADED, 4000.0f, 4001}, {UNIT, 200.0f, 4001},     {UNIT, -30.0f, 61535},
  };
  FileHandle* loaded = openWith(lib, FIXTURE_STANDARD, AS_LOADED);
  FileHandle* unit = openWith(lib, "./" FIXTURE_STANDARD, UNIT);
  size_t i;
  CHECK(loaded != NULL && unit != NULL);
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    FileHandle* handle = cases[i].para == AS_LOADED ? loaded : unit;
    CHECK_INT_EQ(lib->getAD(handle, cases[i].temp), cases[i].expected);
  }
  CHECK_INT_EQ(lib->getAD(loaded, (float)NAN), 0);
  closeQuietly(lib, loaded);
  closeQuietly(lib, unit);
}

/* There and back loses at most one AD unit to the roundings and the
   truncation. */
static void roundTrips(const IrtempLibrary* lib) {
  enum ParaChoice choices[] = {AS_LOADED, UNIT};
  size_t c;
  for (c = 0; c < sizeof choices / sizeof choices[0]; ++c) {
    FileHandle* handle = openWith(lib, FIXTURE_STANDARD, choices[c]);
    unsigned ad;
    CHECK(handle != NULL);
    for (ad = 10000 + 13768 + 1; ad < 30000 + 13768; ad += 977) {
      long back = (long)lib->getAD(handle, spotQuietly(lib, handle, ad));
      CHECK(labs(back - (long)ad) <= 1);
    }
    closeQuietly(lib, handle);
  }
}

/* Where no object temperature can be had, the curve temperature is
   returned: a negative radiation balance (emissivity 0.5 and a curve
   temperature below about -22.4 C) or a result below -60 C. */
static void curveTemperatureWhenNoObjectTemperature(const IrtempLibrary* lib) {
  FileHandle* unit = openWith(lib, FIXTURE_WIDE_CURVE, UNIT);
  FileHandle* half = openWith(lib, "./" FIXTURE_WIDE_CURVE, HALF_EMISSIVITY);
  FileHandle* standardUnit = openWith(lib, FIXTURE_STANDARD, UNIT);
  FileHandle* minus100 = openWith(lib, "./" FIXTURE_STANDARD, UNIT_OFFSET_MINUS_100);
  unsigned ad;
  unsigned cold = 65536;
  CHECK(unit != NULL && half != NULL && standardUnit != NULL && minus100 != NULL);
  captureStart();
  for (ad = 0; ad < 65536 && cold == 65536; ++ad) {
    float t = lib->getSpotTemp(unit, (uint16_t)ad);
    if (t > -38.0f && t < -25.0f) cold = ad;
  }
  free(captureStop());
  CHECK(cold != 65536);
  if (cold != 65536) CHECK_FLOAT_BITS_EQ(spotQuietly(lib, half, cold), spotQuietly(lib, unit, cold));

  /* 29.76 C less 100 is below -60: the curve temperature comes back. */
  CHECK_FLOAT_BITS_EQ(spotQuietly(lib, minus100, 20000 + 13768), spotQuietly(lib, standardUnit, 20000 + 13768));
  /* 116.67 C less 100 is a result. */
  CHECK_DIGITS(spotQuietly(lib, minus100, 30000 + 13768), spotQuietly(lib, standardUnit, 30000 + 13768) - 100.0, 6);
  closeQuietly(lib, unit);
  closeQuietly(lib, half);
  closeQuietly(lib, standardUnit);
  closeQuietly(lib, minus100);
}

void runConversionsSuite(const IrtempLibrary* lib) {
  spotTemperatures(lib);
  adValues(lib);
  roundTrips(lib);
  curveTemperatureWhenNoObjectTemperature(lib);
}
