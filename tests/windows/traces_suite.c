#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "fixture_catalog.h"
#include "host_support.h"
#include "stdout_capture.h"
#include "suites.h"

/* The descriptor that an open trace shows; -1 when there is none. */
static int tracedDescriptor(const char* trace, const char* name) {
  char prefix[128];
  const char* line;
  int fd = -1;
  snprintf(prefix, sizeof prefix, "open filename:%s fd:", name);
  line = trace != NULL ? strstr(trace, prefix) : NULL;
  if (line != NULL) sscanf(line + strlen(prefix), "%d", &fd);
  return fd;
}

/* Every line of opening the standard file, in order. Its directory holds
   the radiometric block in entry 1, right behind the directory (at 4 + 160 +
   256 = 420), and the 15 other entries are empty. */
static void openingPrintsEveryLine(const IrtempLibrary* lib) {
  FileHandle* handle = NULL;
  char* trace = openTraced(lib, FIXTURE_STANDARD, &handle);
  char expected[4096];
  char address[32];
  size_t n = 0;
  int i;
  CHECK(handle != NULL);
  formatAddress(address, sizeof address, handle);
  n += (size_t)snprintf(expected + n, sizeof expected - n, "fpga_open:%s \nopen filename:%s fd:%d\n", FIXTURE_STANDARD,
                        FIXTURE_STANDARD, tracedDescriptor(trace, FIXTURE_STANDARD));
  n += (size_t)snprintf(expected + n, sizeof expected - n,
                        "index:1 ret:16 type:0 pointer:420[1a4] length:40192[9d00] \n");
  for (i = 2; i <= 16; ++i) {
    n += (size_t)snprintf(expected + n, sizeof expected - n, "index:%d ret:16 type:0 pointer:0[0] length:0[0] \n", i);
  }
  snprintf(expected + n, sizeof expected - n,
           "offset:420 sizeof:16\n"
           "data success\n"
           "=========temp0:30.000000 temp1:30.000000 temp2:30.000000\n"
           "shutterTemp:30.000000 m_shutterDeltaAD:-12739.511719\n"
           "setShutterTemp:25.000000\n"
           "shutterTemp:25.000000 m_shutterDeltaAD:-13768.000000\n"
           "===env:25.000000 humid:0.600000 reflec:25.000000 shutterTemp:25.000000 deltaAD0\n"
           "return ppp:%s\n",
           address);
  CHECK(tracedDescriptor(trace, FIXTURE_STANDARD) >= 0);
  CHECK_TEXT_EQ(trace, expected);
  free(trace);
  closeQuietly(lib, handle);
}

