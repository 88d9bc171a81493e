/*
 * The C interface (irtemp_c.h) from a host in C99, run as
 *   c_interface_test SUITE [DIRECTORY]
 * in the directory of the fixture files (c_fixtures.h), the current one
 * unless named. The shipped exports
 * (irtemp.h) are the oracle: every temperature and AD value must equal
 * theirs bit for bit, for a sequence's frame i those of the file of frame i
 * alone. Exits with the number of failed checks.
 */
#include <irtemp.h>
#include <irtemp_c.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "c_fixtures.h"
#include "c_interface_host.h"
#include "check.h"
#include "stdout_capture.h"

/* Runs one suite, picked by name in main, against the fixture files in the current directory, and
   turns the count of failed checks into the exit status. A suite opens its files through openOk,
   drives the interface, and compares what comes back with the shipped exports, with the byte
   patterns of the fixtures, or with another file. A failed check is counted and the suite goes on,
   so a handle is tested for NULL before it is used further. checkFrameMatches carries the
   comparison with the exports for both the frames and the parameters suite. The save, paths and
   quiet suites also write files into the directory and read some of them back. */
#define PIXELS (160 * 120)

/* ---- helpers ---- */

static irtemp_file* openOk(const char* name) {
  irtemp_file* f = NULL;
  irtemp_status s = irtemp_open(name, &f);
  checkRecord(s == IRTEMP_OK && f != NULL, __FILE__, __LINE__, "irtemp_open(%s) is %d: %s", name, s,
              irtemp_error_message());
  return f;
}

/* A NULL text counts as lacking the part, since strstr must not be given NULL. */
static int contains(const char* text, const char* part) { return text != NULL && strstr(text, part) != NULL; }

/* A macro rather than a function, so that __LINE__ is the line of the check that failed. It reads
   the message at that moment and so belongs right after the call it judges, before another call
   can fail. */
#define CHECK_MESSAGE_HAS(part)                                                                                 \
  checkRecord(contains(irtemp_error_message(), (part)), __FILE__, __LINE__, "message \"%s\" lacks \"%s\"", \
              irtemp_error_message(), (part))

/* The shipped exports' handle of an oracle file, with the given record
   applied when para is not NULL. Its open trace goes to standard output. */
static FileHandle* oracleOf(const char* name, const IRParaSetup* para) {
  /* The caller closes the handle with FPGA_close. With para NULL the parameters stored in the file
     stay in force. */
  FileHandle* h = FPGA_open(name);
  checkRecord(h != NULL, __FILE__, __LINE__, "FPGA_open(%s) failed", name);
  if (h != NULL && para != NULL) setIRParaSetup(h, *para);
  return h;
}

/* Copies field by field because the two records differ in names: ambient becomes envTemp,
   reflected becomes reflectTemp, offset becomes tempOffset. */
static IRParaSetup recordOf(const irtemp_parameters* p) {
  IRParaSetup r;
  /* Whatever the record holds beyond the six fields set below is zero, not stack garbage. */
  memset(&r, 0, sizeof r);
  r.emissivity = p->emissivity;
  r.envTemp = p->ambient;
  r.humidity = p->humidity;
  r.reflectTemp = p->reflected;
  r.distance = p->distance;
  r.tempOffset = p->offset;
  return r;
}

/* Frame `frame` of f measures as the oracle file does, pixel by pixel, and
   its outcomes agree with the values. Returns the failures counted here. */
static int checkFrameMatches(irtemp_file* f, int frame, const char* oracleName, const IRParaSetup* para) {
  /* Static, so the frame buffers stay off the stack. The function therefore must not run on two
     threads at once. */
  static uint16_t ad[PIXELS];
  static float temps[PIXELS], again[PIXELS];
  static uint8_t outcomes[PIXELS];
  int wrong = 0;
  size_t i;
  FileHandle* h = oracleOf(oracleName, para);
  CHECK_INT_EQ(irtemp_ad_frame(f, frame, ad, PIXELS), IRTEMP_OK);
  CHECK_INT_EQ(irtemp_temperatures(f, frame, temps, outcomes, PIXELS), IRTEMP_OK);
  /* The outcomes are optional: leaving them out must not change a single temperature, which the
     loop checks through again. */
  CHECK_INT_EQ(irtemp_temperatures(f, frame, again, NULL, PIXELS), IRTEMP_OK);
  /* oracleOf has already recorded the failed open; without the exports' handle there is nothing to
     compare. */
  if (h == NULL) return 1;
  /* Stops after five wrong pixels, so a frame that is wrong throughout gives five reports and not
     19200. */
  for (i = 0; i < PIXELS && wrong < 5; ++i) {
    /* The exports convert the AD value that the interface itself returned. This compares
       conversions only; framesSuite checks the AD values against the written pattern. */
    const float expected = getSpotTemp(h, ad[i]);
    /* A pixel below the curve must read -4001 and one above it 4001. For other outcomes only the
       range of the code is checked here, as the value itself is compared with the exports' below. */
    const int outcomeOk = outcomes[i] == IRTEMP_BELOW_CURVE   ? temps[i] == -4001.0f
                          : outcomes[i] == IRTEMP_ABOVE_CURVE ? temps[i] == 4001.0f
                                                              : outcomes[i] <= IRTEMP_NO_OBJECT_TEMPERATURE;
    /* Compares bits and not floats: == would take 0.0 and -0.0 for equal, and would report a NaN
       as different from the very same NaN. */
    if (floatBits(temps[i]) != floatBits(expected) || floatBits(again[i]) != floatBits(expected) || !outcomeOk) {
      checkRecord(0, __FILE__, __LINE__, "%s frame %d pixel %u: AD %u gives %.9g (outcome %u), getSpotTemp %.9g",
                  oracleName, frame, (unsigned)i, ad[i], (double)temps[i], outcomes[i], (double)expected);
      ++wrong;
    }
  }
  FPGA_close(h);
  return wrong;
}

