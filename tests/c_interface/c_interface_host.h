/*
 * What the C interface's test program needs of its platform: whole files,
 * files under UTF-8 names, and threads.
 */
#ifndef IRTEMP_C_INTERFACE_HOST_H
#define IRTEMP_C_INTERFACE_HOST_H

#include <stddef.h>
#include <stdint.h>

/* The whole file (the caller frees it); NULL when it cannot be read. */
uint8_t* hostReadFile(const char* name, size_t* size);
int hostFileExists(const char* name);
int hostCopyFile(const char* from, const char* to);
int hostChangeDirectory(const char* dir);

/* Whether a file name may hold any character: always but on Windows, where
   the library's file calls take names in the ANSI code page. */
int hostUtf8NamesWork(void);
/* A copy of from under the UTF-8 name to, made with the system's own call
   for such names; and the size of such a file (-1 when it is missing). */
int hostWriteUtf8Copy(const char* from, const char* to);
long hostUtf8FileSize(const char* name);
int hostMakeUtf8Directory(const char* name);
void hostRemoveUtf8File(const char* name);
/* Whether an existing file or directory has a short (8.3) name that the
   ANSI code page can hold (Windows; always elsewhere). */
int hostShortNameUsable(const char* name);

/* Runs body(arg) on count threads at once and waits for them; 0 when a
   thread could not be started. */
int hostRunThreads(void (*body)(void*), void* arg, int count);
/* Runs body(items + k * stride) for k < count, each on a thread of its own. */
int hostRunEach(void (*body)(void*), void* items, size_t stride, int count);

#endif