/* The loading lines of other parameter blocks. */
static void loadingLinesOfOtherBlocks(const IrtempLibrary* lib) {
  const struct {
    const char* fixture;
    const char* lines;
  } cases[] = {
      {FIXTURE_STORED_SHIFT,
       "setShutterTemp:25.000000\n"
       "shutterTemp:25.000000 m_shutterDeltaAD:-13768.000000\n"
       "=======set deltaAD:-10 \n"
       "===env:25.000000 humid:0.600000 reflec:25.000000 shutterTemp:25.000000 deltaAD-10\n"},
      {FIXTURE_ZERO_PARAMETERS,
       "===env:-100.000000 humid:0.000000 reflec:-100.000000 shutterTemp:-100.000000 deltaAD0\n"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    FileHandle* handle = NULL;
    char* trace = openTraced(lib, cases[i].fixture, &handle);
    CHECK(handle != NULL);
    if (trace == NULL || strstr(trace, cases[i].lines) == NULL) {
      CHECK_TEXT_EQ(trace, cases[i].lines);
    }
    free(trace);
    closeQuietly(lib, handle);
  }
}

/* A shift that is not finite prints as C99 printf prints it, "inf" or
   "-inf", and a not-a-number as "nan" whatever its sign bit (never the
   "1.#IND00" or "1.#INF00" of the Windows C runtime's own printf). */
static void infiniteAndNotANumberShiftsPrintAsC99(const IrtempLibrary* lib) {
  const struct {
    const char* fixture;
    const char* value;
  } cases[] = {
      {FIXTURE_NAN_SHIFT, "nan"},
      {FIXTURE_PLUS_INFINITE_SHIFT, "inf"},
      {FIXTURE_MINUS_INFINITE_SHIFT, "-inf"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    FileHandle* handle = NULL;
    char* trace = openTraced(lib, cases[i].fixture, &handle);
    char line[128];
    CHECK(handle != NULL);
    snprintf(line, sizeof line, "\nshutterTemp:20.000000 m_shutterDeltaAD:%s\n", cases[i].value);
    if (trace == NULL || strstr(trace, line) == NULL) CHECK_TEXT_EQ(trace, line + 1);
    CHECK(trace != NULL && strchr(trace, '#') == NULL);
    free(trace);
    closeQuietly(lib, handle);
  }
}

/* A result below -60 C prints "[%s, %d] \n": the calculator's source and a
   line number; nothing else in a conversion prints. */
static void outOfRangeResultsPrintTheirPlace(const IrtempLibrary* lib) {
  FileHandle* handle = openQuietly(lib, FIXTURE_STANDARD);
  char* trace;
  char source[256];
  int line = 0;
  char end[4] = "";
  CHECK(handle != NULL);
  setParaQuietly(lib, handle, paraOf(1.0f, 25.0f, 0.6f, 25.0f, 0.0f, -100.0f));
  captureStart();
  lib->getSpotTemp(handle, 20000 + 13768);
  trace = captureStop();
  CHECK(trace != NULL && sscanf(trace, "[%255[^,], %d]%3[ \n]", source, &line, end) == 3);
  CHECK(trace != NULL && strncmp(source, "src/temphandler/", 16) == 0 && line > 0);
  CHECK(strcmp(end, " \n") == 0 && trace[strlen(trace) - 1] == '\n' && strchr(trace, '\n') == strrchr(trace, '\n'));
  free(trace);

  captureStart();
  lib->getSpotTemp(handle, 30000 + 13768);
  lib->getAD(handle, 25.0f);
  lib->getAD(handle, 5000.0f);
  trace = captureStop();
  CHECK_TEXT_EQ(trace, "");
  free(trace);
  closeQuietly(lib, handle);
}

/* "final file size:0x%x" has no line end: the next line follows on the
   same line. */
static void theLastSaveasLineHasNoLineEnd(const IrtempLibrary* lib) {
  static const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  static const uint8_t user[] = {1, 2, 3};
  FileHandle* handle = openQuietly(lib, FIXTURE_STANDARD);
  char* trace;
  char expectedEnd[128];
  const char* last;
  CHECK(handle != NULL);
  captureStart();
  CHECK_INT_EQ(lib->saveas(handle, "traces_saved.irt", jpeg, (int32_t)sizeof jpeg, user, (int32_t)sizeof user), 0);
  lib->FPGA_close(handle);
  trace = captureStop();
  last = trace != NULL ? strstr(trace, "final file size:") : NULL;
  /* 4 + 160 + 256 + 40192 + 3 + 4 bytes. */
  snprintf(expectedEnd, sizeof expectedEnd, "final file size:0x%x", 4 + 160 + 256 + 40192 + 3 + 4);
  CHECK(last != NULL && strncmp(last, expectedEnd, strlen(expectedEnd)) == 0);
  CHECK(last != NULL && strncmp(last + strlen(expectedEnd), "ready for close fd:", 19) == 0);
  free(trace);
  remove("traces_saved.irt");
}

void runTracesSuite(const IrtempLibrary* lib) {
  openingPrintsEveryLine(lib);
  loadingLinesOfOtherBlocks(lib);
  infiniteAndNotANumberShiftsPrintAsC99(lib);
  outOfRangeResultsPrintTheirPlace(lib);
  theLastSaveasLineHasNoLineEnd(lib);
}