static uint8_t* readWhole(const char* name, size_t* size) { return hostReadFile(name, size); }

/* ---- files: what opens, and how each failure is named ---- */

typedef struct {
  const char* name;
  irtemp_status status;
  /* Compared only when the file is expected to open; the failing rows carry 0. */
  int frames;
  const char* messagePart; /* in the message of a failure */
} FileCase;

/* The message parts must hold for opening by name and from memory alike. The row of the missing
   file may name the file in its part because it has no bytes to open from memory. */
static const FileCase FILE_CASES[] = {
    {FIXTURE_SOUND, IRTEMP_OK, 1, NULL},
    {FIXTURE_NO_USER_DATA, IRTEMP_OK, 1, NULL},
    {FIXTURE_SEQUENCE, IRTEMP_OK, SEQUENCE_FRAMES, NULL},
    {FIXTURE_CUT, IRTEMP_DAMAGED, 0, "damaged"},
    {FIXTURE_PLAIN_JPEG, IRTEMP_NOT_RADIOMETRIC, 0, "without measurement data"},
    {"missing.irt", IRTEMP_CANNOT_READ, 0, "cannot read missing.irt"},
};

static void filesSuite(void) {
  size_t k;
  irtemp_file* f;
  for (k = 0; k < sizeof FILE_CASES / sizeof FILE_CASES[0]; ++k) {
    const FileCase* c = &FILE_CASES[k];
    size_t size = 0;
    /* NULL for the missing file, which is how the loop later knows to skip the second half. */
    uint8_t* bytes = readWhole(c->name, &size);
    irtemp_status s;
    f = (irtemp_file*)&size; /* a failure must reset it */
    s = irtemp_open(c->name, &f);
    checkRecord(s == c->status, __FILE__, __LINE__, "%s: status %s, expected %s (%s)", c->name,
                irtemp_status_text(s), irtemp_status_text(c->status), irtemp_error_message());
    if (c->status == IRTEMP_OK) {
      CHECK_INT_EQ(irtemp_width(f), 160);
      CHECK_INT_EQ(irtemp_height(f), 120);
      CHECK_INT_EQ(irtemp_frame_count(f), c->frames);
    } else {
      /* f held a non-NULL address before the call, so this passes only if irtemp_open itself wrote
         NULL. */
      CHECK(f == NULL);
      CHECK_MESSAGE_HAS(c->messagePart);
      CHECK_MESSAGE_HAS(c->name);
    }
    irtemp_close(f);
    if (bytes == NULL) continue; /* the missing file */
    /* The same bytes from memory: the same status, the message without a name. */
    CHECK_INT_EQ(irtemp_open_memory(bytes, size, &f), c->status);
    if (c->status == IRTEMP_OK) CHECK_INT_EQ(irtemp_frame_count(f), c->frames);
    if (c->status != IRTEMP_OK) CHECK_MESSAGE_HAS(c->messagePart);
    irtemp_close(f);
    /* Freed only after the handle is closed, so the test does not depend on whether
       irtemp_open_memory copies the bytes. */
    free(bytes);
  }
  /* An empty buffer is a valid argument that holds no measurement data. A NULL buffer with a
     length is an invalid argument instead, as argumentsSuite checks. */
  CHECK_INT_EQ(irtemp_open_memory("", 0, &f), IRTEMP_NOT_RADIOMETRIC);
  CHECK(f == NULL);
}

/* Every status has its own name; NULL arguments are refused, not crashed on. */
static void argumentsSuite(void) {
  static const irtemp_status all[] = {IRTEMP_OK,           IRTEMP_CANNOT_READ,         IRTEMP_NOT_RADIOMETRIC,
                                      IRTEMP_DAMAGED,      IRTEMP_INVALID_ARGUMENT,    IRTEMP_PARAMETER_REFUSED,
                                      IRTEMP_NOT_STORABLE, IRTEMP_CANNOT_WRITE,        IRTEMP_OUT_OF_MEMORY};
  size_t a, b;
  irtemp_file* f = NULL;
  irtemp_parameters p;
  const uint8_t* data;
  size_t size;
  uint16_t ad[4] = {0};
  float t[4] = {0};
  for (a = 0; a < sizeof all / sizeof all[0]; ++a) {
    CHECK(strcmp(irtemp_status_text(all[a]), "unknown status") != 0);
    /* Compares each text with the earlier ones only, which meets every pair once: 36 pairs for the
       nine statuses. */
    for (b = 0; b < a; ++b) CHECK(strcmp(irtemp_status_text(all[a]), irtemp_status_text(all[b])) != 0);
  }
  CHECK_TEXT_EQ(irtemp_status_text(99), "unknown status");
  CHECK_TEXT_EQ(irtemp_version(), IRTEMP_C_TEST_VERSION);

  CHECK_INT_EQ(irtemp_open(NULL, &f), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_open(FIXTURE_SOUND, NULL), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_open_memory(NULL, 5, &f), IRTEMP_INVALID_ARGUMENT);
  /* The two getters return no status, so a NULL handle gives 0 from them; the calls with a status
     refuse it below. */
  CHECK_INT_EQ(irtemp_width(NULL), 0);
  CHECK_INT_EQ(irtemp_frame_count(NULL), 0);
  /* Must do nothing: other suites close handles whose open may have failed. */
  irtemp_close(NULL);
  CHECK_INT_EQ(irtemp_ad_frame(NULL, 0, ad, 4), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_temperatures(NULL, 0, t, NULL, 4), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_get_parameters(NULL, &p), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_picture(NULL, &data, &size), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_save_as(NULL, "x.irt", NULL), IRTEMP_INVALID_ARGUMENT);

  f = openOk(FIXTURE_SOUND);
  if (f == NULL) return;
  CHECK_INT_EQ(irtemp_ad_frame(f, 0, NULL, PIXELS), IRTEMP_INVALID_ARGUMENT);
  /* Four values of room for a frame of 19200: the call must refuse it rather than fill a part, and
     name the room it was given. */
  CHECK_INT_EQ(irtemp_ad_frame(f, 0, ad, 4), IRTEMP_INVALID_ARGUMENT);
  CHECK_MESSAGE_HAS("holds 4 values");
  CHECK_INT_EQ(irtemp_temperatures(f, 0, t, NULL, 4), IRTEMP_INVALID_ARGUMENT);
  /* Both the frame number and the room are wrong here; the message must name the frame. */
  CHECK_INT_EQ(irtemp_temperatures(f, 1, t, NULL, 4), IRTEMP_INVALID_ARGUMENT);
  CHECK_MESSAGE_HAS("frame 1 does not exist");
  CHECK_INT_EQ(irtemp_ad_frame(f, -1, ad, 4), IRTEMP_INVALID_ARGUMENT);
  CHECK_MESSAGE_HAS("frame -1 does not exist");
  CHECK_INT_EQ(irtemp_to_temperature(f, NULL, t, NULL, 4), IRTEMP_INVALID_ARGUMENT);
  /* With a count of zero there is nothing to read or write, so NULL arrays are accepted. The call
     above has the same NULL source with a count of four and is refused. */
  CHECK_INT_EQ(irtemp_to_temperature(f, NULL, NULL, NULL, 0), IRTEMP_OK);
  CHECK_INT_EQ(irtemp_to_ad(f, t, NULL, 4), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_get_parameters(f, NULL), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_set_parameters(f, NULL), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_user_data(f, NULL, &size), IRTEMP_INVALID_ARGUMENT);
  CHECK_INT_EQ(irtemp_save_as(f, NULL, NULL), IRTEMP_INVALID_ARGUMENT);
  irtemp_close(f);
}

