/*
 * Checks how the library keeps track of open files: which name leads to which handle, what a close
 * ends, and what calls on null or closed handles return and print. The registry lives in the
 * loaded library and is shared by all tests here, so each test closes what it opened. A handle
 * left open would make a later opening of the same name find the old record and print a different
 * trace.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "fixture_catalog.h"
#include "host_support.h"
#include "stdout_capture.h"
#include "suites.h"

/* A handle that works: its calculator answers a conversion. */
static int answers(const IrtempLibrary* lib, FileHandle* handle) {
  float t;
  captureStart();
  t = lib->getSpotTemp(handle, 32768);
  free(captureStop());
  /* -1 is what getSpotTemp returns for a null or closed handle, so the AD value used here must not
     convert to exactly -1 degrees in any fixture passed in. */
  return t != -1.0f;
}

/* The second opening must return the same pointer and print the "have opened" line, which contains
   the handle's address. The expected text is therefore built at run time from the first handle. */
static void openingTheSameNameTwiceSharesOneHandle(const IrtempLibrary* lib) {
  FileHandle* first = openQuietly(lib, FIXTURE_STANDARD);
  FileHandle* second = NULL;
  char expected[256];
  char address[32];
  char* trace;
  CHECK(first != NULL);
  trace = openTraced(lib, FIXTURE_STANDARD, &second);
  CHECK(second == first);
  formatAddress(address, sizeof address, first);
  snprintf(expected, sizeof expected, "fpga_open:%s \nhave opened filename:%s newFileName:%s ppp:%s\n",
           FIXTURE_STANDARD, FIXTURE_STANDARD, FIXTURE_STANDARD, address);
  CHECK_TEXT_EQ(trace, expected);
  free(trace);

  /* The first close ends the handle for both openers. */
  CHECK_INT_EQ(closeQuietly(lib, first), 0);
  /* Openings are not counted: after one close the shared handle is unknown, although it was opened
     twice. */
  CHECK_INT_EQ(closeQuietly(lib, second), -1);
}

/* Both spellings lead to the same file, but the registry compares the text of the names, so the
   "./" form gets a handle of its own. */
static void namesAreComparedExactly(const IrtempLibrary* lib) {
  FileHandle* plain = openQuietly(lib, FIXTURE_STANDARD);
  FileHandle* dotted = openQuietly(lib, "./" FIXTURE_STANDARD);
  CHECK(plain != NULL);
  CHECK(dotted != NULL);
  CHECK(plain != dotted);
  CHECK_INT_EQ(closeQuietly(lib, plain), 0);
  /* The other spelling keeps its own descriptor and calculator. */
  CHECK(answers(lib, dotted));
  CHECK_INT_EQ(closeQuietly(lib, dotted), 0);
}

static void aMissingFileGivesNull(const IrtempLibrary* lib) {
  static const char expectedStart[] = "fpga_open:no_such_file.irt \nopen filename:no_such_file.irt fd:-";
  /* Starts as a non-null value, so the check for NULL passes only if the call really stored NULL. */
  FileHandle* handle = (FileHandle*)1;
  char* trace = openTraced(lib, "no_such_file.irt", &handle);
  CHECK(handle == NULL);
  /* Nothing after the line with the negative descriptor. */
  CHECK(trace != NULL && strncmp(trace, expectedStart, strlen(expectedStart)) == 0);
  /* The first line break after the expected start must be the last character of the trace. The
     number after the minus sign is left open. */
  CHECK(trace != NULL && strchr(trace + strlen(expectedStart), '\n') == trace + strlen(trace) - 1);
  free(trace);
}

static void aFileWithoutRadiometricBlockIsRefused(const IrtempLibrary* lib) {
  FileHandle* handle = openQuietly(lib, FIXTURE_NO_RADIOMETRIC);
  CHECK(handle == NULL);
  /* Nothing was left in the registry under its name. */
  handle = openQuietly(lib, FIXTURE_NO_RADIOMETRIC);
  CHECK(handle == NULL);
}

/* Removing the middle record must not disturb its neighbours, neither their conversions nor the
   lookup by name. The two openings at the end return the existing handles, so one close for each
   is still enough. */
static void closingTheMiddleOfThreeKeepsTheOthers(const IrtempLibrary* lib) {
  FileHandle* a = openQuietly(lib, FIXTURE_STANDARD);
  FileHandle* b = openQuietly(lib, FIXTURE_FIELD_VALUES);
  FileHandle* c = openQuietly(lib, FIXTURE_WIDE_CURVE);
  CHECK(a != NULL && b != NULL && c != NULL);
  CHECK_INT_EQ(closeQuietly(lib, b), 0);
  CHECK(answers(lib, a));
  CHECK(answers(lib, c));
  CHECK(!answers(lib, b));
  /* Each name still finds its own record. */
  CHECK(openQuietly(lib, FIXTURE_STANDARD) == a);
  CHECK(openQuietly(lib, FIXTURE_WIDE_CURVE) == c);
  CHECK_INT_EQ(closeQuietly(lib, a), 0);
  CHECK_INT_EQ(closeQuietly(lib, c), 0);
}

