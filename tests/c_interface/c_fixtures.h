/*
 * The files that the fixture writer makes for the C interface's tests, by
 * name (relative: the tests run in the directory that holds them), and what
 * the tests check them against. Shared by the writer (C++) and the tests
 * (C), so both sides agree on every byte.
 */
#ifndef IRTEMP_C_FIXTURES_H
#define IRTEMP_C_FIXTURES_H

#include <stddef.h>
#include <stdint.h>

/* A sound file: a picture of PICTURE_LENGTH pattern bytes, one frame (the
   sound block: AD values through the curve and beyond both ends) and user
   data of USER_DATA_LENGTH pattern bytes in slot 2. */
#define FIXTURE_SOUND "sound.irt"
#define PICTURE_LENGTH 1000
#define USER_DATA_LENGTH 64

/* The sound file without user data. */
#define FIXTURE_NO_USER_DATA "no_user_data.irt"

/* The sound file cut in the middle of its AD frame. */
#define FIXTURE_CUT "cut.irt"

/* A readable file without measurement data: a JPEG alone. */
#define FIXTURE_PLAIN_JPEG "plain.jpg"

/* A sequence of SEQUENCE_FRAMES frames behind the pattern picture, each of
   its own parameters and AD values; FIXTURE_SEQUENCE_FRAME_FILES[i] is a
   file of frame i alone (the same parameter block and AD values), which the
   shipped exports measure as the sequence's frame i must be measured. */
#define FIXTURE_SEQUENCE "sequence.irt"
#define SEQUENCE_FRAMES 3
static const char* const FIXTURE_SEQUENCE_FRAME_FILES[SEQUENCE_FRAMES] = {"sequence_0.irt", "sequence_1.irt",
                                                                          "sequence_2.irt"};

/* The bytes of the picture and of the user data. */
static inline uint8_t picturePatternByte(size_t i) { return (uint8_t)(i == 0 ? 0xFF : i == 1 ? 0xD8 : (i * 7 + 3)); }
static inline uint8_t userDataPatternByte(size_t i) { return (uint8_t)(i * 13 + 1); }

#endif
