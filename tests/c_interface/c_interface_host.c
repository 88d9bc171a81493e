/*
 * Gives the C tests what standard C lacks or does differently on each platform: whole-file reads
 * and copies, files with UTF-8 names, and threads. On Windows a UTF-8 name is turned into a wide
 * one for each call, while elsewhere it is passed on as it is. Both thread functions fill an array
 * of at most 16 starts on their own stack and hand it to the platform's runAll. That waits for
 * every thread it started before it returns, so the array outlives its users.
 */
#include "c_interface_host.h"

#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <direct.h>
#include <windows.h>
#define hostChdir _chdir
#else
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#define hostChdir chdir
#endif

/* Returns a buffer that the caller frees, or NULL on failure; size counts only with a buffer. */
uint8_t* hostReadFile(const char* name, size_t* size) {
  FILE* f = fopen(name, "rb");
  uint8_t* bytes = NULL;
  long length;
  if (f == NULL) return NULL;
  if (fseek(f, 0, SEEK_END) == 0 && (length = ftell(f)) >= 0 && fseek(f, 0, SEEK_SET) == 0) {
    /* The extra byte keeps an empty file from asking for 0 bytes, for which malloc may return NULL
       and look like a failure. */
    bytes = (uint8_t*)malloc((size_t)length + 1);
    if (bytes != NULL && fread(bytes, 1, (size_t)length, f) != (size_t)length) {
      free(bytes);
      bytes = NULL;
    }
    *size = (size_t)length;
  }
  fclose(f);
  return bytes;
}

/* Existing means that it can be opened for reading. */
int hostFileExists(const char* name) {
  FILE* f = fopen(name, "rb");
  if (f != NULL) fclose(f);
  return f != NULL;
}

int hostChangeDirectory(const char* dir) { return hostChdir(dir) == 0; }

/* Takes the result of fopen unchecked. The file is closed even after a short write, and fclose
   counts too, since buffered bytes may fail only then. */
static int writeAll(FILE* f, const uint8_t* bytes, size_t size) {
  int ok;
  if (f == NULL) return 0;
  ok = fwrite(bytes, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

int hostCopyFile(const char* from, const char* to) {
  size_t size = 0;
  uint8_t* bytes = hostReadFile(from, &size);
  /* The target is opened only once the source has been read, so a missing source leaves an
     existing target untouched. */
  const int ok = bytes != NULL && writeAll(fopen(to, "wb"), bytes, size);
  free(bytes);
  return ok;
}

#if defined(_WIN32)

static wchar_t* wideName(const char* utf8) {
  /* With -1 as the length the count includes the terminating zero, so the buffer needs no extra
     room. The caller frees the result. */
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, NULL, 0);
  wchar_t* wide = n > 0 ? (wchar_t*)malloc(sizeof(wchar_t) * (size_t)n) : NULL;
  if (wide != NULL && MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, n) != n) {
    free(wide);
    wide = NULL;
  }
  return wide;
}

int hostUtf8NamesWork(void) { return GetACP() == CP_UTF8; }

int hostWriteUtf8Copy(const char* from, const char* to) {
  size_t size = 0;
  uint8_t* bytes = hostReadFile(from, &size);
  wchar_t* wide = wideName(to);
  const int ok = bytes != NULL && wide != NULL && writeAll(_wfopen(wide, L"wb"), bytes, size);
  free(bytes);
  free(wide);
  return ok;
}

long hostUtf8FileSize(const char* name) {
  wchar_t* wide = wideName(name);
  WIN32_FILE_ATTRIBUTE_DATA data;
  const BOOL found = wide != NULL && GetFileAttributesExW(wide, GetFileExInfoStandard, &data);
  free(wide);
  return found ? (long)data.nFileSizeLow : -1;
}

