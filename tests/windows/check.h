/*
 * The C host's checks: each failed check prints where it failed and what it
 * saw on standard error (standard output may be captured at that moment)
 * and is counted; a suite passes when nothing was counted.
 */
#ifndef IRTEMP_WINDOWS_CHECK_H
#define IRTEMP_WINDOWS_CHECK_H

#include <stdint.h>

void checkRecord(int passed, const char* file, int line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
int checkFailureCount(void);

/* The bits of a float, for comparisons that must hold bit for bit. */
uint32_t floatBits(float value);
float floatFromBits(uint32_t bits);

#define CHECK(cond) checkRecord((cond) ? 1 : 0, __FILE__, __LINE__, "%s", #cond)

#define CHECK_INT_EQ(actual, expected)                                                                    \
  do {                                                                                                    \
    long long checkActual_ = (long long)(actual), checkExpected_ = (long long)(expected);                 \
    checkRecord(checkActual_ == checkExpected_, __FILE__, __LINE__, "%s is %lld, expected %lld", #actual, \
                checkActual_, checkExpected_);                                                            \
  } while (0)

#define CHECK_FLOAT_BITS_EQ(actual, expected)                                                                    \
  do {                                                                                                           \
    float checkActual_ = (actual), checkExpected_ = (expected);                                                  \
    checkRecord(floatBits(checkActual_) == floatBits(checkExpected_), __FILE__, __LINE__,                        \
                "%s is %.9g [%08x], expected %.9g [%08x]", #actual, (double)checkActual_,                        \
                (unsigned)floatBits(checkActual_), (double)checkExpected_, (unsigned)floatBits(checkExpected_)); \
  } while (0)

/* actual rounds to expected at the given number of significant digits, as a
   value quoted to that many digits does. */
void checkSignificantDigits(double actual, double expected, int digits, const char* what, const char* file, int line);
#define CHECK_DIGITS(actual, expected, digits) \
  checkSignificantDigits((actual), (expected), (digits), #actual, __FILE__, __LINE__)

/* Text compared byte for byte; NULL stands for "no text". */
void checkTextEqual(const char* actual, const char* expected, const char* what, const char* file, int line);
#define CHECK_TEXT_EQ(actual, expected) checkTextEqual((actual), (expected), #actual, __FILE__, __LINE__)

#endif
