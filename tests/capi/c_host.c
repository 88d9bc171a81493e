/*
 * A host program in C99: opens the sample file given on the command line,
 * measures, reads and replaces the parameters, and closes. Exits with the
 * number of failed checks.
 */
#include <irtemp.h>

#include <math.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

/* Counts a failure and carries on, so one run reports every check that fails; main returns the
   count as its exit status. */
static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  FileHandle* handle;
  IRParaSetup para;
  IRParaSetup changed = {0.8f, 30.0f, 0.5f, 28.0f, 10.0f, 1.0f, 11.0f, 22.0f};
  IRParaSetup got;
  float t;

  if (argc != 2) {
    fprintf(stderr, "usage: %s SAMPLE\n", argv[0]);
    return 2;
  }
  handle = FPGA_open(argv[1]);
  check(handle != NULL, "FPGA_open gives a handle");
  if (handle == NULL) return failures;
  /* The second open adds no further claim on the handle: the single FPGA_close below closes it,
     and the next one already returns -1. */
  check(FPGA_open(argv[1]) == handle, "opening the name again gives the same handle");

  para = getIRParaSetup(handle);
  check(para.emissivity == 0.95f && para.envTemp == 25.0f && para.humidity == 0.6f && para.reflectTemp == 25.0f &&
            para.distance == 5.0f && para.tempOffset == 0.0f,
        "getIRParaSetup reports the file's parameters");

  /* The curve runs from AD 10000 to 30000, so 9999 and 30001 are the nearest values outside it on
     either side. */
  check(getSpotTemp(handle, 9999) == IRTEMP_TEMP_BELOW_CURVE, "an AD value below the curve gives -4001");
  check(getSpotTemp(handle, 30001) == IRTEMP_TEMP_ABOVE_CURVE, "an AD value above the curve gives 4001");
  t = getSpotTemp(handle, 20000);
  check(t > 20.0f && t < 40.0f, "the curve's middle point measures near 30 C");
  /* The cast makes the difference signed, so abs sees -1 when the round trip lands on 19999. One
     count of slack allows for rounding through the float temperature. */
  check(abs((int)getAD(handle, t) - 20000) <= 1, "the temperature converts back to its AD value");
  check(getAD(handle, 5000.0f) == 0, "5000 C is above the range");
  check(getAD(handle, (float)NAN) == 0, "not-a-number is out of range");

  setIRParaSetup(handle, changed);
  got = getIRParaSetup(handle);
  /* Comparing bytes rather than members makes a change to any of the eight floats show, even in
     those not named here. */
  check(memcmp(&got, &changed, sizeof got) == 0, "setIRParaSetup then getIRParaSetup returns the record");
  /* t was measured under the file's own parameters, so it has to be taken before setIRParaSetup
     replaces them. */
  check(getSpotTemp(handle, 20000) != t, "new parameters change the temperature");

  check(getSpotTemp(NULL, 20000) == -1.0f, "a NULL handle gives -1.0");
  check(getAD(NULL, 30.0f) == IRTEMP_AD_NO_HANDLE, "a NULL handle gives 65535");
  check(getIRParaSetup(NULL).emissivity == 0.0f, "a NULL handle gives emissivity 0");

  check(FPGA_close(handle) == 0, "FPGA_close closes");
  check(FPGA_close(handle) == -1, "a closed handle is not closed again");
  check(getSpotTemp(handle, 20000) == -1.0f, "a closed handle is refused");

  printf("\n%d failed checks\n", failures);
  return failures;
}
