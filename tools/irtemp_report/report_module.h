/* report_module.h: the interface between the irtemp tool and its report
 * module, a shared object that the tool loads (dlopen) only for `irtemp
 * report ... -o FILE.pdf`. The module draws a report that the tool has
 * composed (every text and number already written out) with cairo and
 * pango, so that no other command loads them. Plain C types only: no C++
 * object and no exception crosses between the tool and the module. */
#ifndef IRTEMP_REPORT_MODULE_H
#define IRTEMP_REPORT_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a function, a struct or the document's keys change. */
#define IRTEMP_REPORT_VERSION 1
/* The exported function that hands out the table. */
#define IRTEMP_REPORT_ENTRY "irtemp_report"

/* A picture of the report: 8-bit RGB rows from the top (rgb, width x
 * height), or a JPEG file's bytes (jpeg, size), which the module embeds as
 * they are, or a PNG file's bytes (png, size). A JPEG that cannot be decoded
 * is left out of its page. */
typedef struct IrtempReportImage {
  const unsigned char* rgb;
  int width;
  int height;
  const unsigned char* jpeg;
  const unsigned char* png;
  size_t size;
} IrtempReportImage;

typedef struct IrtempReportBytes {
  unsigned char* data; /* allocated by the module: give back with freeBytes */
  size_t size;
} IrtempReportBytes;

typedef struct IrtempReport {
  int version; /* IRTEMP_REPORT_VERSION */
  /* Draws the report that document describes (UTF-8 JSON, its keys in
   * report_layout.h) as a PDF into pdf, the pictures it names by index
   * taken from images. 0 done; otherwise -1 and a message in error. */
  int (*drawPdf)(const char* document, const IrtempReportImage* images, size_t imageCount, IrtempReportBytes* pdf,
                 char* error, size_t errorSize);
  void (*freeBytes)(IrtempReportBytes* bytes);
} IrtempReport;

typedef const IrtempReport* (*IrtempReportEntry)(void);

#ifdef __cplusplus
}
#endif

#endif /* IRTEMP_REPORT_MODULE_H */
