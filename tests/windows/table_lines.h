/*
 * The lines of the table of results: written one by one when recording, or
 * compared one by one with the lines of a recorded table, counting and
 * showing what differs. Trace lines are kept with their control characters
 * escaped and with descriptor numbers and addresses masked (they differ from
 * run to run).
 */
#ifndef IRTEMP_WINDOWS_TABLE_LINES_H
#define IRTEMP_WINDOWS_TABLE_LINES_H

#include <stddef.h>
#include <stdio.h>

/* What a line holds, which says how two different lines are told apart. */
enum LineKind {
  LINE_TEXT,        /* compared as text */
  LINE_TEMPERATURE, /* the bits of a float, in hex */
  LINE_AD           /* an AD value, in decimal */
};

typedef struct Table {
  FILE* out;       /* recording: the table written */
  FILE* reference; /* comparing: the table read */
  char section[256];
  long lines;
  long textDifferences;
  long temperaturesOneUlpApart;
  long adValuesOneApart;
  long largerDifferences;
  long reported;
} Table;

/* One line; input says what the line is the result of, for the report. */
void tableEmit(Table* t, enum LineKind kind, const char* line, const char* input);

/* Every line of a trace, each behind prefix, then "end". */
void tableEmitTrace(Table* t, const char* prefix, const char* trace);

/* The distinct lines of a long trace with their counts, in the order of
   their first appearance, then "end". */
void tableEmitTraceSummary(Table* t, const char* trace);

/* Prints what the comparison found; returns 0 when the table matches: no
   differences but those accepted (a NaN's sign in a trace line, values one
   apart), and those only when exact is 0. */
int tableVerdict(const Table* t, const char* path, int exact);

#endif
