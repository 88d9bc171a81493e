/*
 * The suites of the C host. Each runs its checks through the exports as a
 * host sees them and counts its failures (check.h). They run in the
 * directory of the fixture files.
 */
#ifndef IRTEMP_WINDOWS_SUITES_H
#define IRTEMP_WINDOWS_SUITES_H

#include "irtemp_loader.h"

/* Loading prints nothing; the module has the seven names and no others. */
void runLoadingSuite(const IrtempLibrary* lib, const char* loadTrace);
/* FPGA_open, FPGA_close and the registry of open handles. */
void runRegistrySuite(const IrtempLibrary* lib);
/* getIRParaSetup and setIRParaSetup: the record by value, both ways. */
void runParametersSuite(const IrtempLibrary* lib);
/* getSpotTemp and getAD on known values. */
void runConversionsSuite(const IrtempLibrary* lib);
/* The trace lines of opening, of the conversions and of saveas. */
void runTracesSuite(const IrtempLibrary* lib);
/* The byte layout of the files that saveas writes. */
void runSaveasSuite(const IrtempLibrary* lib);
/* Files full of CR LF and 0x1A bytes read and written unchanged. */
void runBinaryModeSuite(const IrtempLibrary* lib);

#endif
