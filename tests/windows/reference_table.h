/*
 * The table of everything the host can observe of the conversions: for each
 * file of the sweep, the trace of opening it, the parameter record and, for
 * several sets of measurement parameters, getSpotTemp over the AD values
 * and getAD over the temperatures from -61 C to 4001 C, as bit patterns,
 * with the trace lines they printed. The native build writes the table
 * (record); the Windows module is checked against it line by line
 * (compare).
 */
#ifndef IRTEMP_WINDOWS_REFERENCE_TABLE_H
#define IRTEMP_WINDOWS_REFERENCE_TABLE_H

#include "irtemp_loader.h"

typedef struct TableOptions {
  int exact;        /* refuse the differences that are otherwise accepted */
  const char* only; /* one fixture file instead of all; NULL: all */
} TableOptions;

/* Reads "exact" and "only=FIXTURE" from the words given; -1 for any other
   word. */
int parseTableOptions(int count, char** words, TableOptions* options);

/* Writes the table to path. 0 on success. */
int recordReferenceTable(const IrtempLibrary* lib, const char* path, const TableOptions* options);

/* Compares with the table at path and prints a summary of what differs.
   Returns 0 when everything matches. Three kinds of difference are counted
   and shown but accepted unless exact is set: a temperature one unit in the
   last place apart and an AD value one apart (what a last-bit difference of
   the platforms' pow could cause). Trace lines must match exactly. */
int compareReferenceTable(const IrtempLibrary* lib, const char* path, const TableOptions* options);

#endif
