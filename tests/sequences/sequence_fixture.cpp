#include "sequence_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace irtemp_test {

using irtemp::NewFrame;
using irtemp::NewRadiometricFile;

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
  if (k % 3 == 1) f.shutterShift = 5 * k;
  const uint16_t ads[] = {8000, 12000, 16000, 20000, 24000, 28000, 32000, 36000};
  const int16_t temps[] = {-20, 0, 25, 50, 90, 140, 200, 280};
  f.curve.pointCount = 8;
  for (int p = 0; p < 8; ++p) {
    f.curve.pointAD[p] = ads[p];
    f.curve.pointTemp[p] = temps[p];
  }
  f.ad.resize(irtemp::FRAME_PIXELS);
  for (size_t i = 0; i < f.ad.size(); ++i) {
    f.ad[i] = static_cast<uint16_t>(6000 + (i * 37 + static_cast<size_t>(k) * 1009) % 32000);
  }
  return f;
}

NewRadiometricFile sequenceFile(int n, size_t jpegLength) {
  NewRadiometricFile file;
  file.jpeg.resize(jpegLength);
  for (size_t i = 0; i < jpegLength; ++i) file.jpeg[i] = static_cast<uint8_t>(0xA0 + i);
  for (int k = 0; k < n; ++k) file.frames.push_back(sequenceFrame(k));
  return file;
}

std::vector<uint8_t> sequenceBytes(int n, size_t jpegLength) {
  irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(sequenceFile(n, jpegLength));
  if (!bytes) throw std::runtime_error("cannot encode the sequence: " + bytes.error().message);
  return std::move(bytes).value();
}

std::vector<uint8_t> oneFrameBytes(int k, size_t jpegLength) {
  NewRadiometricFile file = sequenceFile(0, jpegLength);
  file.frames.push_back(sequenceFrame(k));
  irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(file);
  if (!bytes) throw std::runtime_error("cannot encode frame " + std::to_string(k) + ": " + bytes.error().message);
  return std::move(bytes).value();
}

std::vector<uint8_t> encodedFrame(int k) {
  const std::vector<uint8_t> one = oneFrameBytes(k, 0);
  const auto begin = one.begin() + static_cast<std::ptrdiff_t>(irtemp::DIRECTORY_END);
  return std::vector<uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(irtemp::RADIOMETRIC_FRAME_SIZE));
}

irtemp::RadiometricFile openBytes(const std::vector<uint8_t>& bytes) {
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::fromBytes(bytes);
  if (!file) throw std::runtime_error("the file does not open: " + file.error().message);
  return std::move(file).value();
}

uint32_t bitsOf(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::vector<uint32_t> allTemperatureBits(irtemp::RadiometricFile& file) {
  std::vector<uint32_t> bits(65536);
  for (uint32_t ad = 0; ad < bits.size(); ++ad) bits[ad] = bitsOf(file.temperatureOf(static_cast<uint16_t>(ad)).temp);
  return bits;
}

std::vector<uint32_t> allTemperatureBits(FileHandle* handle) {
  std::vector<uint32_t> bits(65536);
  testing::internal::CaptureStdout();
  for (uint32_t ad = 0; ad < bits.size(); ++ad) bits[ad] = bitsOf(getSpotTemp(handle, static_cast<uint16_t>(ad)));
  testing::internal::GetCapturedStdout();
  return bits;
}

std::vector<float> temperatureSweep() {
  std::vector<float> temps;
  for (int i = 0; i * 0.37 <= 4180.0; ++i) temps.push_back(static_cast<float>(-80.0 + i * 0.37));
  for (float t : {-273.15f, -60.0f, 4000.0f, 1e9f, -1e9f}) temps.push_back(t);
  return temps;
}

std::vector<uint16_t> allAdValues(const irtemp::RadiometricFile& file) {
  std::vector<uint16_t> ads;
  for (float t : temperatureSweep()) ads.push_back(file.adOf(t).ad);
  return ads;
}

std::vector<uint16_t> allAdValues(FileHandle* handle) {
  std::vector<uint16_t> ads;
  testing::internal::CaptureStdout();
  for (float t : temperatureSweep()) ads.push_back(getAD(handle, t));
  testing::internal::GetCapturedStdout();
  return ads;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "irtemp-sequences-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::string path = file(name);
  if (!irtemp::writeFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
  return path;
}

ExportHandle::ExportHandle(const std::string& path) {
  testing::internal::CaptureStdout();
  m_handle = FPGA_open(path.c_str());
  testing::internal::GetCapturedStdout();
}

ExportHandle::~ExportHandle() {
  if (m_handle == nullptr) return;
  testing::internal::CaptureStdout();
  FPGA_close(m_handle);
  testing::internal::GetCapturedStdout();
}

int32_t quietSaveas(FileHandle* handle, const std::string& path, const std::vector<uint8_t>& jpeg,
                    const std::vector<uint8_t>& user) {
  // saveas refuses a NULL pointer even for no bytes.
  static const uint8_t none = 0;
  testing::internal::CaptureStdout();
  const int32_t result = saveas(handle, path.c_str(), jpeg.empty() ? &none : jpeg.data(),
                                static_cast<int32_t>(jpeg.size()), user.empty() ? &none : user.data(),
                                static_cast<int32_t>(user.size()));
  testing::internal::GetCapturedStdout();
  return result;
}

}  // namespace irtemp_test
