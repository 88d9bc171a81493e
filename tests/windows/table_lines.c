/*
 * Turns results and traces into table lines and passes each through tableEmit, which either writes
 * it or holds it against the next line of the reference. Lines are matched by order alone: the
 * recording and the comparing run must emit the same sequence, or later lines meet the wrong
 * partner. The counters in the table gather what differs, and tableVerdict turns them into a
 * result once the last line is out.
 */
#include "table_lines.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"

enum { MAX_LINE = 1024, MAX_REPORTED = 40, MAX_DISTINCT_TRACES = 16 };

static void reportDifference(Table* t, const char* what, const char* input, const char* referenceText,
                             const char* here) {
  /* Only the first 40 differences are shown; the counters that decide the verdict are kept by the
     caller and go on. */
  if (t->reported++ >= MAX_REPORTED) return;
  fprintf(stderr, "[%s] %s%s%s: Linux %s, here %s\n", t->section, what, input[0] ? " at " : "", input, referenceText,
          here);
}

/* Values one apart; NaNs and different signs are never close. */
static int oneUlpApart(unsigned long a, unsigned long b) {
  /* For two floats of one sign, neighbouring bit patterns are neighbouring values: 41c80000 is 25
     and 41c80001 the next float above it. */
  float fa = floatFromBits((uint32_t)a), fb = floatFromBits((uint32_t)b);
  if (isnan(fa) || isnan(fb) || (a >> 31) != (b >> 31)) return 0;
  /* Unsigned subtraction wraps, so both directions are tried. */
  return a - b == 1 || b - a == 1;
}

static void describeValue(enum LineKind kind, const char* line, char* out, size_t size) {
  if (kind == LINE_TEMPERATURE) {
    unsigned long bits = strtoul(line, NULL, 16);
    snprintf(out, size, "%.9g [%08lx]", (double)floatFromBits((uint32_t)bits), bits);
  } else {
    snprintf(out, size, "%s", line);
  }
}

/* Written, or compared with the next line of the reference. */
void tableEmit(Table* t, enum LineKind kind, const char* line, const char* input) {
  char expected[MAX_LINE];
  size_t length;
  ++t->lines;
  /* When recording, no reference is read and no difference is counted. */
  if (t->out != NULL) {
    fputs(line, t->out);
    fputc('\n', t->out);
    return;
  }
  /* A line that the reference lacks counts as a text difference, whatever its kind. */
  if (fgets(expected, sizeof expected, t->reference) == NULL) {
    expected[0] = '\0';
    ++t->textDifferences;
    reportDifference(t, "the reference ends before", "", "(nothing)", line);
    return;
  }
  length = strlen(expected);
  while (length > 0 && (expected[length - 1] == '\n' || expected[length - 1] == '\r')) expected[--length] = '\0';
  if (strcmp(expected, line) == 0) return;

  if (kind == LINE_TEXT) {
    ++t->textDifferences;
    reportDifference(t, "text", input, expected, line);
  } else {
    /* Temperatures are bit patterns in hex, AD values decimal numbers: 13768 against 13769 is one
       apart, against 13770 it is not. */
    unsigned long a = strtoul(expected, NULL, kind == LINE_TEMPERATURE ? 16 : 10);
    unsigned long b = strtoul(line, NULL, kind == LINE_TEMPERATURE ? 16 : 10);
    char linuxValue[64], hereValue[64];
    int close = kind == LINE_TEMPERATURE ? oneUlpApart(a, b) : (a - b == 1 || b - a == 1);
    describeValue(kind, expected, linuxValue, sizeof linuxValue);
    describeValue(kind, line, hereValue, sizeof hereValue);
    if (close && kind == LINE_TEMPERATURE) ++t->temperaturesOneUlpApart;
    if (close && kind == LINE_AD) ++t->adValuesOneApart;
    if (!close) ++t->largerDifferences;
    reportDifference(t, kind == LINE_TEMPERATURE ? "getSpotTemp" : "getAD", input, linuxValue, hereValue);
  }
}

/* A trace line as one table line: control characters escaped, and the
   descriptor numbers and addresses, which differ from run to run, masked. */