/* ---- frames: AD values and temperatures, bit for bit the exports' ---- */

static void framesSuite(void) {
  static uint16_t ad[PIXELS], back[PIXELS];
  static float temps[PIXELS], converted[PIXELS];
  static uint8_t outcomes[PIXELS], convertedOutcomes[PIXELS];
  static const float probes[] = {-100.0f, -60.0f, -20.5f, 0.0f, 25.25f, 30.0f, 119.9f, 500.0f, 4000.0f, 4000.5f};
  /* One counter for each outcome code, indexed by the code itself. */
  int seen[4] = {0, 0, 0, 0};
  int frame;
  size_t i;
  irtemp_file* f = openOk(FIXTURE_SOUND);
  irtemp_file* seq = openOk(FIXTURE_SEQUENCE);
  FileHandle* h;
  float odd[3];
  uint16_t oddAd[3];
  if (f == NULL || seq == NULL) return;

  /* The frames as written: 9000 + (7 i mod 22000), and 500 more per frame of the sequence. */
  CHECK_INT_EQ(irtemp_ad_frame(f, 0, ad, PIXELS), IRTEMP_OK);
  for (i = 0; i < PIXELS; ++i) {
    /* The pattern wraps: pixel 3142 gives 9000 + 21994 = 30994, and pixel 3143 gives 9000 + 22001
       mod 22000 = 9001. The check inside runs only for the first pixel that differs, to report its
       two values. */
    if (ad[i] != 9000 + (7 * i) % 22000) {
      CHECK_INT_EQ(ad[i], 9000 + (7 * i) % 22000);
      break;
    }
  }
  for (frame = 0; frame < SEQUENCE_FRAMES; ++frame) {
    CHECK_INT_EQ(irtemp_ad_frame(seq, frame, ad, PIXELS), IRTEMP_OK);
    /* The last pixel is 9000 + 134393 mod 22000 = 11393 in frame 0 and 12393 in frame 2. A frame
       read at a wrong offset or cut short would show here. */
    CHECK_INT_EQ(ad[PIXELS - 1], 9000 + (7 * (PIXELS - 1)) % 22000 + 500 * frame);
    /* The frame's counterpart is a file holding that frame alone, opened by the exports with its
       stored parameters. */
    checkFrameMatches(seq, frame, FIXTURE_SEQUENCE_FRAME_FILES[frame], NULL);
  }
  /* Frames count from 0, so this index is one past the last. The message part below spells out the
     3 and must follow SEQUENCE_FRAMES. */
  CHECK_INT_EQ(irtemp_ad_frame(seq, SEQUENCE_FRAMES, ad, PIXELS), IRTEMP_INVALID_ARGUMENT);
  CHECK_MESSAGE_HAS("holds 3 frames");

  checkFrameMatches(f, 0, FIXTURE_SOUND, NULL);
  /* The frame reaches below and above the curve, so every outcome but one is met. */
  CHECK_INT_EQ(irtemp_ad_frame(f, 0, ad, PIXELS), IRTEMP_OK);
  CHECK_INT_EQ(irtemp_temperatures(f, 0, temps, outcomes, PIXELS), IRTEMP_OK);
  /* The mask keeps the index within the four counters whatever byte comes back. */
  for (i = 0; i < PIXELS; ++i) seen[outcomes[i] & 3]++;
  CHECK(seen[IRTEMP_MEASURED] > 0 && seen[IRTEMP_BELOW_CURVE] > 0 && seen[IRTEMP_ABOVE_CURVE] > 0);

  /* Values of the host's own: the same as the frame's conversion. */
  CHECK_INT_EQ(irtemp_to_temperature(f, ad, converted, convertedOutcomes, PIXELS), IRTEMP_OK);
  /* sizeof covers the whole frame, as temps is an array and not a pointer; the comparison is again
     of bits. */
  CHECK(memcmp(converted, temps, sizeof temps) == 0);
  CHECK(memcmp(convertedOutcomes, outcomes, sizeof outcomes) == 0);

  /* Temperatures into AD values: getAD's results. */
  h = oracleOf(FIXTURE_SOUND, NULL);
  CHECK_INT_EQ(irtemp_to_ad(f, probes, back, sizeof probes / sizeof probes[0]), IRTEMP_OK);
  /* The h test skips the comparison when the exports could not open the file, which oracleOf has
     already counted. */
  for (i = 0; h != NULL && i < sizeof probes / sizeof probes[0]; ++i) CHECK_INT_EQ(back[i], getAD(h, probes[i]));
  /* C leaves the conversion of NaN or an infinity to an integer type undefined, so there is no
     natural value to expect. The rule is to agree with getAD. */
  odd[0] = (float)NAN;
  odd[1] = (float)INFINITY;
  odd[2] = -(float)INFINITY;
  CHECK_INT_EQ(irtemp_to_ad(f, odd, oddAd, 3), IRTEMP_OK);
  for (i = 0; h != NULL && i < 3; ++i) CHECK_INT_EQ(oddAd[i], getAD(h, odd[i]));
  if (h != NULL) FPGA_close(h);
  irtemp_close(f);
  irtemp_close(seq);
}

