/*
 * Captures what the library prints on standard output. The library and the
 * host share one C runtime and so one stdout; the capture points descriptor 1
 * at a file of its own for a while. The file is opened in binary mode, so the
 * text is the bytes that the library handed to printf, without the CR that a
 * Windows text stream would put before each LF.
 */
#ifndef IRTEMP_WINDOWS_STDOUT_CAPTURE_H
#define IRTEMP_WINDOWS_STDOUT_CAPTURE_H

#include <stddef.h>

/* Starts capturing; 0, or -1 when standard output cannot be redirected. */
int captureStart(void);

/* Ends the capture and returns what was printed meanwhile as a
   NUL-terminated text that the caller frees; NULL on an error. */
char* captureStop(void);

#endif
