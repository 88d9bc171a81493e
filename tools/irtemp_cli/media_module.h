/* media_module.h: the interface between the irtemp tool and its media
 * module, a shared object that the tool loads (dlopen) when a command needs
 * it. The module holds the code that needs image and metadata libraries
 * (libpng, libexiv2), so that the commands that need none of them (stats,
 * spot, CSV exports) start without loading any. Plain C types only: the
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
#define IRTEMP_MEDIA_VERSION 1
/* The exported function that hands out the table. */
#define IRTEMP_MEDIA_ENTRY "irtemp_media"

typedef struct IrtempRational {
  uint32_t numerator;
  uint32_t denominator;
} IrtempRational;

/* The EXIF fields the tool shows and carries into its TIFF exports, as the
 * picture stores them. Texts end with a NUL; a field that the picture does
 * not hold is "" or has its has... flag 0. Longer texts are cut. */
typedef struct IrtempExif {
  char dateTimeOriginal[32]; /* "YYYY:MM:DD HH:MM:SS", the capture */
  char dateTime[32];         /* the picture's last change */
  char make[128];
  char model[128];
  int hasLatitude;
  char latitudeRef[2]; /* "N" or "S" */
  IrtempRational latitude[3]; /* degrees, minutes, seconds */
  int hasLongitude;
  char longitudeRef[2]; /* "E" or "W" */
  IrtempRational longitude[3];
  int hasAltitude;
  uint8_t altitudeRef; /* 0 above sea level, 1 below */
  IrtempRational altitude; /* metres */
} IrtempExif;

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
  /* The EXIF of a JPEG picture: 1 found (exif filled), 0 the picture holds
   * none, -1 it cannot be read (a message in error). Safe on several
   * threads at once. */
  int (*readExif)(const unsigned char* jpeg, size_t size, IrtempExif* exif, char* error, size_t errorSize);
  void (*freeBytes)(IrtempMediaBytes* bytes);
} IrtempMedia;

typedef const IrtempMedia* (*IrtempMediaEntry)(void);

#ifdef __cplusplus
}
#endif

#endif /* IRTEMP_CLI_MEDIA_MODULE_H */
