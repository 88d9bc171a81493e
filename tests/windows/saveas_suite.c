#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "fixture_catalog.h"
#include "host_support.h"
#include "saved_file_check.h"
#include "stdout_capture.h"
#include "suites.h"

/* A picture with the bytes that a text-mode stream would change. */
static const uint8_t JPEG[] = {0xFF, 0xD8, 0x0D, 0x0A, 0x1A, 0x0A, 0x0D, 0x00, 0xFF, 0xD9};
static const uint8_t USER[] = {'u', 's', 'e', 'r', 0x0A, 0x1A, 0x0D};

static int32_t saveQuietly(const IrtempLibrary* lib, FileHandle* handle, const char* name, const uint8_t* jpeg,
                           int32_t jpegLength, const uint8_t* user, int32_t userLength) {
  int32_t result;
  captureStart();
  result = lib->saveas(handle, name, jpeg, jpegLength, user, userLength);
  free(captureStop());
  return result;
}

/* The blocks keep their slots, the user data take the first empty one, old
   user data are left out, and every block is appended in slot order. */
static void layoutOfTheNewFile(const IrtempLibrary* lib) {
  const struct {
    const char* fixture;
    const char* target;
    int32_t jpegLength;
    int32_t userLength;
    /* slot -> where its block comes from: 0 nothing, 16 + k: old slot k, -1:
       the new user data */
    int source[16];
  } cases[] = {
      {FIXTURE_STANDARD,
       "saved_standard.irt",
       (int32_t)sizeof JPEG,
       (int32_t)sizeof USER,
       {17, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      /* Old user data in slot 2, an extra block in slot 4. */
      {FIXTURE_USER_DATA,
       "saved_user_data.irt",
       (int32_t)sizeof JPEG,
       (int32_t)sizeof USER,
       {17, 0, -1, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      /* No user data: an entry of type 6 and length 0. */
      {FIXTURE_STANDARD,
       "saved_no_user_data.irt",
       (int32_t)sizeof JPEG,
       0,
       {17, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      /* No picture: the file starts with the header. */
      {FIXTURE_STANDARD,
       "saved_no_jpeg.irt",
       0,
       (int32_t)sizeof USER,
       {17, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    FileHandle* handle = openQuietly(lib, cases[i].fixture);
    SavedFileExpectation expectation;
    int slot;
    CHECK(handle != NULL);
    remove(cases[i].target);
    CHECK_INT_EQ(saveQuietly(lib, handle, cases[i].target, JPEG, cases[i].jpegLength, USER, cases[i].userLength), 0);
    memset(&expectation, 0, sizeof expectation);
    expectation.oldFile = cases[i].fixture;
    expectation.jpeg = JPEG;
    expectation.jpegLength = cases[i].jpegLength;
    expectation.user = USER;
    expectation.userLength = cases[i].userLength;
    for (slot = 0; slot < 16; ++slot) expectation.source[slot] = cases[i].source[slot];
    checkSavedFile(cases[i].target, &expectation);
    closeQuietly(lib, handle);
    remove(cases[i].target);
  }
}

/* A longer file of the same name is replaced whole: nothing of it stays
   behind the new content. */
static void anExistingLongerFileIsReplaced(const IrtempLibrary* lib) {
  static const char target[] = "saved_over_longer.irt";
  uint8_t* filler = (uint8_t*)malloc(100000);
  FileHandle* handle = openQuietly(lib, FIXTURE_STANDARD);
  CHECK(handle != NULL && filler != NULL);
  if (filler == NULL) return;
  memset(filler, 0xEE, 100000);
  CHECK(writeFileBytes(target, filler, 100000));
  free(filler);
  CHECK_INT_EQ(saveQuietly(lib, handle, target, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER), 0);
  checkStandardSave(target, FIXTURE_STANDARD, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER);
  closeQuietly(lib, handle);
  remove(target);
}

/* Bad arguments and unknown handles are refused before anything is
   written. */
static void refusalsWriteNothing(const IrtempLibrary* lib) {
  static const char target[] = "saved_refused.irt";
  FileHandle* handle = openQuietly(lib, FIXTURE_STANDARD);
  FileHandle* closed = openQuietly(lib, FIXTURE_FIELD_VALUES);
  char* trace;
  int32_t result;
  CHECK(handle != NULL && closed != NULL);
  closeQuietly(lib, closed);
  remove(target);

  CHECK_INT_EQ(saveQuietly(lib, handle, target, JPEG, (int32_t)sizeof JPEG, NULL, 0), -1);
  CHECK_INT_EQ(saveQuietly(lib, handle, target, NULL, 0, USER, (int32_t)sizeof USER), -1);
  CHECK_INT_EQ(saveQuietly(lib, handle, target, JPEG, -1, USER, (int32_t)sizeof USER), -1);
  CHECK_INT_EQ(saveQuietly(lib, handle, target, JPEG, (int32_t)sizeof JPEG, USER, -1), -1);
  CHECK_INT_EQ(saveQuietly(lib, handle, NULL, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER), -1);
  CHECK_INT_EQ(saveQuietly(lib, NULL, target, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER), -1);
  CHECK(!fileExists(target));

  captureStart();
  result = lib->saveas(closed, target, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER);
  trace = captureStop();
  CHECK_INT_EQ(result, -1);
  CHECK(trace != NULL && strlen(trace) > 24 && strcmp(trace + strlen(trace) - 24, "donot found file handle\n") == 0);
  free(trace);
  CHECK(!fileExists(target));
  closeQuietly(lib, handle);
}

/* The new file opens like the old one: same parameters, same results. */
static void theSavedFileReadsLikeTheOld(const IrtempLibrary* lib) {
  static const char target[] = "saved_reopened.irt";
  FileHandle* old = openQuietly(lib, FIXTURE_FIELD_VALUES);
  FileHandle* saved;
  IRParaSetup a, b;
  unsigned ad;
  CHECK(old != NULL);
  CHECK_INT_EQ(saveQuietly(lib, old, target, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER), 0);
  saved = openQuietly(lib, target);
  CHECK(saved != NULL);
  a = lib->getIRParaSetup(old);
  b = lib->getIRParaSetup(saved);
  CHECK(memcmp(&a, &b, sizeof a) == 0);
  for (ad = 0; ad < 65536; ad += 4099) {
    CHECK_FLOAT_BITS_EQ(lib->getSpotTemp(saved, (uint16_t)ad), lib->getSpotTemp(old, (uint16_t)ad));
  }
  closeQuietly(lib, old);
  closeQuietly(lib, saved);
  remove(target);
}

/* Saving over the handle's own file, as a host's plain Save does: the new
   file is renamed over the open one (on Windows the handle's file is open
   with delete sharing, so the rename may replace it), the save returns 0 and
   prints its whole trace, and the handle goes on reading the file it
   opened: it measures as before and saves the old content again. */
static void savingOverTheOpenFile(const IrtempLibrary* lib) {
  static const char target[] = "saved_over_itself.irt";
  static const char again[] = "saved_again.irt";
  static const char finalLine[] = "final file size:0x";
  size_t size = 0;
  uint8_t* original = readFileBytes(FIXTURE_STANDARD, &size);
  FileHandle* handle;
  FileHandle* reopened;
  int32_t result;
  char* trace;
  const char* last;
  float before;
  CHECK(original != NULL && writeFileBytes(target, original, size));
  handle = openQuietly(lib, target);
  CHECK(handle != NULL);
  before = lib->getSpotTemp(handle, 9999 + 13768);
  captureStart();
  result = lib->saveas(handle, target, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER);
  trace = captureStop();
  CHECK_INT_EQ(result, 0);
  last = trace != NULL ? strrchr(trace, '\n') : NULL;
  CHECK(last != NULL && strncmp(last + 1, finalLine, sizeof finalLine - 1) == 0);
  free(trace);
  checkStandardSave(target, FIXTURE_STANDARD, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER);

  /* The handle still holds the old file: the same results, and a copy laid
     out from the old file, the new user data in its empty slot 2 (a copy of
     the file just saved would leave the slot of its user data empty and put
     the new ones in slot 3). */
  CHECK_FLOAT_BITS_EQ(lib->getSpotTemp(handle, 9999 + 13768), before);
  remove(again);
  CHECK_INT_EQ(saveQuietly(lib, handle, again, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER), 0);
  checkStandardSave(again, FIXTURE_STANDARD, JPEG, (int32_t)sizeof JPEG, USER, (int32_t)sizeof USER);
  closeQuietly(lib, handle);
  /* Once the handle is closed no file of the saves is left beside. */
  CHECK_INT_EQ(filesNamedLike(".irtemp-"), 0);

  /* The new file opens and measures as the old one did. */
  reopened = openQuietly(lib, target);
  CHECK(reopened != NULL);
  if (reopened != NULL) {
    CHECK_FLOAT_BITS_EQ(lib->getSpotTemp(reopened, 9999 + 13768), before);
    closeQuietly(lib, reopened);
  }
  free(original);
  remove(target);
  remove(again);
}

void runSaveasSuite(const IrtempLibrary* lib) {
  layoutOfTheNewFile(lib);
  anExistingLongerFileIsReplaced(lib);
  refusalsWriteNothing(lib);
  theSavedFileReadsLikeTheOld(lib);
  savingOverTheOpenFile(lib);
}
