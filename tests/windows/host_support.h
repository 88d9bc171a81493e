/*
 * What the host's suites share: the loaded library, quiet opening and
 * closing (the trace of an operation that a suite does not look at is
 * captured and dropped), and whole files read back byte by byte.
 */
#ifndef IRTEMP_WINDOWS_HOST_SUPPORT_H
#define IRTEMP_WINDOWS_HOST_SUPPORT_H

#include <stddef.h>
#include <stdint.h>

#include "irtemp_loader.h"

/* Opens name with the trace captured and dropped. */
FileHandle* openQuietly(const IrtempLibrary* lib, const char* name);
int32_t closeQuietly(const IrtempLibrary* lib, FileHandle* handle);
void setParaQuietly(const IrtempLibrary* lib, FileHandle* handle, IRParaSetup para);

/* The trace of one FPGA_open, and the handle it returned. */
char* openTraced(const IrtempLibrary* lib, const char* name, FileHandle** handle);

/* The whole file; NULL when it cannot be read. The caller frees it. */
uint8_t* readFileBytes(const char* name, size_t* size);
int writeFileBytes(const char* name, const uint8_t* bytes, size_t size);
int fileExists(const char* name);
/* How many files of the current directory have names that begin with
   prefix. */
int filesNamedLike(const char* prefix);

uint32_t readLE32At(const uint8_t* bytes, size_t offset);
uint16_t readLE16At(const uint8_t* bytes, size_t offset);

/* How printf's %x shows a pointer that the library printed with PRIxPTR. */
void formatAddress(char* out, size_t size, const void* pointer);

/* A measurement record: emissivity, ambient, humidity, reflected,
   distance, offset; both reserved fields 0. */
IRParaSetup paraOf(float emissivity, float envTemp, float humidity, float reflectTemp, float distance,
                   float tempOffset);

/* The value of a parameter field as the loader decodes it: value / 10 - 100
   and value / 100 in double precision, rounded once to float. */
float decodedTemperature(unsigned word);
float decodedFraction(unsigned byte);

#endif