/* ---- parameters ---- */

typedef struct {
  const char* what;
  irtemp_parameters p;
  /* Both must occur: the refused value as it was given, and either a limit of its range or a
     second refused value. */
  const char* parts[2]; /* in the message */
} RefusedCase;

static void parametersSuite(void) {
  /* In the order of the record: emissivity 0.8, distance 3, ambient 20, humidity 0.5, reflected
     30, offset 1.5. */
  static const irtemp_parameters given = {0.8f, 3.0f, 20.0f, 0.5f, 30.0f, 1.5f};
  /* Each row is given with one field spoiled, or two in the second row. A refused record that got
     through, even in part, would therefore differ from given. */
  static const RefusedCase refused[] = {
      {"emissivity", {1.5f, 3.0f, 20.0f, 0.5f, 30.0f, 1.5f}, {"emissivity 1.5", "0.001 to below 1.001"}},
      {"two values", {0.0f, 3.0f, 20.0f, 2.0f, 30.0f, 1.5f}, {"emissivity 0", "humidity 2"}},
      {"ambient", {0.8f, 3.0f, -300.0f, 0.5f, 30.0f, 1.5f}, {"ambient -300", "-273.15"}},
      {"distance", {0.8f, -1.0f, 20.0f, 0.5f, 30.0f, 1.5f}, {"distance -1", "100000"}},
      {"not a number", {0.8f, 3.0f, 20.0f, 0.5f, 30.0f, NAN}, {"offset nan", "-100.001"}},
  };
  irtemp_file* f = openOk(FIXTURE_SOUND);
  irtemp_file* seq = openOk(FIXTURE_SEQUENCE);
  FileHandle* h;
  irtemp_parameters p, before;
  IRParaSetup record, applied;
  size_t k;
  static float t[PIXELS];
  if (f == NULL || seq == NULL) return;

  /* What the file stores, as the exports report it. */
  h = oracleOf(FIXTURE_SOUND, NULL);
  CHECK_INT_EQ(irtemp_get_parameters(f, &p), IRTEMP_OK);
  if (h != NULL) {
    record = getIRParaSetup(h);
    /* Bit for bit, so a stored value must reach both interfaces through the same conversion to
       float. */
    CHECK_FLOAT_BITS_EQ(p.emissivity, record.emissivity);
    CHECK_FLOAT_BITS_EQ(p.distance, record.distance);
    CHECK_FLOAT_BITS_EQ(p.ambient, record.envTemp);
    CHECK_FLOAT_BITS_EQ(p.humidity, record.humidity);
    CHECK_FLOAT_BITS_EQ(p.reflected, record.reflectTemp);
    CHECK_FLOAT_BITS_EQ(p.offset, record.tempOffset);
    FPGA_close(h);
  }

  CHECK_INT_EQ(irtemp_set_parameters(f, &given), IRTEMP_OK);
  CHECK_INT_EQ(irtemp_get_parameters(f, &p), IRTEMP_OK);
  /* The parameters must come back exactly as set, without rounding to what a file can store. */
  CHECK(memcmp(&p, &given, sizeof p) == 0);
  applied = recordOf(&given);
  checkFrameMatches(f, 0, FIXTURE_SOUND, &applied);

  /* Refused as a whole: nothing changes, every refused value is named. */
  for (k = 0; k < sizeof refused / sizeof refused[0]; ++k) {
    CHECK_INT_EQ(irtemp_set_parameters(f, &refused[k].p), IRTEMP_PARAMETER_REFUSED);
    CHECK_MESSAGE_HAS(refused[k].parts[0]);
    CHECK_MESSAGE_HAS(refused[k].parts[1]);
    /* Read back after each refusal, so a row that changes something is reported under its own
       name. */
    CHECK_INT_EQ(irtemp_get_parameters(f, &before), IRTEMP_OK);
    checkRecord(memcmp(&before, &given, sizeof before) == 0, __FILE__, __LINE__, "%s: parameters changed",
                refused[k].what);
  }
  /* The refusals must leave the conversion alone as well as the parameters that are reported back. */
  checkFrameMatches(f, 0, FIXTURE_SOUND, &applied);

  /* A sequence: every frame, the one measured before as well as those after. */
  CHECK_INT_EQ(irtemp_temperatures(seq, 1, t, NULL, PIXELS), IRTEMP_OK);
  CHECK_INT_EQ(irtemp_set_parameters(seq, &given), IRTEMP_OK);
  for (k = 0; k < SEQUENCE_FRAMES; ++k) checkFrameMatches(seq, (int)k, FIXTURE_SEQUENCE_FRAME_FILES[k], &applied);
  irtemp_close(f);
  irtemp_close(seq);
}

