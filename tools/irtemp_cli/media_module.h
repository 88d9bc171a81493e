/* media_module.h: the interface between the irtemp tool and its media
 * module, a shared object that the tool loads (dlopen) when a command needs
 * it. The module holds the code that needs an image library (libpng), so
 * that the commands that write no PNG (stats, spot, CSV and TIFF exports)
 * start without loading it. Plain C types only: the
 * module runs on its own C++ runtime, the tool on the one linked into it;
 * no C++ object and no exception crosses between them. */
#ifndef IRTEMP_CLI_MEDIA_MODULE_H
#define IRTEMP_CLI_MEDIA_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a function or a struct below changes. */
#define IRTEMP_MEDIA_VERSION 2
/* The exported function that hands out the table. */
#define IRTEMP_MEDIA_ENTRY "irtemp_media"

typedef struct IrtempMediaBytes {
  unsigned char* data; /* allocated by the module: give back with freeBytes */
  size_t size;
} IrtempMediaBytes;

typedef struct IrtempMedia {
  int version; /* IRTEMP_MEDIA_VERSION */
  /* An 8-bit RGB PNG of width x height pixels, rows from the top. 0 done;
   * otherwise -1 and a message in error. */
  int (*encodePng)(const unsigned char* rgb, int width, int height, IrtempMediaBytes* png, char* error,
                   size_t errorSize);
  void (*freeBytes)(IrtempMediaBytes* bytes);
} IrtempMedia;

typedef const IrtempMedia* (*IrtempMediaEntry)(void);

#ifdef __cplusplus
}
#endif

#endif /* IRTEMP_CLI_MEDIA_MODULE_H */
