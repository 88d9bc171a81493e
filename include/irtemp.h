/*
 * irtemp: radiometric image files of an infrared camera.
 *
 * A host opens a radiometric image file (a JPEG followed by the camera's
 * measurement data) with FPGA_open, converts AD values (raw 16-bit detector
 * readings) to object temperatures in degrees Celsius and back, reads and
 * replaces the measurement parameters, and writes a copy of the file with a
 * new picture and new user data. Every call prints trace lines to standard
 * output.
 *
 * Threads: the exports may be called from several threads at once. Handles
 * are opened, looked up and closed under one lock; an FPGA_close waits for
 * calls that other threads are making with the same handle; each trace line
 * is printed whole (lines of different threads do not mix, though they may
 * follow each other in any order). A handle's parameters are its own:
 * setIRParaSetup on a handle while another thread measures with that same
 * handle is not supported; give each thread its own handle (open the file
 * under its own name) or change parameters only while no thread measures.
 *
 * Descriptors: every file the library opens, for reading or writing, is
 * closed on exec and never takes descriptor 0, 1 or 2, also in a host that
 * has closed its standard streams.
 */
#ifndef IRTEMP_H
#define IRTEMP_H

#include <stdint.h>

#include "irtemp_version.h"

#if defined(_WIN32)
#define IRTEMP_CALL __cdecl
#else
#define IRTEMP_CALL
#endif

#if defined(IRTEMP_STATIC)
#define IRTEMP_API
#elif defined(_WIN32)
#if defined(IRTEMP_BUILDING_DLL)
#define IRTEMP_API __declspec(dllexport)
#else
#define IRTEMP_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define IRTEMP_API __attribute__((visibility("default")))
#else
#define IRTEMP_API
#endif

/*
 * The special results of the exports. Each can also be an ordinary result
 * (-1.0 C is a temperature, 65535 an AD value): the trace lines tell which.
 */
#define IRTEMP_CLOSE_NOT_OPEN (-1)           /* FPGA_close: the handle is not open */
#define IRTEMP_TEMP_NO_HANDLE (-1.0f)        /* getSpotTemp: NULL or unknown handle */
#define IRTEMP_TEMP_BELOW_CURVE (-4001.0f)   /* getSpotTemp: AD value below the curve */
#define IRTEMP_TEMP_ABOVE_CURVE (4001.0f)    /* getSpotTemp: AD value above the curve */
#define IRTEMP_AD_NO_HANDLE 65535u           /* getAD: NULL or unknown handle */
#define IRTEMP_AD_OUT_OF_RANGE 0u            /* getAD: below -60 C, above 4000 C, not a number */
#define IRTEMP_AD_BELOW_CURVE 61535u         /* getAD: below the curve (-4001 in 16 bits) */
#define IRTEMP_AD_ABOVE_CURVE 4001u          /* getAD: above the curve */
#define IRTEMP_SAVE_DONE 0                   /* saveas: the file was written */
#define IRTEMP_SAVE_FAILED (-1)              /* saveas: refused or failed; nothing written */
#define IRTEMP_SAVE_OUT_OF_MEMORY 3          /* saveas: no memory for copying a block */