/* ---- picture and user data ---- */

static void blocksSuite(void) {
  irtemp_file* f = openOk(FIXTURE_SOUND);
  irtemp_file* bare = openOk(FIXTURE_NO_USER_DATA);
  const uint8_t* data = NULL;
  const uint8_t* again = NULL;
  size_t size = 0, i;
  if (f == NULL || bare == NULL) return;
  CHECK_INT_EQ(irtemp_picture(f, &data, &size), IRTEMP_OK);
  CHECK_INT_EQ(size, PICTURE_LENGTH);
  for (i = 0; data != NULL && i < size; ++i) {
    /* Reports the first wrong byte and stops, since a shifted block would be wrong at nearly every
       place after it. */
    if (data[i] != picturePatternByte(i)) {
      CHECK_INT_EQ(data[i], picturePatternByte(i));
      break;
    }
  }
  /* Asking again must hand out the same address, not a new copy that would leave the first pointer
     in doubt. */
  CHECK_INT_EQ(irtemp_picture(f, &again, &size), IRTEMP_OK);
  CHECK(again == data);
  CHECK_INT_EQ(irtemp_user_data(f, &data, &size), IRTEMP_OK);
  CHECK_INT_EQ(size, USER_DATA_LENGTH);
  for (i = 0; data != NULL && i < size; ++i) {
    if (data[i] != userDataPatternByte(i)) {
      CHECK_INT_EQ(data[i], userDataPatternByte(i));
      break;
    }
  }
  /* A file without user data is no failure. data and size still hold the other file's block, so
     NULL and 0 show that the call wrote both. */
  CHECK_INT_EQ(irtemp_user_data(bare, &data, &size), IRTEMP_OK);
  CHECK(data == NULL);
  CHECK_INT_EQ(size, 0);
  irtemp_close(f);
  irtemp_close(bare);
}

/* ---- save ---- */

static int sameFiles(const char* a, const char* b) {
  size_t sa = 0, sb = 0;
  uint8_t* x = readWhole(a, &sa);
  uint8_t* y = readWhole(b, &sb);
  /* A file that cannot be read makes the two differ. The sizes are compared before memcmp, which
     would otherwise read past the shorter one. */
  const int same = x != NULL && y != NULL && sa == sb && memcmp(x, y, sa) == 0;
  free(x);
  free(y);
  return same;
}

/* picture selects the block: nonzero for the picture, 0 for the user data. */
static void checkBlock(irtemp_file* f, int picture, const void* expected, size_t expectedSize) {
  const uint8_t* data = NULL;
  size_t size = 0;
  CHECK_INT_EQ(picture ? irtemp_picture(f, &data, &size) : irtemp_user_data(f, &data, &size), IRTEMP_OK);
  CHECK_INT_EQ(size, expectedSize);
  /* The size test comes first, so memcmp stays within both blocks; an empty block, whose pointer
     may be NULL, never reaches it. */
  CHECK(size == expectedSize && (size == 0 || memcmp(data, expected, size) == 0));
}

/* Both files measure every frame alike. */
static void checkSameTemperatures(irtemp_file* a, irtemp_file* b) {
  static float ta[PIXELS], tb[PIXELS];
  int frame;
  CHECK_INT_EQ(irtemp_frame_count(a), irtemp_frame_count(b));
  /* Runs to the frame count of a. If b has fewer, the check above has reported it and the calls
     for b fail too. */
  for (frame = 0; frame < irtemp_frame_count(a); ++frame) {
    CHECK_INT_EQ(irtemp_temperatures(a, frame, ta, NULL, PIXELS), IRTEMP_OK);
    CHECK_INT_EQ(irtemp_temperatures(b, frame, tb, NULL, PIXELS), IRTEMP_OK);
    checkRecord(memcmp(ta, tb, sizeof ta) == 0, __FILE__, __LINE__, "frame %d measures otherwise", frame);
  }
}

/* An array and not a pointer, so sizeof NOTE - 1 is the length of the text: 16 bytes less the
   closing zero, 15. */
static const char NOTE[] = "checked on site";
static const irtemp_parameters GIVEN = {0.8f, 3.0f, 20.0f, 0.5f, 30.0f, 1.5f};

static irtemp_save_options withNote(void) {
  irtemp_save_options o = IRTEMP_SAVE_OPTIONS_KEEP;
  o.user_data = (const uint8_t*)NOTE;
  o.user_data_size = sizeof NOTE - 1;
  /* Cleared along with giving new data, so the note replaces the file's user data. The pointer is
     to a static array and stays valid after the return. */
  o.keep_user_data = 0;
  return o;
}