static void closeTracesAndRefusesUnknownHandles(const IrtempLibrary* lib) {
  FileHandle* handle = openQuietly(lib, FIXTURE_STANDARD);
  char* trace;
  int32_t result;
  int fd = -1;
  char expected[128];
  CHECK(handle != NULL);

  captureStart();
  result = lib->FPGA_close(handle);
  trace = captureStop();
  CHECK_INT_EQ(result, 0);
  /* The descriptor number differs from run to run, so it is read from the trace first and then put
     into the full expected text. If it cannot be read, fd stays -1 and this check fails. */
  CHECK(trace != NULL && sscanf(trace, "ready for close fd:%d", &fd) == 1);
  snprintf(expected, sizeof expected, "ready for close fd:%d\n find in handle\n", fd);
  CHECK_TEXT_EQ(trace, expected);
  free(trace);

  captureStart();
  result = lib->FPGA_close(handle);
  trace = captureStop();
  CHECK_INT_EQ(result, -1);
  CHECK_TEXT_EQ(trace, "donot find in handle\n");
  free(trace);

  /* NULL gets the same answer as a handle that was already closed: -1 and the "donot find" line. */
  captureStart();
  result = lib->FPGA_close(NULL);
  trace = captureStop();
  CHECK_INT_EQ(result, -1);
  CHECK_TEXT_EQ(trace, "donot find in handle\n");
  free(trace);
}

/* The new handle might have the same address as the closed one, so the pointers are not compared.
   The trace shows the difference: a fresh read prints "data success", a registry hit prints "have
   opened". */
static void aClosedNameOpensAfresh(const IrtempLibrary* lib) {
  FileHandle* first = openQuietly(lib, FIXTURE_STANDARD);
  FileHandle* again;
  char* trace;
  CHECK(first != NULL);
  CHECK_INT_EQ(closeQuietly(lib, first), 0);
  trace = openTraced(lib, FIXTURE_STANDARD, &again);
  CHECK(again != NULL);
  /* Read from the file again, not found in the registry. */
  CHECK(trace != NULL && strstr(trace, "have opened") == NULL && strstr(trace, "data success\n") != NULL);
  CHECK(answers(lib, again));
  free(trace);
  CHECK_INT_EQ(closeQuietly(lib, again), 0);
}

/* No file may be opened between the close and the loop, because a new record could get the address
   of the closed handle and make it valid again. */
static void queriesOnNullAndClosedHandles(const IrtempLibrary* lib) {
  FileHandle* closed = openQuietly(lib, FIXTURE_STANDARD);
  struct {
    FileHandle* handle;
    const char* spotAndAdText;
    const char* getParaText;
  } cases[2];
  IRParaSetup para;
  size_t i;
  CHECK_INT_EQ(closeQuietly(lib, closed), 0);
  cases[0].handle = NULL;
  cases[0].spotAndAdText = "file handle is null\n";
  cases[0].getParaText = "filehandle is null\n";
  cases[1].handle = closed;
  cases[1].spotAndAdText = "not found file handle\n";
  cases[1].getParaText = "donot found file handle\n";

  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    char* trace;
    char expected[128];
    float t;
    uint16_t ad;
    captureStart();
    t = lib->getSpotTemp(cases[i].handle, 20000);
    ad = lib->getAD(cases[i].handle, 25.0f);
    lib->setIRParaSetup(cases[i].handle, paraOf(0.9f, 20.0f, 0.5f, 20.0f, 1.0f, 0.0f));
    trace = captureStop();
    CHECK_FLOAT_BITS_EQ(t, -1.0f);
    CHECK_INT_EQ(ad, 65535);
    /* The three calls print the same line each, so a null handle gives "file handle is null" three
       times. getIRParaSetup words its message differently and is captured separately below. */
    snprintf(expected, sizeof expected, "%s%s%s", cases[i].spotAndAdText, cases[i].spotAndAdText,
             cases[i].spotAndAdText);
    CHECK_TEXT_EQ(trace, expected);
    free(trace);

    captureStart();
    para = lib->getIRParaSetup(cases[i].handle);
    trace = captureStop();
    /* The record is returned by value, so a refusal shows only in its content, here an emissivity
       of 0, and in the trace. */
    CHECK_FLOAT_BITS_EQ(para.emissivity, 0.0f);
    CHECK_TEXT_EQ(trace, cases[i].getParaText);
    free(trace);
  }
}

void runRegistrySuite(const IrtempLibrary* lib) {
  openingTheSameNameTwiceSharesOneHandle(lib);
  namesAreComparedExactly(lib);
  aMissingFileGivesNull(lib);
  aFileWithoutRadiometricBlockIsRefused(lib);
  closingTheMiddleOfThreeKeepsTheOthers(lib);
  closeTracesAndRefusesUnknownHandles(lib);
  aClosedNameOpensAfresh(lib);
  queriesOnNullAndClosedHandles(lib);
}