#ifdef __cplusplus
extern "C" {
#endif

/* An open radiometric file. Opaque: only pointers to it are handed out. */
typedef struct FileHandle FileHandle;

/* The measurement parameters, exchanged by value (eight floats, 32 bytes). */
typedef struct IRParaSetup {
  float emissivity;  /* fraction, 0.001 ... 1.001 */
  float envTemp;     /* ambient temperature, degrees C */
  float humidity;    /* relative humidity, fraction (0.6 is 60 %) */
  float reflectTemp; /* reflected apparent temperature, degrees C */
  float distance;    /* metres, 0 ... 100000 */
  float tempOffset;  /* degrees C added to every object temperature, -100.001 ... 100.001 */
  float reserved1;   /* stored and reported only */
  float reserved2;   /* stored and reported only */
} IRParaSetup;

/*
 * Opens a radiometric image file and loads its calibration curve and
 * measurement parameters. Opening a name that is already open returns the
 * same handle (one handle per name; the first FPGA_close ends it for all).
 * Returns NULL when the file cannot be opened, name is NULL, memory runs
 * out, or the file has no sound radiometric frame: its directory holds no
 * radiometric block (type 0, length not 0), or the 40192 bytes read from the
 * last such block's pointer (parameter block and AD frame) do not lie wholly
 * between the end of the block directory and the trailer:
 * N + 416 <= pointer and pointer + 40192 <= file size - 4, with N the
 * trailer (at least 0), whatever the block's length says. A file cut short
 * is thus refused, never measured with bytes of its picture. A file that
 * holds a sequence of frames (see irtemp/radiometric_file.hpp) is measured
 * from its first frame, the one its radiometric block starts with.
 * Prints the open, directory and loading trace lines; a NULL name prints
 * "fpga_open:(null) " and nothing else.
 */
IRTEMP_API FileHandle* IRTEMP_CALL FPGA_open(const char* name);

/*
 * Closes a handle. Returns 0, or IRTEMP_CLOSE_NOT_OPEN (and a trace line).
 * A handle that was closed is not open: every export given it afterwards
 * returns its "not open" result. Its address is kept out of reuse until 256
 * more handles have been closed, so that a new handle cannot take it
 * meanwhile; after that a stale pointer may equal a new handle and would be
 * taken for it. Do not use a handle after closing it.
 */
IRTEMP_API int32_t IRTEMP_CALL FPGA_close(FileHandle* handle);

/*
 * Object temperature in degrees C for an AD value. Returns
 * IRTEMP_TEMP_NO_HANDLE (-1.0) for a NULL or unknown handle;
 * IRTEMP_TEMP_BELOW_CURVE / IRTEMP_TEMP_ABOVE_CURVE (-4001 / 4001) for an AD
 * value below / above the curve;
 * the curve temperature when no object temperature can be computed (the
 * radiation balance is negative, or the result lies outside -60 ... 4000 C,
 * which also prints a trace line).
 */
IRTEMP_API float IRTEMP_CALL getSpotTemp(FileHandle* handle, uint16_t ad);

/*
 * AD value for an object temperature in degrees C. Returns
 * IRTEMP_AD_NO_HANDLE (65535) for a NULL or unknown handle;
 * IRTEMP_AD_OUT_OF_RANGE (0) below -60 C, above 4000 C or for not-a-number;
 * IRTEMP_AD_BELOW_CURVE / IRTEMP_AD_ABOVE_CURVE (61535 / 4001) when the
 * temperature lies below / above the curve.
 */
IRTEMP_API uint16_t IRTEMP_CALL getAD(FileHandle* handle, float temp);

/*
 * The measurement parameters as last loaded from the file or given to
 * setIRParaSetup. For a NULL or unknown handle: a record of zeros (the
 * emissivity 0 marks the failure) and a trace line.
 */
IRTEMP_API IRParaSetup IRTEMP_CALL getIRParaSetup(FileHandle* handle);

/*
 * Replaces the measurement parameters in memory (the file is not changed).
 * All eight fields are stored and reported back by getIRParaSetup; the
 * emissivity, distance and offset take effect only together and only when
 * all three lie in their ranges; ambient, reflected temperature and humidity
 * always take effect. A NULL or unknown handle prints a trace line and
 * changes nothing.
 */
IRTEMP_API void IRTEMP_CALL setIRParaSetup(FileHandle* handle, IRParaSetup para);

/*
 * Writes fileName: jpegData as the new picture, the measurement data of the
 * open file, and userData as its user data block. The user data take the
 * first empty slot of the directory, or else the slot of the old user data
 * (old user data are never copied, so their entry may be damaged). Every
 * other block is copied as its entry says; the radiometric block that the
 * handle was loaded from is copied at least as far as a whole radiometric
 * frame (40192 bytes) even when its length says less, so the copy measures
 * as the open file does. The blocks follow the directory in slot order. A sequence of frames stays
 * a sequence when nothing lands in front of its radiometric block: when that
 * block holds slot 1 (as files written by the C++ API have it), or every
 * slot before it holds old user data or is empty and not given the new user
 * data (or the new user data are empty). Otherwise the copy's frames no
 * longer start right behind the directory, and the copy holds one frame, the
 * first (RadiometricFile::saveAs of the C++ API puts a sequence's block first
 * and keeps every sequence).
 *
 * What is promised:
 * - All or nothing: the new file is written under a temporary name in
 *   fileName's directory and renamed over fileName only when the whole file
 *   was written and forced to the disk, so fileName is either replaced whole
 *   or left as it was, and no temporary file stays behind. fileName may be
 *   the open file itself, also on Windows: the handle goes on working with
 *   the file it opened. (On Windows systems that cannot rename over an open
 *   file, before Windows 10 1709 and under wine, the open file is renamed
 *   aside first, to ".irtemp-old-*" in its directory, deleted once the
 *   handle closes, and put back when the copy cannot take its name; only a
 *   crash between those two renames could leave it under that name.)
 * - The one exception: a fileName that exists and may be written but cannot
 *   be replaced, because its directory does not let the caller create a
 *   file, or because the caller may not give a new file the old one's owner
 *   and group (an unprivileged caller writing another user's file), is
 *   rewritten in place: the whole new content is built in memory first,
 *   then written from the start, the file cut to its length and forced to
 *   the disk. This case is NOT all-or-nothing: a write that fails part-way
 *   (a full disk) leaves the file partly rewritten, and returns -1.
 * - Permissions: a fileName that exists must be one the caller may write
 *   (as an open for writing would find), or it is refused with -1 and left
 *   as it is; a replaced file keeps its owner, group and permission bits; a
 *   new one gets 0666 less the umask (the umask is never changed). A
 *   fileName that is a symbolic link stays one: the file it points to is
 *   replaced, or created when it does not exist. A fileName that exists but
 *   is no ordinary file (a directory, a device such as /dev/null, a pipe) is
 *   refused with -1 and left as it is.
 * - The open file must still hold the radiometric frame that the handle
 *   loaded (parameter block and AD values, at its last radiometric entry):
 *   a file changed on disk since FPGA_open so that it no longer does (the
 *   entry of another type, other bytes there) is refused with -1 before
 *   anything is written. Other changes are saved as the file now stands.
 *
 * Returns IRTEMP_SAVE_DONE (0) when the file was written as planned, to the
 * byte; IRTEMP_SAVE_FAILED (-1) for a NULL pointer, a negative length, an
 * unknown handle, a target that cannot or may not be written (nothing is
 * written then), a damaged open file (a block to be copied outside the
 * file), a changed open file, or a directory without room for the user data
 * (all found before anything is written), a new file beyond 2 GB, or a
 * write that fails (a full disk); IRTEMP_SAVE_OUT_OF_MEMORY (3) when memory
 * for copying a block (or, in place, for the new content) cannot be had.
 *
 * Trace: a save that succeeds prints its lines down to "final file size",
 * which has no line end. A refusal ends with its reason ("data pointer or
 * length error!", "donot found file handle"); a damaged or changed open file,
 * or one without room for the user data, ends after "new jpeg size"; a save
 * that fails once its target was opened (or could not be: "new fd:-1") ends
 * after "old fd", followed by "not malloc memory:0" for
 * IRTEMP_SAVE_OUT_OF_MEMORY. The lines of the copy are printed only for a
 * file that was put in place.
 */
IRTEMP_API int32_t IRTEMP_CALL saveas(FileHandle* fileHandle, const char* fileName,
                                      const void* jpegData, int32_t jpegLength,
                                      const void* userData, int32_t userLength);

#ifdef __cplusplus
}
#endif

#endif /* IRTEMP_H */
