// Damaged files through the public header: each is refused, or opens and
// answers exactly as the library promises for it, without leaving a
// descriptor behind.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "capi_support.h"
#include "export_probe.h"
#include "malformed_files.h"

namespace irtemp::test {

// Test names and failure messages show the file's name, not its bytes.
void PrintTo(const MalformedFile& f, std::ostream* os) { *os << f.name; }

namespace {

// The reference files store a shift of 0, so their curve points are the raw
// AD values where the segments meet.
std::vector<uint16_t> curvePoints(const irtemp::ParamBlockValues& v) {
  return std::vector<uint16_t>(v.curveAD.begin(), v.curveAD.end());
}

class MalformedFileTest : public testing::TestWithParam<MalformedFile> {
 protected:
  ScratchDir dir;
};

TEST_P(MalformedFileTest, OpensAsPromised) {
  const MalformedFile& c = GetParam();
  const std::string path = dir.file(c.name + ".ir");
  writeFile(path, c.bytes);
  const int descriptors = openDescriptorCount();

  FileHandle* h = quietOpen(path);
  if (c.outcome == PromisedOutcome::Refused) {
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    return;
  }
  ASSERT_NE(h, nullptr);
  const std::string referencePath = dir.file("reference.ir");
  ASSERT_TRUE(soundFile(c.reference).writeTo(referencePath));
  FileHandle* reference = quietOpen(referencePath);
  ASSERT_NE(reference, nullptr);

  const std::vector<uint16_t> ads = adSpread(curvePoints(c.reference));
  const std::vector<float> temps = temperatureSpread();
  const Readings got = readingsOf(h, ads, temps);
  const Readings want = readingsOf(reference, ads, temps);

  switch (c.outcome) {
    case PromisedOutcome::MeasuresLike:
      EXPECT_EQ(firstDifference(got, want, ads, temps), "");
      break;
    case PromisedOutcome::MeasuresNothing:
      EXPECT_TRUE(sameBits(got.para, want.para));
      for (uint32_t ad = 0; ad <= 65535; ++ad) {
        const float t = getSpotTemp(h, static_cast<uint16_t>(ad));
        ASSERT_TRUE(isOutOfCurveTemp(t)) << "AD " << ad << " gives " << t;
      }
      for (size_t i = 0; i < temps.size(); ++i) {
        EXPECT_TRUE(isOutOfCurveAD(got.ads[i])) << "temperature " << temps[i] << " gives " << got.ads[i];
      }
      break;
    case PromisedOutcome::ConvertsOnlyOneValue:
      EXPECT_TRUE(sameBits(got.para, want.para));
      for (uint32_t ad = 0; ad <= 65535; ++ad) {
        const float t = getSpotTemp(h, static_cast<uint16_t>(ad));
        if (ad == c.onlyAD) {
          EXPECT_TRUE(sameBits(t, getSpotTemp(reference, c.onlyAD))) << t;
        } else {
          ASSERT_TRUE(isOutOfCurveTemp(t)) << "AD " << ad << " gives " << t;
        }
      }
      for (size_t i = 0; i < temps.size(); ++i) {
        EXPECT_TRUE(isOutOfCurveAD(got.ads[i]) || got.ads[i] == c.onlyAD)
            << "temperature " << temps[i] << " gives " << got.ads[i];
      }
      break;
    case PromisedOutcome::Refused:
      break;
  }
  EXPECT_EQ(quietClose(reference), 0);
  EXPECT_EQ(quietClose(h), 0);
  EXPECT_EQ(openDescriptorCount(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFileTest, testing::ValuesIn(malformedFiles()),
                         [](const testing::TestParamInfo<MalformedFile>& info) { return info.param.name; });

const MalformedFile& fileNamed(const std::vector<MalformedFile>& files, const std::string& name) {
  for (const MalformedFile& f : files) {
    if (f.name == name) return f;
  }
  ADD_FAILURE() << "no file " << name;
  return files.front();
}

float decodedTenths(uint16_t word) { return static_cast<float>(word / 10.0 - 100.0); }

// The block of all 0xFF bytes decodes to the largest encodings: emissivity
// and humidity 2.55, 6453.5 C, 65535 m. Its stored shift of 55535 moves only
// the raw AD value 10000 onto the curve's single AD value 65535.
TEST(MalformedFileValues, AnAllOnesBlockReportsTheLargestEncodings) {
  ScratchDir dir;
  const std::vector<MalformedFile> files = malformedFiles();
  const std::string path = dir.file("ff.ir");
  writeFile(path, fileNamed(files, "param_block_all_ff").bytes);
  FileHandle* h = quietOpen(path);
  ASSERT_NE(h, nullptr);

  const IRParaSetup p = getIRParaSetup(h);
  EXPECT_EQ(p.emissivity, static_cast<float>(255 / 100.0));
  EXPECT_EQ(p.envTemp, decodedTenths(0xFFFF));
  EXPECT_EQ(p.humidity, static_cast<float>(255 / 100.0));
  EXPECT_EQ(p.reflectTemp, decodedTenths(0xFFFF));
  EXPECT_EQ(p.distance, 65535.0f);
  EXPECT_EQ(p.tempOffset, decodedTenths(0xFFFF));
  EXPECT_EQ(p.envTemp, 6453.5f);

  for (uint32_t ad = 0; ad <= 65535; ++ad) {
    const float t = getSpotTemp(h, static_cast<uint16_t>(ad));
    if (ad == 10000) {
      EXPECT_FALSE(isOutOfCurveTemp(t)) << t;
      EXPECT_TRUE(std::isfinite(t)) << t;
    } else {
      ASSERT_EQ(t, -4001.0f) << "AD " << ad;
    }
  }
  EXPECT_EQ(quietClose(h), 0);
}

}  // namespace
}  // namespace irtemp::test
