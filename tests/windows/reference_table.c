/*
 * Turns what the library returns for each fixture file into lines of text, floats as bit patterns
 * so that no rounding hides a difference. Recording and comparing run the same sweep and differ in
 * the stream they set in the Table, out or reference. The order and wording of the lines therefore
 * belong to the table's format: after a change to a loop, a step or a parameter set, older tables
 * no longer match and have to be recorded again.
 */
#include "reference_table.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "fixture_catalog.h"
#include "host_support.h"
#include "stdout_capture.h"
#include "table_lines.h"

static void emitPara(Table* t, IRParaSetup p) {
  char line[128];
  snprintf(line, sizeof line, "para %08lx %08lx %08lx %08lx %08lx %08lx %08lx %08lx",
           (unsigned long)floatBits(p.emissivity), (unsigned long)floatBits(p.envTemp),
           (unsigned long)floatBits(p.humidity), (unsigned long)floatBits(p.reflectTemp),
           (unsigned long)floatBits(p.distance), (unsigned long)floatBits(p.tempOffset),
           (unsigned long)floatBits(p.reserved1), (unsigned long)floatBits(p.reserved2));
  tableEmit(t, LINE_TEXT, line, "");
}

/* The sets of measurement parameters of the sweep; the first is the file's
   own. Between them they reach transmittance 1, a long humid path, a
   negative radiation balance and results beyond both range limits. */
enum { PARA_SETS = 6 };
/* Set 0 is never asked for here, since sweepFixture leaves the file's own parameters in place for
   it. Set 5 comes from the default branch, so a seventh set needs its own case as well as a larger
   PARA_SETS, or it would repeat set 5. */
static IRParaSetup paraSet(int k) {
  switch (k) {
    case 1:
      return paraOf(1.0f, 25.0f, 0.6f, 25.0f, 0.0f, 0.0f);
    case 2:
      return paraOf(0.5f, 25.0f, 0.6f, 25.0f, 10.0f, 0.0f);
    case 3:
      return paraOf(0.2f, 35.0f, 1.0f, 60.0f, 1000.0f, -20.0f);
    case 4:
      return paraOf(0.98f, 40.0f, 0.3f, -10.0f, 2000.0f, 5.0f);
    default:
      return paraOf(0.75f, -20.0f, 0.45f, 0.0f, 350.0f, 0.5f);
  }
}

/* The counter is wider than the uint16_t argument: a 16-bit counter would wrap to 0 and never
   reach the limit of 65536. The step must not be 0. All trace output of the sweep is captured as
   one text and summarised after the values. */
static void sweepSpot(Table* t, const IrtempLibrary* lib, FileHandle* handle, unsigned step) {
  char line[32], input[32];
  char* trace;
  unsigned long ad;
  snprintf(line, sizeof line, "getSpotTemp step %u", step);
  tableEmit(t, LINE_TEXT, line, "");
  captureStart();
  for (ad = 0; ad < 65536; ad += step) {
    float value = lib->getSpotTemp(handle, (uint16_t)ad);
    snprintf(line, sizeof line, "%08lx", (unsigned long)floatBits(value));
    snprintf(input, sizeof input, "AD %lu", ad);
    tableEmit(t, LINE_TEMPERATURE, line, input);
  }
  trace = captureStop();
  tableEmitTraceSummary(t, trace);
  free(trace);
}

static void emitAd(Table* t, const IrtempLibrary* lib, FileHandle* handle, float temp) {
  char line[32], input[48];
  snprintf(line, sizeof line, "%u", (unsigned)lib->getAD(handle, temp));
  /* Nine significant digits are enough to tell any two floats apart, so the input text identifies
     the exact temperature. */
  snprintf(input, sizeof input, "%.9g C", (double)temp);
  tableEmit(t, LINE_AD, line, input);
}

static void sweepAd(Table* t, const IrtempLibrary* lib, FileHandle* handle) {
  static const float specials[] = {-60.0f, -60.001f, 4000.0f, 4000.5f, 1e30f, -1e30f, -0.0f, 1e-45f};
  char* trace;
  long k;
  size_t i;
  tableEmit(t, LINE_TEXT, "getAD from -61 C to 4001 C in steps of 0.25 C", "");
  captureStart();
  /* Each temperature is computed from k, not by adding up steps, and quarters of this size are
     exact in a float. The last k is 16248, which gives -61 + 4062 = 4001. */
  for (k = 0; k <= 4 * 4062; ++k) emitAd(t, lib, handle, (float)(-61.0 + 0.25 * (double)k));
  for (i = 0; i < sizeof specials / sizeof specials[0]; ++i) emitAd(t, lib, handle, specials[i]);
  emitAd(t, lib, handle, (float)NAN);
  emitAd(t, lib, handle, (float)INFINITY);
  emitAd(t, lib, handle, -(float)INFINITY);
  trace = captureStop();
  tableEmitTraceSummary(t, trace);
  free(trace);
}

