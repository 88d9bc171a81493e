/*
 * The radiometric files that the fixture writer makes and the C host opens,
 * by name (relative: every test runs in the directory that holds them), and
 * the values that the host checks them against. Shared by the writer (C++)
 * and the host (C), so both sides agree on every byte.
 */
#ifndef IRTEMP_WINDOWS_FIXTURE_CATALOG_H
#define IRTEMP_WINDOWS_FIXTURE_CATALOG_H

#include <stdint.h>

/* The writer's default parameter block: emissivity 0.95, distance 5 m,
   ambient and reflected 25.0 C, humidity 0.6, offset 0.0, shutter 25.0 C,
   no stored shift; curve AD 10000 at -20 C, 20000 at 30 C, 30000 at 120 C.
   The shutter at 25.0 C gives the shift -13768 (the curve's AD value at 25 C
   is 19000), so the host's AD value v is looked up as v - 13768. */
#define FIXTURE_STANDARD "standard.irt"
#define STANDARD_SHUTTER_SHIFT (-13768)

/* The standard file with the stored shift word 9990: a shift of -10. */
#define FIXTURE_STORED_SHIFT "stored_shift.irt"

/* Other values in every field and an eight-point curve. */
#define FIXTURE_FIELD_VALUES "field_values.irt"

/* Every parameter field 0; the standard curve. */
#define FIXTURE_ZERO_PARAMETERS "zero_parameters.irt"

/* Sixty points from -40 C to 2000 C. */
#define FIXTURE_WIDE_CURVE "wide_curve.irt"

/* Curves whose first point lies at 30 C and a shutter at 20 C, below the
   curve: the line through (30 C, AD 32768) and the first point has a zero
   divisor, so the shift is not a number (first point AD 32768), +infinity
   (first point below 32768) or -infinity (first point above). */
#define FIXTURE_NAN_SHIFT "nan_shift.irt"
#define FIXTURE_PLUS_INFINITE_SHIFT "plus_infinite_shift.irt"
#define FIXTURE_MINUS_INFINITE_SHIFT "minus_infinite_shift.irt"

/* A file full of the bytes that a text-mode stream changes: CR LF pairs and
   0x1A (end of file for the Windows C runtime in text mode), in the JPEG, the
   header, the parameter block in front of and between its fields, the curve
   and the AD frame; its JPEG length 0x0A0D puts CR LF into the trailer. */
#define FIXTURE_BINARY_BYTES "binary_bytes.irt"
#define BINARY_JPEG_LENGTH 0x0A0D
#define BINARY_FILE_TYPE 0x0A0D
#define BINARY_DISTANCE 0x0A0D      /* 2573 m */
#define BINARY_ENV_WORD 0x041A      /* 1050: 5.0 C */
#define BINARY_HUMIDITY_BYTE 0x1A   /* 0.26 */
#define BINARY_REFLECT_WORD 0x050A  /* 1290: 29.0 C */
#define BINARY_OFFSET_WORD 0x03F2   /* 1010: 1.0 C */
#define BINARY_EMISSIVITY_BYTE 0x5A /* 0.90 */
#define BINARY_SHUTTER_WORD 0x051A  /* 1306: 30.6 C */

/* The byte at position i of the binary file's JPEG data, header and AD
   frame: CR, LF, 0x1A, LF, CR, 0x1A, 0x00, 0xFF, repeated. */
static inline uint8_t binaryPatternByte(uint32_t i) {
  static const uint8_t pattern[8] = {0x0D, 0x0A, 0x1A, 0x0A, 0x0D, 0x1A, 0x00, 0xFF};
  return pattern[i % 8];
}

/* The standard file with a user data block in slot 2 (USER_DATA_LENGTH
   bytes) and a block of type 3 in slot 4. */
#define FIXTURE_USER_DATA "user_data.irt"
#define USER_DATA_LENGTH 100
#define EXTRA_BLOCK_LENGTH 64

/* A directory without a radiometric block. */
#define FIXTURE_NO_RADIOMETRIC "no_radiometric.irt"

/* The files whose conversions the Windows module must reproduce exactly as
   the Linux build computes them. */
#define SWEEP_FIXTURE_COUNT 10
static const char* const SWEEP_FIXTURES[SWEEP_FIXTURE_COUNT] = {
    FIXTURE_STANDARD,     FIXTURE_STORED_SHIFT, FIXTURE_FIELD_VALUES,        FIXTURE_ZERO_PARAMETERS,
    FIXTURE_WIDE_CURVE,   FIXTURE_NAN_SHIFT,    FIXTURE_PLUS_INFINITE_SHIFT, FIXTURE_MINUS_INFINITE_SHIFT,
    FIXTURE_BINARY_BYTES, FIXTURE_USER_DATA};

#endif
