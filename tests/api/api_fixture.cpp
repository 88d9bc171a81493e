/*
 * Builds the inputs of the API tests: encoded parameter values, an AD frame, a complete file and
 * parameter sets. The values and the frame feed the file builder, and ExportHandle opens a file
 * from disk through the exports.
 */
#include "api_fixture.h"

#include "support/capture.h"

namespace irtemp::test {

// Values are in the block's stored encoding: emissivity 95 means 0.95, and temperature 1230 means
// (1230 - 1000) / 10 = 23 C.
ParamBlockValues realisticValues() {
  ParamBlockValues v;
  v.emissivity = 95;
  v.distance = 2;
  v.envTemp = 1230;
  v.humidity = 50;
  v.reflectTemp = 1230;
  v.tempOffset = 1000;
  v.shutterTemp = 1280;
  v.curvePointCount = 30;
  for (int k = 0; k < 30; ++k) {
    v.curveAD[static_cast<size_t>(k)] = static_cast<uint16_t>(9000 + 1800 * k);
    v.curveTemp[static_cast<size_t>(k)] = static_cast<int16_t>(-30 + 15 * k);
  }
  return v;
}

std::vector<uint16_t> spreadFrame() {
  std::vector<uint16_t> frame(FRAME_PIXELS);
  // 3571 shares no factor with 65000, so values repeat only after 65000 pixels; they range from
  // 200 to 65199.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(200 + (i * 3571) % 65000);
  return frame;
}

RadiometricFileBuilder realisticFile(const ParamBlockValues& values, const std::vector<uint16_t>& frame) {
  RadiometricFileBuilder b = standardRadiometricFile(values, frame, {0xFF, 0xD8, 0x01, 0x02, 0x03, 0xFF, 0xD9});
  b.addBlock(2, BLOCK_USERDATA, {7, 8, 9});
  b.addBlock(3, BLOCK_EXTRA, {1, 2, 3, 4, 5});
  return b;
}

// Changes accumulate in p, so the last set keeps the earlier distance, humidity, temperatures and
// offset.
std::vector<Parameters> parameterSets() {
  std::vector<Parameters> sets;
  Parameters p;
  sets.push_back(p);
  p.emissivity = 0.5f;
  sets.push_back(p);
  p.emissivity = 0.98f;
  p.distance = 120.0f;
  p.humidity = 0.95f;
  sets.push_back(p);
  p.ambient = -20.0f;
  p.reflected = 60.0f;
  p.offset = -3.5f;
  sets.push_back(p);
  p.emissivity = 0.01f;
  sets.push_back(p);
  return sets;
}

ExportHandle::ExportHandle(const std::string& path) {
  silenceStdout([&] { m_handle = FPGA_open(path.c_str()); });
}

ExportHandle::~ExportHandle() {
  if (m_handle != nullptr) silenceStdout([&] { FPGA_close(m_handle); });
}

}  // namespace irtemp::test
