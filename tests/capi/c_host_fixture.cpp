// Writes the fixture file that the C host opens: the builder's standard file
// with a stored shutter shift of 0, so that the curve's ends (AD 10000 and
// 30000) are the limits of the AD values that convert.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "support/file_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  irtemp::ParamBlockValues values;
  values.shutterShift = 10000;
  std::vector<uint16_t> frame(19200);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(10000 + i);
  if (!irtemp::test::standardRadiometricFile(values, frame).writeTo(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