/* Copies as asked: unchanged, with a note and the parameters, with a new picture. */
static void saveCopies(irtemp_file* f) {
  static const uint8_t newPicture[] = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
  irtemp_save_options keep = IRTEMP_SAVE_OPTIONS_KEEP;
  irtemp_save_options o = withNote();
  irtemp_parameters p;
  irtemp_file* copy;
  const uint8_t* picture = NULL;
  size_t pictureSize = 0, i;
  uint8_t userData[USER_DATA_LENGTH];
  for (i = 0; i < USER_DATA_LENGTH; ++i) userData[i] = userDataPatternByte(i);

  /* No options and the untouched IRTEMP_SAVE_OPTIONS_KEEP must mean the same: a copy equal byte
     for byte. */
  CHECK_INT_EQ(irtemp_save_as(f, "copy_plain.irt", NULL), IRTEMP_OK);
  CHECK(sameFiles("copy_plain.irt", FIXTURE_SOUND));
  CHECK_INT_EQ(irtemp_save_as(f, "copy_keep.irt", &keep), IRTEMP_OK);
  CHECK(sameFiles("copy_keep.irt", FIXTURE_SOUND));

  /* Changes f itself for the rest of the save tests on it, not the file on disk. */
  CHECK_INT_EQ(irtemp_set_parameters(f, &GIVEN), IRTEMP_OK);
  o.write_parameters = 1;
  CHECK_INT_EQ(irtemp_save_as(f, "copy_note.irt", &o), IRTEMP_OK);
  if ((copy = openOk("copy_note.irt")) != NULL) {
    CHECK_INT_EQ(irtemp_get_parameters(copy, &p), IRTEMP_OK);
    CHECK(memcmp(&p, &GIVEN, sizeof p) == 0);
    checkBlock(copy, 0, NOTE, sizeof NOTE - 1);
    CHECK_INT_EQ(irtemp_picture(f, &picture, &pictureSize), IRTEMP_OK);
    checkBlock(copy, 1, picture, pictureSize);
    /* f measures with the parameters set in memory, copy with those read from the new file, so
       this shows that they were stored without loss. */
    checkSameTemperatures(f, copy);
    irtemp_close(copy);
  }

  /* The parameters stay as the file stores them when not asked for. */
  o = keep;
  o.picture = newPicture;
  o.picture_size = sizeof newPicture;
  o.keep_picture = 0;
  CHECK_INT_EQ(irtemp_save_as(f, "copy_picture.irt", &o), IRTEMP_OK);
  if ((copy = openOk("copy_picture.irt")) != NULL) {
    checkBlock(copy, 1, newPicture, sizeof newPicture);
    checkBlock(copy, 0, userData, USER_DATA_LENGTH);
    CHECK_INT_EQ(irtemp_get_parameters(copy, &p), IRTEMP_OK);
    /* f is still measuring with 0.8, yet the copy must hold the 0.95 stored in the fixture. */
    CHECK(p.emissivity == 0.95f);
    irtemp_close(copy);
  }
}

/* Refusals write nothing. */
static void saveRefusals(irtemp_file* f) {
  /* 0.805 is within the range for measuring, so setting it succeeds. Storing is a separate rule,
     and the save must refuse it. */
  const irtemp_parameters unstorable = {0.805f, 3.0f, 20.0f, 0.5f, 30.0f, 1.5f};
  irtemp_save_options o = IRTEMP_SAVE_OPTIONS_KEEP;
  irtemp_save_options zero;
  memset(&zero, 0, sizeof zero);
  /* All zero asks neither to keep the picture nor gives a new one, so the save must refuse it and
     name the field. */
  CHECK_INT_EQ(irtemp_save_as(f, "copy_zero.irt", &zero), IRTEMP_INVALID_ARGUMENT);
  CHECK_MESSAGE_HAS("keep_picture");
  CHECK(!hostFileExists("copy_zero.irt"));
  CHECK_INT_EQ(irtemp_set_parameters(f, &unstorable), IRTEMP_OK);
  o.write_parameters = 1;
  CHECK_INT_EQ(irtemp_save_as(f, "copy_unstorable.irt", &o), IRTEMP_NOT_STORABLE);
  CHECK_MESSAGE_HAS("emissivity");
  CHECK(!hostFileExists("copy_unstorable.irt"));
  /* Without options no parameters are written, so the emissivity set above does not stand in the
     way. What fails here is the missing directory. */
  CHECK_INT_EQ(irtemp_save_as(f, "no_such_dir/copy.irt", NULL), IRTEMP_CANNOT_WRITE);
  CHECK_MESSAGE_HAS("no_such_dir/copy.irt");
}

/* Over the open file itself; what it handed out stays valid. */
static void saveOverItself(void) {
  const irtemp_save_options o = withNote();
  const uint8_t* picture = NULL;
  size_t pictureSize = 0;
  irtemp_file *f, *copy;
  /* Works on a copy, because the fixture is needed unchanged by the other suites. */
  CHECK(hostCopyFile(FIXTURE_SOUND, "self.irt"));
  if ((f = openOk("self.irt")) == NULL) return;
  CHECK_INT_EQ(irtemp_picture(f, &picture, &pictureSize), IRTEMP_OK);
  CHECK_INT_EQ(irtemp_save_as(f, "self.irt", &o), IRTEMP_OK);
  /* Reads the picture through the pointer obtained before the save. The length is tested first, so
     the two bytes are looked at only when they lie inside the block. */
  CHECK(pictureSize == PICTURE_LENGTH && picture[1] == picturePatternByte(1) &&
        picture[PICTURE_LENGTH - 1] == picturePatternByte(PICTURE_LENGTH - 1));
  /* f is still open here; a second handle shows what the file on disk now holds. */
  if ((copy = openOk("self.irt")) != NULL) {
    checkBlock(copy, 0, NOTE, sizeof NOTE - 1);
    irtemp_close(copy);
  }
  irtemp_close(f);
}

/* A sequence stays a sequence; given parameters go into every frame. */
static void saveSequence(irtemp_file* seq) {
  irtemp_save_options o = IRTEMP_SAVE_OPTIONS_KEEP;
  irtemp_file* copy;
  CHECK_INT_EQ(irtemp_save_as(seq, "copy_sequence.irt", NULL), IRTEMP_OK);
  CHECK(sameFiles("copy_sequence.irt", FIXTURE_SEQUENCE));
  /* No parameters have been set yet, so each frame's own stored ones are written. The measurements
     must not move. */
  o.write_parameters = 1;
  CHECK_INT_EQ(irtemp_save_as(seq, "copy_sequence_own.irt", &o), IRTEMP_OK);
  if ((copy = openOk("copy_sequence_own.irt")) != NULL) {
    checkSameTemperatures(seq, copy);
    irtemp_close(copy);
  }
  CHECK_INT_EQ(irtemp_set_parameters(seq, &GIVEN), IRTEMP_OK);
  CHECK_INT_EQ(irtemp_save_as(seq, "copy_sequence_given.irt", &o), IRTEMP_OK);
  if ((copy = openOk("copy_sequence_given.irt")) != NULL) {
    checkSameTemperatures(seq, copy);
    irtemp_close(copy);
  }
}

