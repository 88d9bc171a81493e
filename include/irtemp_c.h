/*
 * irtemp_c.h: the C interface to the whole library, for hosts in C, C#,
 * Delphi or LabVIEW (libirtemp_c.so.0, irtemp_c.dll; CMake target irtemp::c,
 * pkg-config irtemp-c).
 *
 * Every call that can fail returns an irtemp_status: IRTEMP_OK, or the kind
 * of the failure; irtemp_error_message() then gives its full text. Nothing
 * is ever printed. Functions are cdecl on 32-bit Windows.
 *
 * Files. irtemp_open reads a whole file into memory; nothing of the file on
 * disk is kept open. Every pointer that a call hands out (picture, user
 * data) stays valid until irtemp_close of its file, and is owned by the
 * library.
 *
 * Paths are UTF-8 on every platform. (On Windows a name that the ANSI code
 * page lacks is reached through short 8.3 names, or refused: see
 * docs/c-interface.md.)
 *
 * Threads. One irtemp_file is used by one thread at a time; separate files
 * may be used on separate threads at the same time. irtemp_error_message()
 * belongs to the calling thread.
 *
 * Frames. A file may hold a sequence of frames (frame_count() of them);
 * every other file holds one. Calls that take a frame number accept 0 to
 * frame_count() - 1.
 */
#ifndef IRTEMP_C_H
#define IRTEMP_C_H

#include <stddef.h>
#include <stdint.h>

/* IRTEMP_C_CALL, the calling convention of every function (cdecl on
   Windows), and IRTEMP_C_API, its visibility (exported from irtemp_c.dll or
   libirtemp_c.so, imported by hosts): a host defines neither. */
#if defined(_WIN32)
#define IRTEMP_C_CALL __cdecl
#if defined(IRTEMP_C_BUILDING)
#define IRTEMP_C_API __declspec(dllexport)
#else
#define IRTEMP_C_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define IRTEMP_C_CALL
#define IRTEMP_C_API __attribute__((visibility("default")))
#else
#define IRTEMP_C_CALL
#define IRTEMP_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An open radiometric file. */
typedef struct irtemp_file irtemp_file;

/* What a call did: IRTEMP_OK, or the kind of its failure. */
typedef int irtemp_status;
#define IRTEMP_OK 0                 /* the call did what it was asked */
#define IRTEMP_CANNOT_READ 1        /* the file cannot be opened or read */
#define IRTEMP_NOT_RADIOMETRIC 2    /* a readable file without measurement data (a plain JPEG) */
#define IRTEMP_DAMAGED 3            /* measurement data that contradict themselves */
#define IRTEMP_INVALID_ARGUMENT 4   /* NULL where a value is needed, a frame or a size out of range */
#define IRTEMP_PARAMETER_REFUSED 5  /* a measurement parameter outside its accepted range */
#define IRTEMP_NOT_STORABLE 6       /* a value that a file's parameter block cannot hold, no room for user data */
#define IRTEMP_CANNOT_WRITE 7       /* the output cannot be created, written or put in place */
#define IRTEMP_OUT_OF_MEMORY 8      /* memory ran out */

/* How the conversion of one AD value ended (irtemp_temperatures, irtemp_to_temperature). */
#define IRTEMP_MEASURED 0               /* an object temperature */
#define IRTEMP_BELOW_CURVE 1            /* below the calibration curve: the value is -4001 */
#define IRTEMP_ABOVE_CURVE 2            /* above the curve: the value is 4001 */
/* On the curve, but no object temperature in -60 ... 4000 C: the value is
   the curve's temperature. */
#define IRTEMP_NO_OBJECT_TEMPERATURE 3

/* The name of a status ("damaged", "parameter refused" ...): static text,
   "unknown status" for a value that is none. */
IRTEMP_C_API const char* IRTEMP_C_CALL irtemp_status_text(irtemp_status status);

/* The full message of the calling thread's last failed call (one line,
   UTF-8), "" when none has failed yet. Valid until the thread's next failed
   call. */
IRTEMP_C_API const char* IRTEMP_C_CALL irtemp_error_message(void);

/* The library's version, "MAJOR.MINOR.PATCH". */
IRTEMP_C_API const char* IRTEMP_C_CALL irtemp_version(void);

/* Opens the file at path (UTF-8), or a file's bytes in memory (copied: data
   may be freed at once). *out is the new file, or NULL on failure.
   IRTEMP_CANNOT_READ, IRTEMP_NOT_RADIOMETRIC, IRTEMP_DAMAGED,
   IRTEMP_INVALID_ARGUMENT (a NULL argument). */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_open(const char* path, irtemp_file** out);
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_open_memory(const void* data, size_t size, irtemp_file** out);
/* Closes a file and frees everything it handed out; NULL is allowed. */
IRTEMP_C_API void IRTEMP_C_CALL irtemp_close(irtemp_file* file);