static void emitTraceLine(Table* t, const char* prefix, const char* start, size_t length) {
  char line[MAX_LINE];
  size_t n = 0;
  size_t i = 0;
  n += (size_t)snprintf(line, sizeof line, "%s ", prefix);
  /* One pass adds at most five characters (ppp:#), so the margin of 8 leaves room for the
     terminating NUL; a longer line is cut off. */
  while (i < length && n + 8 < sizeof line) {
    char c = start[i];
    if ((strncmp(start + i, "fd:", 3) == 0 || strncmp(start + i, "ppp:", 4) == 0) && i + 3 < length) {
      size_t skip = start[i] == 'f' ? 3 : 4;
      memcpy(line + n, start + i, skip);
      n += skip;
      i += skip;
      /* A minus sign is masked too: fd:-1 and fd:12 both become fd:#. */
      if (i < length && start[i] == '-') ++i;
      while (i < length && ((start[i] >= '0' && start[i] <= '9') || (start[i] >= 'a' && start[i] <= 'f'))) ++i;
      line[n++] = '#';
      continue;
    }
    if (c == '\n') {
      line[n++] = '\\';
      line[n++] = 'n';
    } else if (c == '\r') {
      line[n++] = '\\';
      line[n++] = 'r';
    } else if (c == '\t') {
      line[n++] = '\\';
      line[n++] = 't';
    } else if (c == '\\') {
      line[n++] = '\\';
      line[n++] = '\\';
    } else {
      line[n++] = c;
    }
    ++i;
  }
  line[n] = '\0';
  tableEmit(t, LINE_TEXT, line, "");
}

void tableEmitTrace(Table* t, const char* prefix, const char* trace) {
  const char* p = trace != NULL ? trace : "";
  while (*p != '\0') {
    const char* end = strchr(p, '\n');
    /* The line end belongs to the line and comes out as an escape, so a last line without one
       differs from the same line with it. */
    size_t length = end != NULL ? (size_t)(end - p) + 1 : strlen(p);
    emitTraceLine(t, prefix, p, length);
    p += length;
  }
  /* Marks the end, so that a trace with more or fewer lines shows up here. An empty or null trace
     yields this line alone. */
  tableEmit(t, LINE_TEXT, "end", "");
}

void tableEmitTraceSummary(Table* t, const char* trace) {
  const char* starts[MAX_DISTINCT_TRACES];
  size_t lengths[MAX_DISTINCT_TRACES];
  long counts[MAX_DISTINCT_TRACES];
  int distinct = 0;
  long others = 0;
  const char* p = trace != NULL ? trace : "";
  int k;
  while (*p != '\0') {
    const char* end = strchr(p, '\n');
    size_t length = end != NULL ? (size_t)(end - p) + 1 : strlen(p);
    for (k = 0; k < distinct; ++k) {
      if (lengths[k] == length && memcmp(starts[k], p, length) == 0) break;
    }
    if (k < distinct) {
      ++counts[k];
    } else if (distinct < MAX_DISTINCT_TRACES) {
      /* Points into the trace, which must stay unchanged until the loop below has emitted it. */
      starts[distinct] = p;
      lengths[distinct] = length;
      counts[distinct++] = 1;
    } else {
      /* A new line after 16 distinct ones is only counted here; repeats of the first 16 still find
         their own counter. */
      ++others;
    }
    p += length;
  }
  for (k = 0; k < distinct; ++k) {
    char prefix[32];
    snprintf(prefix, sizeof prefix, "printed %ld x", counts[k]);
    emitTraceLine(t, prefix, starts[k], lengths[k]);
  }
  if (others > 0) {
    char line[64];
    snprintf(line, sizeof line, "printed %ld other lines", others);
    tableEmit(t, LINE_TEXT, line, "");
  }
  tableEmit(t, LINE_TEXT, "end", "");
}

int tableVerdict(const Table* t, const char* path, int exact) {
  const long tolerated = t->temperaturesOneUlpApart + t->adValuesOneApart;
  fprintf(stderr,
          "compared %ld lines with %s: %ld text lines differ, "
          "%ld temperatures one unit in the last place apart, %ld AD values one apart, %ld values further apart\n",
          t->lines, path, t->textDifferences, t->temperaturesOneUlpApart, t->adValuesOneApart,
          t->largerDifferences);
  if (t->textDifferences > 0 || t->largerDifferences > 0) return 1;
  /* Two temperatures one unit apart and no other difference give 0, or 1 when exact is set. */
  if (tolerated > 0 && exact) return 1;
  if (tolerated > 0) {
    fprintf(stderr, "accepted: last-bit differences of values\n");
  }
  return 0;
}
