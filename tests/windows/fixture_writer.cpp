// Writes the radiometric files of fixture_catalog.h into a directory, for the
// C host. The native build's files are the ones the Windows module is
// compared on, so both platforms read the very same bytes.

#include <cstdio>
#include <string>
#include <vector>

#include "fixture_catalog.h"
#include "radiometric_file/file_layout.h"
#include "support/file_builder.h"

namespace irtemp::test {
namespace {

// AD 0, 3, 6 ... 57597: the frame of every fixture but the binary one.
std::vector<uint16_t> stepsOfThree() {
  std::vector<uint16_t> frame(19200);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 3);
  return frame;
}

std::vector<uint8_t> patternBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = binaryPatternByte(static_cast<uint32_t>(i));
  return bytes;
}

ParamBlockValues withCurve(ParamBlockValues v, const std::vector<uint16_t>& ad, const std::vector<int16_t>& temp) {
  v.curvePointCount = static_cast<uint16_t>(ad.size());
  v.curveAD.fill(0);
  v.curveTemp.fill(0);
  for (size_t k = 0; k < ad.size(); ++k) {
    v.curveAD[k] = ad[k];
    v.curveTemp[k] = temp[k];
  }
  return v;
}

RadiometricFileBuilder standardFile(const ParamBlockValues& v) { return standardRadiometricFile(v, stepsOfThree()); }

ParamBlockValues storedShift() {
  ParamBlockValues v;
  v.shutterShift = 9990;
  return v;
}

ParamBlockValues fieldValues() {
  // Emissivity 0.90, 100 m, ambient 20.0 C, humidity 0.5, reflected 30.0 C,
  // offset 1.5 C, shutter 28.3 C.
  ParamBlockValues v = measurementFields(90, 100, 1200, 50, 1300, 1015, 1283);
  v.word56 = 0xBEEF;
  v.byte58 = 0x5C;
  return withCurve(v, {4000, 9000, 15000, 21000, 27000, 34000, 45000, 60000}, {-40, -10, 10, 30, 60, 100, 250, 600});
}

ParamBlockValues wideCurve() {
  std::vector<uint16_t> ad;
  std::vector<int16_t> temp;
  for (int k = 0; k < 60; ++k) {
    ad.push_back(static_cast<uint16_t>(1000 + k * 1000 + k * k / 6));  // up to 60580
    temp.push_back(static_cast<int16_t>(-40 + k * 34 + k % 3));        // up to 1966 C
  }
  ParamBlockValues v;
  v.shutterTemp = 1330;  // 33.0 C
  return withCurve(v, ad, temp);
}

// First point at 30 C with the given AD value; the shutter at 20 C lies
// below the curve.
ParamBlockValues shutterBelowCurveAt30(uint16_t firstAD) {
  ParamBlockValues v;
  v.shutterTemp = 1200;  // 20.0 C
  return withCurve(v, {firstAD, static_cast<uint16_t>(firstAD + 8000), static_cast<uint16_t>(firstAD + 20000)},
                   {30, 100, 500});
}

RadiometricFileBuilder binaryBytes() {
  ParamBlockValues v = measurementFields(BINARY_EMISSIVITY_BYTE, BINARY_DISTANCE, BINARY_ENV_WORD, BINARY_HUMIDITY_BYTE,
                                         BINARY_REFLECT_WORD, BINARY_OFFSET_WORD, BINARY_SHUTTER_WORD);
  v.word56 = 0x0D0A;
  v.byte58 = 0x1A;
  v.unreadFill = 0x1A;
  v = withCurve(v, {0x0A0D, 0x0D0A, 0x1A0D, 0x1A1A, 0xD0A0}, {-26, 10, 13, 26, 0x0D0A});
  std::vector<uint16_t> frame(19200);
  for (size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<uint16_t>(binaryPatternByte(static_cast<uint32_t>(2 * i)) |
                                     binaryPatternByte(static_cast<uint32_t>(2 * i + 1)) << 8);
  }
  std::vector<uint8_t> block = encodeRadiometricFrame(v, frame);
  // CR LF pairs in front of the first field: a text-mode read folds each
  // pair to LF, so every field behind them would be read from the wrong
  // place (a 0x1A at the very start would instead end the read at once and
  // leave the raw bytes in the buffer).
  for (size_t i = 0; i + 1 < irtemp::ParamBlock::EMISSIVITY; i += 2) {
    block[i] = 0x0D;
    block[i + 1] = 0x0A;
  }
  std::vector<uint8_t> jpeg = patternBytes(BINARY_JPEG_LENGTH);
  jpeg[0] = 0xFF;
  jpeg[1] = 0xD8;
  jpeg[BINARY_JPEG_LENGTH - 2] = 0xFF;
  jpeg[BINARY_JPEG_LENGTH - 1] = 0xD9;
  RadiometricFileBuilder builder;
  builder.setJpeg(jpeg);
  builder.addBlock(1, irtemp::BLOCK_RADIOMETRIC, block);
  for (size_t i = 0; i < irtemp::FILE_HEADER_SIZE; ++i) {
    builder.setHeaderByte(i, binaryPatternByte(static_cast<uint32_t>(i)));
  }
  builder.setFileType(BINARY_FILE_TYPE);
  return builder;
}

RadiometricFileBuilder userData() {
  RadiometricFileBuilder builder = standardFile(ParamBlockValues{});
  builder.addBlock(2, irtemp::BLOCK_USERDATA, std::vector<uint8_t>(USER_DATA_LENGTH, 0x55));
  builder.addBlock(4, irtemp::BLOCK_EXTRA, patternBytes(EXTRA_BLOCK_LENGTH));
  return builder;
}

RadiometricFileBuilder noRadiometric() {
  RadiometricFileBuilder builder;
  builder.addBlock(1, irtemp::BLOCK_EXTRA, patternBytes(EXTRA_BLOCK_LENGTH));
  return builder;
}

int writeFixtures(const std::string& directory) {
  const struct {
    const char* name;
    RadiometricFileBuilder file;
  } fixtures[] = {
      {FIXTURE_STANDARD, standardFile(ParamBlockValues{})},
      {FIXTURE_STORED_SHIFT, standardFile(storedShift())},
      {FIXTURE_FIELD_VALUES, standardFile(fieldValues())},
      {FIXTURE_ZERO_PARAMETERS, standardFile(zeroMeasurementFields())},
      {FIXTURE_WIDE_CURVE, standardFile(wideCurve())},
      {FIXTURE_NAN_SHIFT, standardFile(shutterBelowCurveAt30(32768))},
      {FIXTURE_PLUS_INFINITE_SHIFT, standardFile(shutterBelowCurveAt30(12000))},
      {FIXTURE_MINUS_INFINITE_SHIFT, standardFile(shutterBelowCurveAt30(40000))},
      {FIXTURE_BINARY_BYTES, binaryBytes()},
      {FIXTURE_USER_DATA, userData()},
      {FIXTURE_NO_RADIOMETRIC, noRadiometric()},
  };
  for (const auto& fixture : fixtures) {
    if (!fixture.file.writeTo(directory + fixture.name)) {
      std::fprintf(stderr, "cannot write %s%s\n", directory.c_str(), fixture.name);
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace irtemp::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  return irtemp::test::writeFixtures(std::string(argv[1]) + "/");
}
