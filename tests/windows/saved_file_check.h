/*
 * Reads a file written by saveas byte by byte and checks it against the
 * layout the host expects: the picture, the old header, the directory, the
 * blocks appended in slot order behind it, the trailer.
 */
#ifndef IRTEMP_WINDOWS_SAVED_FILE_CHECK_H
#define IRTEMP_WINDOWS_SAVED_FILE_CHECK_H

#include <stdint.h>

typedef struct SavedFileExpectation {
  const char* oldFile; /* the open file that was saved */
  const uint8_t* jpeg;
  int32_t jpegLength;
  const uint8_t* user;
  int32_t userLength;
  /* Per slot of the new directory: 0 empty, 16 + k the block of the old
     file's slot k (1 ... 16), -1 the new user data. */
  int source[16];
} SavedFileExpectation;

void checkSavedFile(const char* name, const SavedFileExpectation* expected);

/* checkSavedFile for a save of a file that holds its radiometric block in
   slot 1 and nothing else that is copied: the block stays in slot 1, the new
   user data take slot 2. */
void checkStandardSave(const char* name, const char* oldFile, const uint8_t* jpeg, int32_t jpegLength,
                       const uint8_t* user, int32_t userLength);

#endif
