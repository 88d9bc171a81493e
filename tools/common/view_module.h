/* view_module.h: the interface between the irtemp tool and its view
 * module, a shared object that the tool loads (dlopen) for `irtemp view`
 * alone. The module holds the viewer (its HTTP server, cpp-httplib with
 * OpenSSL, zlib and brotli beneath, and the page), so that every other
 * command starts without loading any of them. Plain C types only: the
 * module runs on its own C++ runtime, the tool on the one linked into it;
 * no C++ object and no exception crosses between them. */
#ifndef IRTEMP_VIEW_MODULE_H
#define IRTEMP_VIEW_MODULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a function or a struct below changes. */
#define IRTEMP_VIEW_VERSION 2
/* The exported function that hands out the table. */
#define IRTEMP_VIEW_ENTRY "irtemp_view"

typedef struct IrtempViewOptions {
  const char* const* inputs; /* files and folders, as given */
  size_t inputCount;
  int port;                  /* 1 ... 65535, or 0 for a free one */
  int openBrowser;           /* 1: start xdg-open on the address */
  int recursive;             /* 1: the subfolders of the folders too */
} IrtempViewOptions;

typedef struct IrtempView {
  int version; /* IRTEMP_VIEW_VERSION */
  /* Serves the pictures until SIGINT, SIGTERM or SIGHUP; prints the address
   * on standard output. 0 when it stopped so; otherwise 1 and one line in
   * error (a picture that cannot be used, a port that cannot be bound). */
  int (*run)(const IrtempViewOptions* options, char* error, size_t errorSize);
} IrtempView;

typedef const IrtempView* (*IrtempViewEntry)(void);

#ifdef __cplusplus
}
#endif

#endif /* IRTEMP_VIEW_MODULE_H */
