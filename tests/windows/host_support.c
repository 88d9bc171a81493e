/*
 * Gives the suites library calls whose printed output is kept off standard output, and small
 * helpers for files, byte order and expected values. Each wrapped call runs between captureStart
 * and captureStop, and the captured text is either freed or handed to the caller. Failures are
 * passed back as return values; nothing here records a check.
 */
#include "host_support.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#endif

#include "stdout_capture.h"

FileHandle* openQuietly(const IrtempLibrary* lib, const char* name) {
  FileHandle* handle = NULL;
  free(openTraced(lib, name, &handle));
  return handle;
}

/* The caller owns the returned text and must free it. The handle is stored as FPGA_open returned
   it, so callers test it themselves. */
char* openTraced(const IrtempLibrary* lib, const char* name, FileHandle** handle) {
  captureStart();
  *handle = lib->FPGA_open(name);
  return captureStop();
}

int32_t closeQuietly(const IrtempLibrary* lib, FileHandle* handle) {
  int32_t result;
  captureStart();
  result = lib->FPGA_close(handle);
  free(captureStop());
  return result;
}

void setParaQuietly(const IrtempLibrary* lib, FileHandle* handle, IRParaSetup para) {
  captureStart();
  lib->setIRParaSetup(handle, para);
  free(captureStop());
}

uint8_t* readFileBytes(const char* name, size_t* size) {
  FILE* file = fopen(name, "rb");
  uint8_t* bytes = NULL;
  long length;
  *size = 0;
  if (file == NULL) return NULL;
  if (fseek(file, 0, SEEK_END) == 0 && (length = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
    /* The extra byte keeps the request above zero, since malloc(0) may return NULL: an empty file
       gives a non-NULL buffer with size 0, distinct from a failed read. */
    bytes = (uint8_t*)malloc((size_t)length + 1);
    if (bytes != NULL && fread(bytes, 1, (size_t)length, file) == (size_t)length) {
      *size = (size_t)length;
    } else {
      free(bytes);
      bytes = NULL;
    }
  }
  fclose(file);
  return bytes;
}

int writeFileBytes(const char* name, const uint8_t* bytes, size_t size) {
  FILE* file = fopen(name, "wb");
  int ok;
  if (file == NULL) return 0;
  ok = fwrite(bytes, 1, size, file) == size;
  /* fclose stands first so that the file is closed even after a short write. Its result counts
     too, because buffered bytes may fail to reach the disk only then. */
  return fclose(file) == 0 && ok;
}

int fileExists(const char* name) {
  FILE* file = fopen(name, "rb");
  if (file == NULL) return 0;
  fclose(file);
  return 1;
}

int filesNamedLike(const char* prefix) {
  int count = 0;
#if defined(_WIN32)
  char pattern[MAX_PATH];
  WIN32_FIND_DATAA found;
  HANDLE search;
  snprintf(pattern, sizeof pattern, "%s*", prefix);
  search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  /* FindFirstFileA has already delivered the first match, so it is counted before the next one is
     asked for. */
  do {
    ++count;
  } while (FindNextFileA(search, &found));
  FindClose(search);
#else
  DIR* dir = opendir(".");
  struct dirent* entry;
  if (dir == NULL) return 0;
  while ((entry = readdir(dir)) != NULL) {
    if (strncmp(entry->d_name, prefix, strlen(prefix)) == 0) ++count;
  }
  closedir(dir);
#endif
  return count;
}

/* The bytes 0D 0A 00 00 give 0x0A0D. Each byte is widened before the shift, as a top byte of 0x80
   or more would overflow a signed int. The caller must make sure that offset + 3 lies inside the
   buffer. */
uint32_t readLE32At(const uint8_t* bytes, size_t offset) {
  return (uint32_t)bytes[offset] | (uint32_t)bytes[offset + 1] << 8 | (uint32_t)bytes[offset + 2] << 16 |
         (uint32_t)bytes[offset + 3] << 24;
}

uint16_t readLE16At(const uint8_t* bytes, size_t offset) { return (uint16_t)(bytes[offset] | bytes[offset + 1] << 8); }

void formatAddress(char* out, size_t size, const void* pointer) {
  snprintf(out, size, "%" PRIxPTR, (uintptr_t)pointer);
}

IRParaSetup paraOf(float emissivity, float envTemp, float humidity, float reflectTemp, float distance,
                   float tempOffset) {
  IRParaSetup para;
  para.emissivity = emissivity;
  para.envTemp = envTemp;
  para.humidity = humidity;
  para.reflectTemp = reflectTemp;
  para.distance = distance;
  para.tempOffset = tempOffset;
  para.reserved1 = 0.0f;
  para.reserved2 = 0.0f;
  return para;
}

/* The word 1306 gives 1306 / 10 - 100 = 30.6. Rounding to float at each step could change the last
   bit and upset the bit-for-bit checks. */
float decodedTemperature(unsigned word) { return (float)((double)word / 10.0 - 100.0); }

float decodedFraction(unsigned byte) { return (float)((double)byte / 100.0); }
