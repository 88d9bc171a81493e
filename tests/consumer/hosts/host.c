/*
 * A host program written the way a user of the library writes one, in C:
 * it opens the radiometric file named on its command line, turns 25 degrees C
 * into an AD value and that AD value back into a temperature, and prints the
 * library version and the result. It fails when the file does not open, the
 * handle does not close, or the way back does not land within half a degree
 * of 25 (one AD step is worth far less on any camera curve).
 */
#include <irtemp.h>

#include <math.h>
#include <stdio.h>

int main(int argc, char** argv) {
  FileHandle* handle;
  uint16_t ad;
  float temp;
  int32_t closed;

  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  handle = FPGA_open(argv[1]);
  if (handle == NULL) {
    printf("\nhost: cannot open %s\n", argv[1]);
    return 1;
  }
  ad = getAD(handle, 25.0f);
  temp = getSpotTemp(handle, ad);
  closed = FPGA_close(handle);

  /* The library's trace lines share standard output; start on a line of our own. */
  printf("\nhost: version %s\n", IRTEMP_VERSION_STRING);
  printf("host: ad %u temperature %.9g\n", (unsigned)ad, (double)temp);
  if (closed != 0) {
    printf("host: FPGA_close returned %d\n", (int)closed);
    return 1;
  }
  if (!isfinite(temp) || temp < 24.5f || temp > 25.5f) {
    printf("host: 25 C came back as %.9g C\n", (double)temp);
    return 1;
  }
  return 0;
}