static void saveSuite(void) {
  irtemp_file* f = openOk(FIXTURE_SOUND);
  irtemp_file* seq = openOk(FIXTURE_SEQUENCE);
  if (f != NULL) {
    saveCopies(f);
    saveRefusals(f);
  }
  /* Opens its own file, so it runs even when the fixtures above did not open. */
  saveOverItself();
  if (seq != NULL) saveSequence(seq);
  irtemp_close(f);
  irtemp_close(seq);
}

/* ---- threads: the message is the calling thread's ---- */

static char threadSawBefore[64];
static char threadSaw[256];
static int threadStatus;

static void failInThread(void* unused) {
  irtemp_file* f = NULL;
  (void)unused;
  /* Read before the thread's first call into the interface: the failure in the main thread must
     not be visible here. */
  snprintf(threadSawBefore, sizeof threadSawBefore, "%s", irtemp_error_message());
  threadStatus = irtemp_open("missing-in-thread.irt", &f);
  snprintf(threadSaw, sizeof threadSaw, "%s", irtemp_error_message());
}

/* One job for each thread. A thread writes only to its own job, and the main thread reads them
   after all have ended. */
typedef struct {
  const char* name;
  int frame;
  float temps[PIXELS];
  int status;
} MeasureJob;

static void measureInThread(void* arg) {
  MeasureJob* job = (MeasureJob*)arg;
  irtemp_file* f = NULL;
  int round;
  job->status = irtemp_open(job->name, &f);
  /* Repeated so that the threads have time to overlap. The first failure ends the loop and stays
     in status; temps holds the last round. */
  for (round = 0; round < 20 && job->status == IRTEMP_OK; ++round) {
    job->status = irtemp_temperatures(f, job->frame, job->temps, NULL, PIXELS);
  }
  irtemp_close(f);
}

static void threadsSuite(void) {
  /* Static because a job carries a whole frame, 76800 bytes of floats. Two jobs use the same file
     through separate handles. The count 3 appears again in the call and the loop below. */
  static MeasureJob jobs[3] = {{FIXTURE_SOUND, 0, {0}, -1}, {FIXTURE_SEQUENCE, 2, {0}, -1}, {FIXTURE_SEQUENCE, 1, {0}, -1}};
  static float alone[PIXELS];
  irtemp_file* f = NULL;
  size_t k;
  /* Must come before the thread starts: it leaves the message that the thread must not see and
     that must still be there afterwards. */
  CHECK_INT_EQ(irtemp_open("missing-in-main.irt", &f), IRTEMP_CANNOT_READ);
  CHECK(hostRunThreads(failInThread, NULL, 1));
  CHECK_INT_EQ(threadStatus, IRTEMP_CANNOT_READ);
  CHECK_TEXT_EQ(threadSawBefore, "");
  CHECK(contains(threadSaw, "missing-in-thread.irt"));
  CHECK_MESSAGE_HAS("missing-in-main.irt");

  /* Separate files on separate threads at once measure as one thread alone. */
  CHECK(hostRunEach(measureInThread, jobs, sizeof jobs[0], 3));
  for (k = 0; k < 3; ++k) {
    CHECK_INT_EQ(jobs[k].status, IRTEMP_OK);
    f = openOk(jobs[k].name);
    if (f == NULL) continue;
    CHECK_INT_EQ(irtemp_temperatures(f, jobs[k].frame, alone, NULL, PIXELS), IRTEMP_OK);
    CHECK(memcmp(alone, jobs[k].temps, sizeof alone) == 0);
    irtemp_close(f);
  }
}

/* ---- paths: UTF-8 names ---- */

typedef struct {
  const char* name;
  int save;  /* saved to (a new file), else opened (a copy of the sound file) */
  int works; /* else refused, naming the path, and nothing written */
} PathCase;

/* A save passes no options, so a copy that works has the size of the sound file. A refused save
   must leave no file, for which hostUtf8FileSize gives -1. */
static void checkPathCase(const PathCase* c, irtemp_file* sound) {
  irtemp_file* f = NULL;
  const irtemp_status s = c->save ? irtemp_save_as(sound, c->name, NULL) : irtemp_open(c->name, &f);
  if (c->works) {
    checkRecord(s == IRTEMP_OK, __FILE__, __LINE__, "%s %s: %s", c->save ? "save" : "open", c->name,
                irtemp_error_message());
    if (c->save) CHECK_INT_EQ(hostUtf8FileSize(c->name), hostUtf8FileSize(FIXTURE_SOUND));
  } else {
    CHECK_INT_EQ(s, c->save ? IRTEMP_CANNOT_WRITE : IRTEMP_CANNOT_READ);
    CHECK_MESSAGE_HAS(c->name);
    if (c->save) CHECK_INT_EQ(hostUtf8FileSize(c->name), -1);
  }
  irtemp_close(f);
}