int hostMakeUtf8Directory(const char* name) {
  wchar_t* wide = wideName(name);
  const int ok = wide != NULL && (CreateDirectoryW(wide, NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
  free(wide);
  return ok;
}

void hostRemoveUtf8File(const char* name) {
  wchar_t* wide = wideName(name);
  if (wide != NULL) DeleteFileW(wide);
  free(wide);
}

int hostShortNameUsable(const char* name) {
  wchar_t* wide = wideName(name);
  wchar_t shortName[MAX_PATH];
  BOOL lacking = TRUE;
  const DWORD n = wide != NULL ? GetShortPathNameW(wide, shortName, MAX_PATH) : 0;
  free(wide);
  /* 0 is a failure; MAX_PATH or more means that the short name did not fit the buffer. */
  if (n == 0 || n >= MAX_PATH) return 0;
  /* Characters that the ANSI code page lacks set the flag, and similar-looking ones may not stand
     in for them. */
  return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortName, -1, NULL, 0, NULL, &lacking) > 0 && !lacking;
}

typedef struct {
  void (*body)(void*);
  void* arg;
} ThreadStart;

static DWORD WINAPI threadMain(LPVOID start) {
  ThreadStart* s = (ThreadStart*)start;
  s->body(s->arg);
  return 0;
}

static int runAll(ThreadStart* starts, int count) {
  HANDLE threads[16];
  int k, started = 0;
  for (k = 0; k < count && k < 16; ++k) {
    threads[k] = CreateThread(NULL, 0, threadMain, &starts[k], 0, NULL);
    /* Stops at the first thread that cannot be made; those already running are still waited for. */
    if (threads[k] == NULL) break;
    ++started;
  }
  for (k = 0; k < started; ++k) {
    WaitForSingleObject(threads[k], INFINITE);
    CloseHandle(threads[k]);
  }
  return started == count;
}

#else

int hostUtf8NamesWork(void) { return 1; }

int hostWriteUtf8Copy(const char* from, const char* to) { return hostCopyFile(from, to); }

long hostUtf8FileSize(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 ? (long)st.st_size : -1;
}

int hostMakeUtf8Directory(const char* name) {
  struct stat st;
  /* A directory that is already there is a success, a plain file of that name is not. */
  return mkdir(name, 0777) == 0 || (stat(name, &st) == 0 && S_ISDIR(st.st_mode));
}

void hostRemoveUtf8File(const char* name) { remove(name); }

int hostShortNameUsable(const char* name) {
  (void)name;
  return 1;
}

typedef struct {
  void (*body)(void*);
  void* arg;
} ThreadStart;

static void* threadMain(void* start) {
  ThreadStart* s = (ThreadStart*)start;
  s->body(s->arg);
  return NULL;
}

static int runAll(ThreadStart* starts, int count) {
  pthread_t threads[16];
  int k, started = 0;
  for (k = 0; k < count && k < 16; ++k) {
    if (pthread_create(&threads[k], NULL, threadMain, &starts[k]) != 0) break;
    ++started;
  }
  for (k = 0; k < started; ++k) pthread_join(threads[k], NULL);
  return started == count;
}

#endif

/* All threads get the same arg, so body must itself order its access to it. A count above 16
   returns 0 before any thread starts. */
int hostRunThreads(void (*body)(void*), void* arg, int count) {
  ThreadStart starts[16];
  int k;
  for (k = 0; k < count && k < 16; ++k) {
    starts[k].body = body;
    starts[k].arg = arg;
  }
  return count <= 16 && runAll(starts, count);
}

int hostRunEach(void (*body)(void*), void* items, size_t stride, int count) {
  ThreadStart starts[16];
  int k;
  for (k = 0; k < count && k < 16; ++k) {
    starts[k].body = body;
    /* Thread k gets its own item: with a stride of 24, thread 2 gets the one 48 bytes in. The cast
       to char pointer makes the step count in bytes. */
    starts[k].arg = (char*)items + (size_t)k * stride;
  }
  return count <= 16 && runAll(starts, count);
}
