// Writes the fixture file that the C host opens: the builder's standard file
// with the sound parameter block (a stored shutter shift of 0), so that the
// curve's ends (AD 10000 and 30000) are the limits of the AD values that
// convert, and a frame rising from AD 10000 in steps of 1.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/file_builder.h"
#include "support/sound_file.h"

namespace irtemp::test {
namespace {

bool writeCHostFile(const std::string& path) {
  std::vector<uint16_t> frame(FRAME_PIXELS);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(10000 + i);
  return standardRadiometricFile(soundValues(), frame).writeTo(path);
}

}  // namespace
}  // namespace irtemp::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  if (!irtemp::test::writeCHostFile(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