/* The frame's size in pixels, and the frames the file holds; 0 for NULL. */
IRTEMP_C_API int IRTEMP_C_CALL irtemp_width(const irtemp_file* file);
IRTEMP_C_API int IRTEMP_C_CALL irtemp_height(const irtemp_file* file);
IRTEMP_C_API int IRTEMP_C_CALL irtemp_frame_count(const irtemp_file* file);

/* The AD values of a frame, width x height of them row by row from the top
   left, into out, which holds count values (at least width x height). */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_ad_frame(const irtemp_file* file, int frame, uint16_t* out,
                                                         size_t count);

/* The temperatures of a frame (degrees C), as irtemp_ad_frame lays them
   out: each exactly getSpotTemp's value for that pixel under the
   parameters in use. outcomes (IRTEMP_MEASURED ...) may be NULL. */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_temperatures(irtemp_file* file, int frame, float* out,
                                                             uint8_t* outcomes, size_t count);

/* count AD values converted into temperatures (outcomes may be NULL), and
   count temperatures into AD values (getAD's results: 0 outside -60 ... 4000
   C and for not-a-number, 61535 below the curve, 4001 above it), under the
   parameters in use of frame 0. */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_to_temperature(irtemp_file* file, const uint16_t* ad, float* out,
                                                               uint8_t* outcomes, size_t count);
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_to_ad(irtemp_file* file, const float* t, uint16_t* out,
                                                      size_t count);

/* The measurement parameters, in the calculator's units: emissivity and
   humidity as fractions (0.6 is 60 %), distance in metres, temperatures and
   offset in degrees C. */
typedef struct {
  /* emissivity: 0.001 ... 1.0009999; distance: 0 ... 100000 m; ambient and
     reflected: -273.15 ... 4000 C; humidity: 0 ... 1; offset: -100.001 ...
     100.001 C, added to every object temperature. */
  float emissivity, distance, ambient, humidity, reflected, offset;
} irtemp_parameters;

/* The parameters in use: those the file's frame 0 stores (the calculator's
   defaults for a stored emissivity, distance or offset outside its range),
   or those of the last irtemp_set_parameters. */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_get_parameters(const irtemp_file* file, irtemp_parameters* out);
/* Measures every frame of the file with these values from now on. Refused
   as a whole (IRTEMP_PARAMETER_REFUSED, nothing changed) when any value lies
   outside its accepted range; the message names each refused value and its
   range. */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_set_parameters(irtemp_file* file, const irtemp_parameters* p);

/* The picture in front of the measurement data (a JPEG), and the file's
   user data (*data NULL and *size 0 when it has none). The bytes belong to
   the file and stay valid until irtemp_close. */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_picture(const irtemp_file* file, const uint8_t** data,
                                                        size_t* size);
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_user_data(const irtemp_file* file, const uint8_t** data,
                                                          size_t* size);

/* What irtemp_save_as changes. keep_picture: the file's picture is kept and
   picture is ignored; otherwise picture (picture_size bytes) replaces it. The
   same for the user data (user_data_size 0 leaves an empty user-data block).
   A new picture or user data given as NULL is refused, so that a record
   filled with zeros never erases anything: start from
   IRTEMP_SAVE_OPTIONS_KEEP. write_parameters: the parameters in use are
   written into the copy, so that opening it measures with them (after
   irtemp_set_parameters, into every frame of a sequence). */
typedef struct {
  const uint8_t* picture;  /* the new picture (a JPEG), read during the call; ignored when keep_picture */
  size_t picture_size;     /* its size in bytes */
  const uint8_t* user_data;  /* the new user data, read during the call; ignored when keep_user_data */
  size_t user_data_size;     /* its size in bytes (0: an empty block) */
  int keep_picture;          /* nonzero: the file's own picture */
  int keep_user_data;        /* nonzero: the file's own user data */
  int write_parameters;      /* nonzero: the parameters in use go into the copy */
} irtemp_save_options;

/* Keeps picture and user data and writes no parameters. */
#define IRTEMP_SAVE_OPTIONS_KEEP {NULL, 0, NULL, 0, 1, 1, 0}

/* Writes a copy of the file to path (UTF-8), with the changes of options
   (NULL: none, a copy byte for byte). The copy is written beside path and
   then put in its place, so path is either replaced whole or left as it
   was; a replaced file keeps its permissions; path may name the open file
   itself. IRTEMP_NOT_STORABLE (a parameter the file cannot hold exactly, no
   slot for new user data), IRTEMP_CANNOT_WRITE, IRTEMP_INVALID_ARGUMENT. */
IRTEMP_C_API irtemp_status IRTEMP_C_CALL irtemp_save_as(irtemp_file* file, const char* path,
                                                        const irtemp_save_options* options);

#ifdef __cplusplus
}
#endif

#endif /* IRTEMP_C_H */
