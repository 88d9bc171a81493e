/*
 * Compares a file on disk with the layout that an expectation and the old file together imply, and
 * reports deviations through the check helpers. Both files are read whole, and the expected size
 * is worked out before anything else. After that a running offset moves through the appended
 * blocks in slot order, so that each directory entry is held against the place where its block has
 * to begin.
 */
#include "saved_file_check.h"

#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "host_support.h"

enum { HEADER_SIZE = 160, ENTRY_SIZE = 16, DIRECTORY_SIZE = 256, USER_DATA_TYPE = 6 };

/* Slots count from 1. With a picture of 4 bytes slot 1 lies at 4 + 160 = 164 and slot 2 at 180. */
static size_t entryOffset(uint32_t jpegLength, int slot) {
  return (size_t)jpegLength + HEADER_SIZE + (size_t)(slot - 1) * ENTRY_SIZE;
}

void checkSavedFile(const char* name, const SavedFileExpectation* expected) {
  size_t oldSize = 0, newSize = 0;
  uint8_t* old = readFileBytes(expected->oldFile, &oldSize);
  uint8_t* saved = readFileBytes(name, &newSize);
  uint32_t oldJpegLength;
  size_t end;
  size_t expectedSize;
  int slot;
  CHECK(old != NULL && oldSize >= 4);
  CHECK(saved != NULL);
  if (old == NULL || saved == NULL || oldSize < 4) {
    free(old);
    free(saved);
    return;
  }
  /* The last four bytes hold the length of the picture, which is also the offset of the old
     header. */
  oldJpegLength = readLE32At(old, oldSize - 4);

  /* The size first: every offset below depends on it. */
  expectedSize = (size_t)expected->jpegLength + HEADER_SIZE + DIRECTORY_SIZE + 4;
  for (slot = 1; slot <= 16; ++slot) {
    int source = expected->source[slot - 1];
    if (source == -1) expectedSize += (size_t)expected->userLength;
    /* Source 17 is slot 1 of the old file; the word at offset 8 of an entry is the block's length. */
    if (source > 16) expectedSize += readLE32At(old, entryOffset(oldJpegLength, source - 16) + 8);
  }
  CHECK_INT_EQ(newSize, expectedSize);
  /* In a shorter file the comparisons below would read past the end of the buffer. */
  if (newSize != expectedSize) {
    free(old);
    free(saved);
    return;
  }

  CHECK(memcmp(saved, expected->jpeg, (size_t)expected->jpegLength) == 0);
  CHECK(memcmp(saved + expected->jpegLength, old + oldJpegLength, HEADER_SIZE) == 0);
  /* 420 for a picture of 4 bytes. It grows by the length of each block, since the blocks follow
     one another without gaps. */
  end = (size_t)expected->jpegLength + HEADER_SIZE + DIRECTORY_SIZE;
  for (slot = 1; slot <= 16; ++slot) {
    const uint8_t* entry = saved + entryOffset((uint32_t)expected->jpegLength, slot);
    int source = expected->source[slot - 1];
    if (source == 0) {
      static const uint8_t empty[ENTRY_SIZE] = {0};
      checkRecord(memcmp(entry, empty, ENTRY_SIZE) == 0, __FILE__, __LINE__, "slot %d of %s is not empty", slot, name);
    } else if (source == -1) {
      CHECK_INT_EQ(readLE32At(entry, 0), USER_DATA_TYPE);
      CHECK_INT_EQ(readLE32At(entry, 4), end);
      CHECK_INT_EQ(readLE32At(entry, 8), expected->userLength);
      CHECK_INT_EQ(readLE32At(entry, 12), 0);
      CHECK(memcmp(saved + end, expected->user, (size_t)expected->userLength) == 0);
      end += (size_t)expected->userLength;
    } else {
      const uint8_t* oldEntry = old + entryOffset(oldJpegLength, source - 16);
      uint32_t length = readLE32At(oldEntry, 8);
      /* Type, length and the reserved word as in the old entry; the
         pointer where the block now lies. */
      CHECK_INT_EQ(readLE32At(entry, 0), readLE32At(oldEntry, 0));
      CHECK_INT_EQ(readLE32At(entry, 4), end);
      CHECK_INT_EQ(readLE32At(entry, 8), length);
      CHECK_INT_EQ(readLE32At(entry, 12), readLE32At(oldEntry, 12));
      checkRecord(memcmp(saved + end, old + readLE32At(oldEntry, 4), length) == 0, __FILE__, __LINE__,
                  "the block of slot %d of %s differs from the old one", slot, name);
      end += length;
    }
  }
  CHECK_INT_EQ(readLE32At(saved, end), (uint32_t)expected->jpegLength);
  free(old);
  free(saved);
}

void checkStandardSave(const char* name, const char* oldFile, const uint8_t* jpeg, int32_t jpegLength,
                       const uint8_t* user, int32_t userLength) {
  SavedFileExpectation expectation;
  /* Zero stands for an empty slot, so slots 3 to 16 are expected to be empty. */
  memset(&expectation, 0, sizeof expectation);
  expectation.oldFile = oldFile;
  expectation.jpeg = jpeg;
  expectation.jpegLength = jpegLength;
  expectation.user = user;
  expectation.userLength = userLength;
  expectation.source[0] = 17;
  expectation.source[1] = -1;
  checkSavedFile(name, &expectation);
}