/* A file that does not open still gets its lines, the trace and "not opened", so a refusal is part
   of the table too. The parameter sets are applied one after another to the same handle, so each
   starts from the state the previous one left. */
static void sweepFixture(Table* t, const IrtempLibrary* lib, const char* name) {
  FileHandle* handle = NULL;
  char* trace;
  int k;
  snprintf(t->section, sizeof t->section, "%s", name);
  tableEmit(t, LINE_TEXT, name, "");
  trace = openTraced(lib, name, &handle);
  tableEmitTrace(t, "open", trace);
  free(trace);
  if (handle == NULL) {
    tableEmit(t, LINE_TEXT, "not opened", "");
    return;
  }
  for (k = 0; k < PARA_SETS; ++k) {
    snprintf(t->section, sizeof t->section, "%s, parameter set %d", name, k);
    if (k > 0) {
      captureStart();
      lib->setIRParaSetup(handle, paraSet(k));
      trace = captureStop();
      tableEmitTrace(t, "set", trace);
      free(trace);
    }
    emitPara(t, lib->getIRParaSetup(handle));
    /* Sets 0 and 1 visit all 65536 AD values. The others take every third, 21846 values, which
       still include both ends because 65535 is 3 * 21845. */
    sweepSpot(t, lib, handle, k < 2 ? 1 : 3);
    sweepAd(t, lib, handle);
  }
  captureStart();
  lib->FPGA_close(handle);
  trace = captureStop();
  tableEmitTrace(t, "close", trace);
  free(trace);
}

int parseTableOptions(int count, char** words, TableOptions* options) {
  int i;
  memset(options, 0, sizeof *options);
  for (i = 0; i < count; ++i) {
    if (strcmp(words[i], "exact") == 0) {
      options->exact = 1;
    } else if (strncmp(words[i], "only=", 5) == 0) {
      /* Points into the caller's word, which must outlive the options. */
      options->only = words[i] + 5;
    } else {
      return -1;
    }
  }
  return 0;
}

/* A name in only that matches no fixture leaves just the closing line. */
static void sweepAll(Table* t, const IrtempLibrary* lib, const TableOptions* options) {
  int i;
  for (i = 0; i < SWEEP_FIXTURE_COUNT; ++i) {
    if (options->only == NULL || strcmp(options->only, SWEEP_FIXTURES[i]) == 0) {
      sweepFixture(t, lib, SWEEP_FIXTURES[i]);
    }
  }
  snprintf(t->section, sizeof t->section, "end of the table");
  tableEmit(t, LINE_TEXT, "end of the table", "");
}

int recordReferenceTable(const IrtempLibrary* lib, const char* path, const TableOptions* options) {
  Table t;
  memset(&t, 0, sizeof t);
  t.out = fopen(path, "wb");
  if (t.out == NULL) {
    fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  sweepAll(&t, lib, options);
  /* Buffered lines may reach the disk only at this point, so a failure to close counts as a
     failure to write. */
  if (fclose(t.out) != 0) return 1;
  fprintf(stderr, "wrote %ld lines to %s\n", t.lines, path);
  return 0;
}

int compareReferenceTable(const IrtempLibrary* lib, const char* path, const TableOptions* options) {
  Table t;
  char rest[64];
  memset(&t, 0, sizeof t);
  t.reference = fopen(path, "rb");
  if (t.reference == NULL) {
    fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  sweepAll(&t, lib, options);
  /* A reference that is longer than the sweep counts as one text difference, however many lines
     remain. This has to come before the verdict, which is formed from the counters. */
  if (fgets(rest, sizeof rest, t.reference) != NULL) {
    ++t.textDifferences;
    fprintf(stderr, "the reference goes on after the end of the table\n");
  }
  fclose(t.reference);
  return tableVerdict(&t, path, options->exact);
}