static void pathsSuite(void) {
  /* A hex escape in C takes in every hex digit that follows, so the character after one must not
     be 0 to 9 or a to f; here it is r, a space or a dot. */
  static const char latin[] = "w\xC3\xA4rme \xC3\xBC.irt";      /* Latin-1 letters */
  static const char han[] = "\xE7\x83\xAD\xE5\x83\x8F.irt";    /* outside every Western code page */
  static const char hanDirectory[] = "\xE7\x9B\xAE\xE5\xBD\x95";
  static const char inHanDirectory[] = "\xE7\x9B\xAE\xE5\xBD\x95/kopie.irt";
  static const char newHan[] = "\xE6\x96\xB0.irt";
  /* On Windows the library names files in the ANSI code page: a name that
     it lacks is reached through short names where the system has them. */
  const int anyName = hostUtf8NamesWork();
  PathCase cases[5];
  irtemp_file* sound = openOk(FIXTURE_SOUND);
  irtemp_file* f = NULL;
  size_t k;
  if (sound == NULL) return;
  CHECK(hostWriteUtf8Copy(FIXTURE_SOUND, latin));
  CHECK(hostWriteUtf8Copy(FIXTURE_SOUND, han));
  CHECK(hostMakeUtf8Directory(hanDirectory));
  /* Leftovers of an earlier run would make a refused save look as if it had written a file. */
  hostRemoveUtf8File(inHanDirectory);
  hostRemoveUtf8File(newHan);
  cases[0].name = latin, cases[0].save = 0, cases[0].works = 1;
  cases[1].name = han, cases[1].save = 0, cases[1].works = anyName || hostShortNameUsable(han);
  /* The file exists already, so a short name can stand in for it. */
  cases[2].name = "kopie \xC3\xA4.irt", cases[2].save = 1, cases[2].works = 1;
  /* The file is new but its directory exists, so the short name of the directory is enough. */
  cases[3].name = inHanDirectory, cases[3].save = 1, cases[3].works = anyName || hostShortNameUsable(hanDirectory);
  /* A file not yet written has no short name, which leaves only a system that takes any name. */
  cases[4].name = newHan, cases[4].save = 1, cases[4].works = anyName;
  for (k = 0; k < 5; ++k) checkPathCase(&cases[k], sound);
  CHECK_INT_EQ(irtemp_open("missing \xC3\xA4.irt", &f), IRTEMP_CANNOT_READ);
  CHECK_MESSAGE_HAS("missing \xC3\xA4.irt");
  irtemp_close(sound);
}

/* ---- quiet: the interface prints nothing ---- */

static void quietSuite(void) {
  static float t[PIXELS];
  irtemp_file* f = NULL;
  irtemp_parameters p = {0.8f, 3.0f, 20.0f, 0.5f, 30.0f, 1.5f};
  const uint8_t* data;
  size_t size;
  uint16_t ad[2] = {5, 65000};
  char* printed;
  /* Capturing begins before the first call, so opening is covered too. The results are ignored
     here, and the exports are not used because they print. */
  if (captureStart() != 0) {
    /* A string literal is never NULL, so its negation always fails, and the text says why in the
       report. */
    CHECK(!"standard output can be captured");
    return;
  }
  irtemp_open(FIXTURE_SEQUENCE, &f);
  irtemp_temperatures(f, 0, t, NULL, PIXELS);
  irtemp_temperatures(f, 2, t, NULL, PIXELS);
  irtemp_to_temperature(f, ad, t, NULL, 2); /* beyond the curve: the exports would trace */
  irtemp_set_parameters(f, &p);
  /* Out of range, so the refusal is covered as well as the accepted change above. */
  p.emissivity = 3.0f;
  irtemp_set_parameters(f, &p);
  irtemp_picture(f, &data, &size);
  irtemp_user_data(f, &data, &size);
  irtemp_save_as(f, "quiet_copy.irt", NULL);
  irtemp_close(f);
  irtemp_open(FIXTURE_CUT, &f);
  irtemp_open("missing.irt", &f);
  /* Capturing ends before the check. The captured text belongs to the caller, who frees it. */
  printed = captureStop();
  CHECK_TEXT_EQ(printed, "");
  free(printed);
}

/* ---- main ---- */

typedef struct {
  const char* name;
  void (*run)(void);
} Suite;

/* Both --list and the lookup in main read this table. The usage text in main repeats the names by
   hand and must be changed with it. */
static const Suite SUITES[] = {
    {"files", filesSuite}, {"arguments", argumentsSuite}, {"frames", framesSuite}, {"parameters", parametersSuite},
    {"blocks", blocksSuite}, {"save", saveSuite},         {"threads", threadsSuite}, {"paths", pathsSuite},
    {"quiet", quietSuite},
};

int main(int argc, char** argv) {
  size_t k;
  if (argc == 2 && strcmp(argv[1], "--list") == 0) {
    for (k = 0; k < sizeof SUITES / sizeof SUITES[0]; ++k) printf("%s\n", SUITES[k].name);
    return 0;
  }
  /* Done before any suite runs, because the suites name the fixtures relative to the current
     directory. */
  if (argc == 3 && !hostChangeDirectory(argv[2])) {
    fprintf(stderr, "cannot change into %s\n", argv[2]);
    return 2;
  }
  /* With a wrong number of arguments the loop does not start, and an unknown name runs off its
     end; both reach the usage text. */
  for (k = 0; (argc == 2 || argc == 3) && k < sizeof SUITES / sizeof SUITES[0]; ++k) {
    if (strcmp(argv[1], SUITES[k].name) == 0) {
      SUITES[k].run();
      fprintf(stderr, "%s: %d failed checks\n", SUITES[k].name, checkFailureCount());
      /* The exit status is 0 when every check held, 1 when any failed, and 2 when no suite could
         be run. */
      return checkFailureCount() == 0 ? 0 : 1;
    }
  }
  fprintf(stderr, "usage: %s SUITE [DIRECTORY] (files, arguments, frames, parameters, blocks, save, threads, paths, quiet)\n",
          argv[0]);
  return 2;
}
