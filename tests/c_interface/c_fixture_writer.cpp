// Writes the files of c_fixtures.h into a directory, for the C interface's
// tests.

#include <cstdio>
#include <string>
#include <vector>

#include "c_fixtures.h"
#include "radiometric_file/file_layout.h"
#include "support/file_builder.h"
#include "support/sound_file.h"

namespace irtemp::test {
namespace {

// The tests in C compute the same bytes from the shared pattern function. The cast there keeps the
// low eight bits: byte 40 is 40 * 7 + 3 = 283, stored as 27.
std::vector<uint8_t> pictureBytes() {
  std::vector<uint8_t> bytes(PICTURE_LENGTH);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = picturePatternByte(i);
  return bytes;
}

std::vector<uint8_t> userDataBytes() {
  std::vector<uint8_t> bytes(USER_DATA_LENGTH);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = userDataPatternByte(i);
  return bytes;
}

// Frame i of the sequence: other parameters and AD values for each.
ParamBlockValues sequenceValues(int i) {
  // Each step moves all four values, so a frame measured with its neighbour's parameters shows up.
  // Frame 0 has emissivity 95 and distance 2, frame 2 has 75 and 8.
  ParamBlockValues v = soundValues();
  v.emissivity = static_cast<uint8_t>(95 - 10 * i);
  v.distance = static_cast<uint16_t>(2 + 3 * i);
  v.envTemp = static_cast<uint16_t>(1200 + 25 * i);
  v.shutterTemp = static_cast<uint16_t>(1250 + 40 * i);
  return v;
}

std::vector<uint16_t> sequenceAd(int i) {
  std::vector<uint16_t> ad = rampFrame();
  // The sum is an int, and the cast brings it back to 16 bits, modulo 65536. Frame 2 gets 1000
  // added.
  for (uint16_t& v : ad) v = static_cast<uint16_t>(v + 500 * i);
  return ad;
}

bool writeAll(const std::string& dir) {
  const std::string at = dir + "/";
  RadiometricFileBuilder sound = soundFile(soundValues(), pictureBytes());
  // Written before the user data are added to the same builder, so the two files differ by that
  // block alone.
  bool ok = sound.writeTo(at + FIXTURE_NO_USER_DATA);
  sound.addBlock(2, BLOCK_USERDATA, userDataBytes());
  // The call stands before && ok, here and below, so an earlier failure does not keep later files
  // from being written.
  ok = sound.writeTo(at + FIXTURE_SOUND) && ok;

  std::vector<uint8_t> cut = soundFile(soundValues(), pictureBytes()).build();
  // Keeps the picture, the 416 bytes of the directory and 20000 bytes of the frame's block, 21416
  // in all.
  cut.resize(PICTURE_LENGTH + 416 + 20000);
  {
    std::FILE* f = std::fopen((at + FIXTURE_CUT).c_str(), "wb");
    ok = f != nullptr && std::fwrite(cut.data(), 1, cut.size(), f) == cut.size() && std::fclose(f) == 0 && ok;
  }

  const std::vector<uint8_t> jpeg = minimalJpeg();
  {
    std::FILE* f = std::fopen((at + FIXTURE_PLAIN_JPEG).c_str(), "wb");
    ok = f != nullptr && std::fwrite(jpeg.data(), 1, jpeg.size(), f) == jpeg.size() && std::fclose(f) == 0 && ok;
  }

  std::vector<uint8_t> frames;
  for (int i = 0; i < SEQUENCE_FRAMES; ++i) {
    const std::vector<uint8_t> frame = encodeRadiometricFrame(sequenceValues(i), sequenceAd(i));
    frames.insert(frames.end(), frame.begin(), frame.end());
    ok = standardRadiometricFile(sequenceValues(i), sequenceAd(i), pictureBytes())
             .writeTo(at + FIXTURE_SEQUENCE_FRAME_FILES[i]) && ok;
  }
  RadiometricFileBuilder sequence;
  // One directory entry spans all the frames, which lie end to end in its block.
  sequence.setJpeg(pictureBytes()).addBlock(1, BLOCK_RADIOMETRIC, frames);
  return sequence.writeTo(at + FIXTURE_SEQUENCE) && ok;
}

}  // namespace
}  // namespace irtemp::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  if (!irtemp::test::writeAll(argv[1])) {
    std::fprintf(stderr, "cannot write the files into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
