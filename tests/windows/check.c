/*
 * Compares values for the suites, prints each mismatch on standard error and adds it to one
 * counter. A failed check does not end the test: control returns to the caller, which goes on.
 */
#include "check.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Never reset, so the count covers the whole process. */
static int failures = 0;

void checkRecord(int passed, const char* file, int line, const char* format, ...) {
  va_list args;
  if (passed) return;
  ++failures;
  fprintf(stderr, "%s:%d: check failed: ", file, line);
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  fflush(stderr);
}

int checkFailureCount(void) { return failures; }

uint32_t floatBits(float value) {
  uint32_t bits;
  /* Copying the bytes avoids an aliasing violation. Comparing bits tells 0.0 from -0.0 and lets a
     NaN equal an identical NaN, which == would not. */
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

float floatFromBits(uint32_t bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

/* Control characters are shown escaped, so that a missing or doubled line
   end is visible in the report. */
static void printEscaped(const char* text) {
  /* Unsigned, so that a byte such as 0xFF prints as \xff and not sign-extended. */
  const unsigned char* p;
  if (text == NULL) {
    fputs("(no text)", stderr);
    return;
  }
  fputc('"', stderr);
  for (p = (const unsigned char*)text; *p != '\0'; ++p) {
    if (*p == '\n') {
      fputs("\\n", stderr);
    } else if (*p == '\r') {
      fputs("\\r", stderr);
    } else if (*p == '\t') {
      fputs("\\t", stderr);
    } else if (*p < 0x20 || *p >= 0x7f) {
      fprintf(stderr, "\\x%02x", *p);
    } else {
      fputc(*p, stderr);
    }
  }
  fputc('"', stderr);
}

void checkTextEqual(const char* actual, const char* expected, const char* what, const char* file, int line) {
  /* Two NULLs are equal, and NULL differs from every text, even an empty one; strcmp is not
     reached with a NULL. */
  int same = (actual == NULL || expected == NULL) ? actual == expected : strcmp(actual, expected) == 0;
  if (same) return;
  ++failures;
  fprintf(stderr, "%s:%d: check failed: %s\n  is       ", file, line, what);
  printEscaped(actual);
  fputs("\n  expected ", stderr);
  printEscaped(expected);
  fputc('\n', stderr);
  fflush(stderr);
}

/* For 29.75583 at 7 digits the unit is 10^(1 - 6) = 0.00001, so a difference of about 0.000005
   passes. Zero has no logarithm and takes 10^-digits as its unit. A NaN fails, since its
   comparison is false. */
void checkSignificantDigits(double actual, double expected, int digits, const char* what, const char* file, int line) {
  /* Half a unit of the last quoted digit, and a little for the binary
     value behind the quoted one. */
  double unit = expected == 0.0 ? pow(10.0, -digits) : pow(10.0, floor(log10(fabs(expected))) - (digits - 1));
  int passed = fabs(actual - expected) <= 0.5 * unit * (1.0 + 1e-9);
  checkRecord(passed, file, line, "%s is %.9g, expected %.*g", what, actual, digits, expected);
}
