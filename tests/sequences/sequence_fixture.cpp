/*
 * Builds numbered test frames, has the API's writer encode them into whole files or bare frame
 * blocks, and measures opened files over fixed sets of inputs. Every frame is computed from its
 * number alone, so a test can call the builder again for the values it expects. The measuring
 * functions come in pairs, one through the API and one through a C handle, which walk the same
 * inputs in the same order so their vectors compare element by element. An encode or open error is
 * thrown with its message.
 */
#include "sequence_fixture.h"

#include <stdexcept>

#include "support/capture.h"

namespace irtemp::test {

NewFrame sequenceFrame(int k) {
  NewFrame f;
  f.parameters.emissivity = k % 2 == 0 ? 0.95f : 0.9f;
  f.parameters.distance = static_cast<float>(2 + k);
  f.parameters.ambient = 20.0f + static_cast<float>(k);
  f.parameters.humidity = 0.5f;
  f.parameters.reflected = 22.5f;
  f.parameters.offset = 0.0f;
  // 28.0, 28.5, 29.0 ... in tenths the block stores exactly.
  f.shutterTemperature = 28.0f + 0.5f * static_cast<float>(k);
  // Frames 1 and 4 store shifts of 5 and 20; frames 0, 2 and 3 keep the default.
  if (k % 3 == 1) f.shutterShift = 5 * k;
  const uint16_t ads[] = {8000, 12000, 16000, 20000, 24000, 28000, 32000, 36000};
  const int16_t temps[] = {-20, 0, 25, 50, 90, 140, 200, 280};
  f.curve.pointCount = 8;
  for (int p = 0; p < 8; ++p) {
    f.curve.pointAD[p] = ads[p];
    f.curve.pointTemp[p] = temps[p];
  }
  f.ad.resize(FRAME_PIXELS);
  for (size_t i = 0; i < f.ad.size(); ++i) {
    // Values stay within 6000 to 37999, so they fit 16 bits and pass both curve ends, 8000 and
    // 36000. Frame 1 starts at 7009 where frame 0 starts at 6000.
    f.ad[i] = static_cast<uint16_t>(6000 + (i * 37 + static_cast<size_t>(k) * 1009) % 32000);
  }
  return f;
}

NewRadiometricFile sequenceFile(int n, size_t jpegLength) {
  NewRadiometricFile file;
  file.jpeg.resize(jpegLength);
  // Filler rather than a real picture; the byte wraps to 0 at i = 96.
  for (size_t i = 0; i < jpegLength; ++i) file.jpeg[i] = static_cast<uint8_t>(0xA0 + i);
  for (int k = 0; k < n; ++k) file.frames.push_back(sequenceFrame(k));
  return file;
}

std::vector<uint8_t> sequenceBytes(int n, size_t jpegLength) {
  Result<std::vector<uint8_t>> bytes = encodeRadiometricFile(sequenceFile(n, jpegLength));
  if (!bytes) throw std::runtime_error("cannot encode the sequence: " + bytes.error().message);
  return std::move(bytes).value();
}

std::vector<uint8_t> oneFrameBytes(int k, size_t jpegLength) {
  // Asking for zero frames gives just the picture, so frame k becomes the file's frame 0.
  NewRadiometricFile file = sequenceFile(0, jpegLength);
  file.frames.push_back(sequenceFrame(k));
  Result<std::vector<uint8_t>> bytes = encodeRadiometricFile(file);
  if (!bytes) throw std::runtime_error("cannot encode frame " + std::to_string(k) + ": " + bytes.error().message);
  return std::move(bytes).value();
}

std::vector<uint8_t> encodedFrame(int k) {
  // With no picture in front, the frame starts exactly at DIRECTORY_END; any other length would
  // shift the slice.
  const std::vector<uint8_t> one = oneFrameBytes(k, 0);
  const auto begin = one.begin() + static_cast<std::ptrdiff_t>(DIRECTORY_END);
  return std::vector<uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(RADIOMETRIC_FRAME_SIZE));
}

std::vector<uint8_t> encodedFrames(int n) {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < n; ++k) {
    const std::vector<uint8_t> f = encodedFrame(k);
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  return bytes;
}

RadiometricFile openBytes(const std::vector<uint8_t>& bytes) {
  Result<RadiometricFile> file = RadiometricFile::fromBytes(bytes);
  if (!file) throw std::runtime_error("the file does not open: " + file.error().message);
  return std::move(file).value();
}

std::vector<uint32_t> allTemperatureBits(RadiometricFile& file) {
  std::vector<uint32_t> bits(65536);
  // The counter is wider than 16 bits because a uint16_t would wrap to 0 after 65535 and never end
  // the loop.
  for (uint32_t ad = 0; ad < bits.size(); ++ad) bits[ad] = bitsOf(file.temperatureOf(static_cast<uint16_t>(ad)).temp);
  return bits;
}

std::vector<uint32_t> allTemperatureBits(FileHandle* handle) {
  std::vector<uint32_t> bits(65536);
  silenceStdout([&] {
    for (uint32_t ad = 0; ad < bits.size(); ++ad) bits[ad] = bitsOf(getSpotTemp(handle, static_cast<uint16_t>(ad)));
  });
  return bits;
}

std::vector<float> temperatureSweep() {
  std::vector<float> temps;
  // Multiplying i each time keeps rounding errors from adding up; the last step, i = 11297, gives
  // about 4099.89.
  for (int i = 0; i * 0.37 <= 4180.0; ++i) temps.push_back(static_cast<float>(-80.0 + i * 0.37));
  for (float t : {-273.15f, -60.0f, 4000.0f, 1e9f, -1e9f}) temps.push_back(t);
  return temps;
}

std::vector<uint16_t> allAdValues(const RadiometricFile& file) {
  std::vector<uint16_t> ads;
  for (float t : temperatureSweep()) ads.push_back(file.adOf(t).ad);
  return ads;
}

std::vector<uint16_t> allAdValues(FileHandle* handle) {
  std::vector<uint16_t> ads;
  silenceStdout([&] {
    for (float t : temperatureSweep()) ads.push_back(getAD(handle, t));
  });
  return ads;
}

int32_t quietSaveas(FileHandle* handle, const std::string& path, const std::vector<uint8_t>& jpeg,
                    const std::vector<uint8_t>& user) {
  // saveas refuses a NULL pointer even for no bytes.
  static const uint8_t none = 0;
  int32_t result = 0;
  silenceStdout([&] {
    // data() of an empty vector may be null, so the address of none stands in, paired with a
    // length of 0.
    result = saveas(handle, path.c_str(), jpeg.empty() ? &none : jpeg.data(), static_cast<int32_t>(jpeg.size()),
                    user.empty() ? &none : user.data(), static_cast<int32_t>(user.size()));
  });
  return result;
}

}  // namespace irtemp::test
