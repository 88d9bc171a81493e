/* Opens a radiometric file, reads its frame, picture and user data,
   measures, changes the emissivity and saves a copy with a note; then opens
   the copy to show what it holds. Only irtemp_c.h: nothing is parsed by hand.
   Usage: example IN OUT */
#include <irtemp_c.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Walks through the interface once from end to end: open, read, measure, change the emissivity,
   measure again, save, and open the result. The buffers are sized from the file's width and height
   and serve both measurements. A failure reported here ends the program with 1, and the message
   must be read before another call replaces it. */
static int fail(const char* what, irtemp_status status) {
  fprintf(stderr, "%s: %s: %s\n", what, irtemp_status_text(status), irtemp_error_message());
  return 1;
}

/* The centre pixel and the hottest measured one, under the parameters in use. */
static irtemp_status measure(irtemp_file* file, float* temps, uint8_t* outcomes, size_t n, float* centre,
                             float* hottest) {
  /* The centre rounds down: 160 by 120 pixels give index 60 * 160 + 80 = 9680. */
  const int width = irtemp_width(file), height = irtemp_height(file);
  size_t i;
  irtemp_status status = irtemp_temperatures(file, 0, temps, outcomes, n);
  /* centre and hottest are written only on success. */
  if (status != IRTEMP_OK) return status;
  *centre = temps[(size_t)(height / 2) * (size_t)width + (size_t)(width / 2)];
  *hottest = -273.15f;
  for (i = 0; i < n; ++i) {
    /* Pixels off the curve carry marker values such as 4001 and would win, so only measured ones
       count. Without any, hottest stays at -273.15. */
    if (outcomes[i] == IRTEMP_MEASURED && temps[i] > *hottest) *hottest = temps[i];
  }
  return IRTEMP_OK;
}

int main(int argc, char** argv) {
  static const char note[] = "checked on site";
  irtemp_file* file;
  irtemp_file* copy;
  irtemp_parameters p;
  irtemp_save_options options = IRTEMP_SAVE_OPTIONS_KEEP;
  irtemp_status status;
  const uint8_t *picture, *user_data;
  size_t picture_size, user_data_size, n;
  uint16_t* ad;
  float *temps, centre, hottest;
  uint8_t* outcomes;

  if (argc != 3) {
    fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
    return 2;
  }
  if ((status = irtemp_open(argv[1], &file)) != IRTEMP_OK) return fail(argv[1], status);
  n = (size_t)irtemp_width(file) * (size_t)irtemp_height(file);
  ad = malloc(n * sizeof *ad);
  temps = malloc(n * sizeof *temps);
  outcomes = malloc(n);
  if (ad == NULL || temps == NULL || outcomes == NULL) return 1;

  irtemp_ad_frame(file, 0, ad, n);
  irtemp_picture(file, &picture, &picture_size);
  irtemp_user_data(file, &user_data, &user_data_size);
  printf("%d x %d pixels, %d frame(s), AD %u at the top left, picture %lu bytes, user data %lu bytes\n",
         irtemp_width(file), irtemp_height(file), irtemp_frame_count(file), ad[0], (unsigned long)picture_size,
         (unsigned long)user_data_size);

  if ((status = measure(file, temps, outcomes, n, &centre, &hottest)) != IRTEMP_OK) return fail("measure", status);
  irtemp_get_parameters(file, &p);
  printf("emissivity %.2f: centre %.2f C, hottest %.2f C\n", p.emissivity, centre, hottest);

  /* p still holds the file's other parameters, so setting the whole record changes the emissivity
     alone. */
  p.emissivity = 0.85f;
  if ((status = irtemp_set_parameters(file, &p)) != IRTEMP_OK) return fail("emissivity", status);
  measure(file, temps, outcomes, n, &centre, &hottest);
  printf("emissivity %.2f: centre %.2f C, hottest %.2f C\n", p.emissivity, centre, hottest);

  options.user_data = (const uint8_t*)note;
  /* The length leaves out the closing zero, so the saved note has none. */
  options.user_data_size = strlen(note);
  options.keep_user_data = 0;
  options.write_parameters = 1;
  if ((status = irtemp_save_as(file, argv[2], &options)) != IRTEMP_OK) return fail(argv[2], status);
  irtemp_close(file);

  if ((status = irtemp_open(argv[2], &copy)) != IRTEMP_OK) return fail(argv[2], status);
  irtemp_get_parameters(copy, &p);
  irtemp_user_data(copy, &user_data, &user_data_size);
  /* The precision limits the output to the block's size, as the note has no closing zero. */
  printf("copy: emissivity %.2f, user data \"%.*s\"\n", p.emissivity, (int)user_data_size, (const char*)user_data);
  irtemp_close(copy);
  free(ad);
  free(temps);
  free(outcomes);
  return 0;
}
