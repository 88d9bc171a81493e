/*
 * Swaps descriptor 1 for a temporary file and back again, then hands over the file's content as
 * one allocated text. captureStart and captureStop work as a pair on shared static state, so one
 * capture can run at a time; a saved descriptor of 0 or more marks a capture under way.
 */
#include "stdout_capture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#define captureProcessId _getpid
#define captureDup _dup
#define captureDup2 _dup2
#define captureClose _close
#define captureRead _read
#define captureLseek _lseek
#define captureOpen _open
#define captureUnlink _unlink
#define CAPTURE_FLAGS (_O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY)
#define CAPTURE_MODE (_S_IREAD | _S_IWRITE)
#else
#include <unistd.h>
#define captureProcessId getpid
#define captureDup dup
#define captureDup2 dup2
#define captureClose close
#define captureRead read
#define captureLseek lseek
#define captureOpen open
#define captureUnlink unlink
#define CAPTURE_FLAGS (O_RDWR | O_CREAT | O_TRUNC)
#define CAPTURE_MODE 0600
#endif

/* In the working directory (a Windows temporary directory may not be
   writable), named after the process: tests run side by side there. */
static char captureFile[64];

static int savedStdout = -1;
static int captureFd = -1;

int captureStart(void) {
  if (savedStdout >= 0) return -1;
  /* Text still buffered from before belongs to the old output and would otherwise land in the
     capture. */
  fflush(stdout);
  snprintf(captureFile, sizeof captureFile, "stdout_capture_%ld.tmp", (long)captureProcessId());
  captureFd = captureOpen(captureFile, CAPTURE_FLAGS, CAPTURE_MODE);
  if (captureFd < 0) return -1;
  savedStdout = captureDup(1);
  if (savedStdout < 0 || captureDup2(captureFd, 1) < 0) {
    if (savedStdout >= 0) captureClose(savedStdout);
    captureClose(captureFd);
    captureUnlink(captureFile);
    savedStdout = captureFd = -1;
    return -1;
  }
  return 0;
}

char* captureStop(void) {
  char* text;
  long size;
  long got = 0;
  if (savedStdout < 0) return NULL;
  /* Must come before descriptor 1 is switched back, or the buffered rest would miss the file. */
  fflush(stdout);
  captureDup2(savedStdout, 1);
  captureClose(savedStdout);
  savedStdout = -1;

  size = (long)captureLseek(captureFd, 0, SEEK_END);
  text = size >= 0 ? (char*)malloc((size_t)size + 1) : NULL;
  if (text != NULL && captureLseek(captureFd, 0, SEEK_SET) == 0) {
    /* One read may deliver less than was asked for. */
    while (got < size) {
      int n = (int)captureRead(captureFd, text + got, (unsigned)(size - got));
      if (n <= 0) break;
      got += n;
    }
    text[got] = '\0';
  }
  captureClose(captureFd);
  captureFd = -1;
  captureUnlink(captureFile);
  /* A partial text is not returned: reading short counts as an error. */
  if (text != NULL && got != size) {
    free(text);
    text = NULL;
  }
  return text;
}
