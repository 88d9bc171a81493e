/*
 * The C host: loads the irtemp shared library as a host program does, finds
 * the seven exports by their plain names and checks them, or writes or
 * compares the table of their results. Run in the directory of the fixture
 * files.
 *
 *   irtemp_abi_host LIBRARY suite NAME        one suite of checks
 *   irtemp_abi_host LIBRARY record TABLE [only=FIXTURE]
 *                                             writes the table of results
 *   irtemp_abi_host LIBRARY compare TABLE [exact] [only=FIXTURE]
 *                                             compares with such a table
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "irtemp_loader.h"
#include "reference_table.h"
#include "stdout_capture.h"
#include "suites.h"

static int usage(const char* program) {
  fprintf(stderr,
          "usage: %s LIBRARY suite loading|registry|parameters|conversions|traces|saveas|binary_mode\n"
          "       %s LIBRARY record TABLE [only=FIXTURE]\n"
          "       %s LIBRARY compare TABLE [exact] [only=FIXTURE]\n",
          program, program, program);
  return 2;
}

static int runSuite(const IrtempLibrary* lib, const char* name, const char* loadTrace) {
  if (strcmp(name, "loading") == 0) {
    runLoadingSuite(lib, loadTrace);
  } else if (strcmp(name, "registry") == 0) {
    runRegistrySuite(lib);
  } else if (strcmp(name, "parameters") == 0) {
    runParametersSuite(lib);
  } else if (strcmp(name, "conversions") == 0) {
    runConversionsSuite(lib);
  } else if (strcmp(name, "traces") == 0) {
    runTracesSuite(lib);
  } else if (strcmp(name, "saveas") == 0) {
    runSaveasSuite(lib);
  } else if (strcmp(name, "binary_mode") == 0) {
    runBinaryModeSuite(lib);
  } else {
    fprintf(stderr, "no suite %s\n", name);
    return 2;
  }
  fprintf(stderr, "suite %s: %d failed checks\n", name, checkFailureCount());
  return checkFailureCount() == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  IrtempLibrary lib;
  TableOptions options;
  char error[512];
  char* loadTrace;
  int loaded;
  int result;
  if (argc < 4) return usage(argv[0]);
  if (parseTableOptions(argc - 4, argv + 4, &options) != 0) return usage(argv[0]);

  if (captureStart() != 0) {
    fprintf(stderr, "cannot capture standard output\n");
    return 1;
  }
  loaded = irtempLoad(argv[1], &lib, error, sizeof error);
  loadTrace = captureStop();
  if (loaded != 0) {
    fprintf(stderr, "%s\n", error);
    free(loadTrace);
    return 1;
  }

  if (strcmp(argv[2], "suite") == 0 && argc == 4) {
    result = runSuite(&lib, argv[3], loadTrace);
  } else if (strcmp(argv[2], "record") == 0 && !options.exact) {
    result = recordReferenceTable(&lib, argv[3], &options);
  } else if (strcmp(argv[2], "compare") == 0) {
    result = compareReferenceTable(&lib, argv[3], &options);
  } else {
    result = usage(argv[0]);
  }
  free(loadTrace);
  irtempUnload(&lib);
  return result;
}
