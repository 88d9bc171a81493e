/*
 * The C host of the C interface (irtemp_c.h), as a user writes one: the
 * same round trip as host.c (25 degrees C into an AD value and back) and
 * the same two lines printed, so that its result is compared with the
 * exports' host. Fails when the file does not open or the way back does not
 * land within half a degree of 25.
 */
#include <irtemp_c.h>

#include <math.h>
#include <stdio.h>

int main(int argc, char** argv) {
  irtemp_file* file;
  const float want = 25.0f;
  uint16_t ad;
  float temp;
  irtemp_status status;

  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  if ((status = irtemp_open(argv[1], &file)) != IRTEMP_OK) {
    printf("host: %s: %s\n", irtemp_status_text(status), irtemp_error_message());
    return 1;
  }
  status = irtemp_to_ad(file, &want, &ad, 1);
  if (status == IRTEMP_OK) status = irtemp_to_temperature(file, &ad, &temp, NULL, 1);
  irtemp_close(file);
  if (status != IRTEMP_OK) {
    printf("host: %s: %s\n", irtemp_status_text(status), irtemp_error_message());
    return 1;
  }
  printf("host: version %s\n", irtemp_version());
  printf("host: ad %u temperature %.9g\n", (unsigned)ad, (double)temp);
  if (!isfinite(temp) || temp < 24.5f || temp > 25.5f) {
    printf("host: 25 C came back as %.9g C\n", (double)temp);
    return 1;
  }
  return 0;
}
