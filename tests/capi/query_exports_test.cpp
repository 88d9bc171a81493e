// getSpotTemp, getAD, getIRParaSetup and setIRParaSetup on open files: the
// exports hand out exactly what the file's calculator computes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "capi_support.h"

namespace irtemp::test {
namespace {

// Around the curve's points (AD 10000, 20000, 30000) for a file with a
// small shift, and far beyond them for the large shift computed from a
// shutter temperature.
const uint16_t AD_VALUES[] = {0,     1,     9999,  10000, 10001, 12345, 15000, 19999, 20000, 20001, 25000,
                              29999, 30000, 30001, 33000, 38000, 40000, 43000, 43769, 50000, 65535};
const float TEMPS[] = {-100.0f, -60.0f, -59.9f, -20.0f, 0.0f, 6.106496f, 25.0f, 29.75583f, 30.0f, 80.0f,
                       116.669f, 120.0f, 200.0f, 4000.0f, 4000.1f, 5000.0f, std::numeric_limits<float>::quiet_NaN()};

// A file open through the exports, closed at the end.
class OpenFile {
 public:
  OpenFile(const ScratchDir& dir, const irtemp::ParamBlockValues& values, const std::string& name = "q.ir") {
    const std::string path = dir.file(name);
    EXPECT_TRUE(markedFile(values).writeTo(path));
    StdoutCapture quiet;
    m_handle = FPGA_open(path.c_str());
  }
  ~OpenFile() {
    StdoutCapture quiet;
    FPGA_close(m_handle);
  }
  FileHandle* handle() const { return m_handle; }

 private:
  FileHandle* m_handle = nullptr;
};

void set(FileHandle* h, const IRParaSetup& p) {
  StdoutCapture quiet;
  setIRParaSetup(h, p);
}

// Every AD value and temperature of the tables converts through the export
// exactly as through the reference calculator.
void expectSameConversions(FileHandle* h, const irtemp::TempHandler& reference) {
  for (uint16_t ad : AD_VALUES) {
    StdoutCapture quiet;  // out-of-range results print a line
    const float got = getSpotTemp(h, ad);
    const float want = reference.tempFromAD(ad).temp;
    quiet.text();
    EXPECT_TRUE(sameBits(got, want)) << "AD " << ad << ": " << got << " != " << want;
  }
  for (float t : TEMPS) {
    StdoutCapture quiet;
    const uint16_t got = getAD(h, t);
    const uint16_t want = reference.adFromTemp(t).ad;
    quiet.text();
    EXPECT_EQ(got, want) << "temperature " << t;
  }
}

struct FileCase {
  const char* name;
  irtemp::ParamBlockValues values;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileConversionTest : public testing::TestWithParam<FileCase> {};

TEST_P(FileConversionTest, ExportsConvertAsTheFilesCalculator) {
  ScratchDir dir;
  OpenFile file(dir, GetParam().values);
  ASSERT_NE(file.handle(), nullptr);
  ReferenceCalculator reference(GetParam().values);
  expectSameConversions(file.handle(), reference.handler);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileConversionTest,
    testing::Values(FileCase{"Sample", soundValues()}, FileCase{"ComputedShift", {}},
                    FileCase{"FarAndHumid", measurementFields(80, 300, 1300, 90, 1200, 1015, 1300, 0)},
                    FileCase{"StoredShift", measurementFields(95, 5, 1250, 60, 1250, 1000, 1250, 10150)},
                    FileCase{"WarmShutter", measurementFields(70, 20, 1100, 40, 1400, 985, 1450, 0)},
                    FileCase{"RefusedObjectPara", measurementFields(0, 0, 1000, 0, 1000, 0, 1000, 0)}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Values that follow from the file alone, without the reference: the curve
// of the default block runs from AD 10000 to 30000, and a stored shift of 0
// leaves the AD values as they are.
TEST(QueryExports, OutOfRangeValuesComeBackAsTheirMarkers) {
  ScratchDir dir;
  OpenFile file(dir, measurementFields(95, 5, 1250, 60, 1250, 1000, 1250, 10000));
  ASSERT_NE(file.handle(), nullptr);
  EXPECT_EQ(getSpotTemp(file.handle(), 9999), IRTEMP_TEMP_BELOW_CURVE);
  EXPECT_EQ(getSpotTemp(file.handle(), 30001), IRTEMP_TEMP_ABOVE_CURVE);
  EXPECT_EQ(getAD(file.handle(), 5000.0f), 0);
  EXPECT_EQ(getAD(file.handle(), -61.0f), 0);
  EXPECT_EQ(getAD(file.handle(), std::numeric_limits<float>::quiet_NaN()), 0);
  // Inside the curve, a temperature converts back to within one AD unit.
  for (uint16_t ad : {10500, 15000, 20000, 29500}) {
    const float t = getSpotTemp(file.handle(), ad);
    EXPECT_NEAR(getAD(file.handle(), t), ad, 1) << ad;
  }
}

TEST(QueryExports, ParametersAfterOpeningAreTheDecodedBlockValues) {
  ScratchDir dir;
  OpenFile standard(dir, soundValues(), "a.ir");
  const IRParaSetup p = getIRParaSetup(standard.handle());
  EXPECT_TRUE(sameBits(p, IRParaSetup{0.95f, 25.0f, 0.6f, 25.0f, 5.0f, 0.0f, 0.0f, 0.0f}));

  // Decoded values are reported even when the calculator refused them.
  OpenFile zeros(dir, measurementFields(0, 0, 0, 0, 0, 0, 1250, 0), "b.ir");
  EXPECT_TRUE(sameBits(getIRParaSetup(zeros.handle()), IRParaSetup{0.0f, -100.0f, 0.0f, -100.0f, 0.0f, -100.0f, 0, 0}));
}

TEST(QueryExports, SetThenGetReturnsTheEightValuesBitForBit) {
  ScratchDir dir;
  OpenFile file(dir, soundValues());
  ASSERT_NE(file.handle(), nullptr);
  const IRParaSetup records[] = {
      {0.8f, 30.0f, 0.5f, 35.0f, 10.0f, 1.5f, 123.25f, -7.0f},
      {2.0f, 26.0f, 0.7f, 20.0f, 5.0f, 0.0f, 0.0f, 0.0f},
      {0.95f, 25.0f, 0.6f, 25.0f, 5.0f, 0.0f, -0.0f, 1e-45f},
      {0.5f, -300.0f, 3.0f, 9999.0f, -1.0f, 200.0f, floatFromBits(0x7fc12345u), floatFromBits(0xff800000u)},
  };
  for (const IRParaSetup& r : records) {
    set(file.handle(), r);
    EXPECT_TRUE(sameBits(getIRParaSetup(file.handle()), r)) << "emissivity " << r.emissivity;
  }
}

// Emissivity 2.0 is refused together with distance and offset; ambient,
// reflected temperature and humidity take effect; the record reports all
// eight values as given.
TEST(QueryExports, ARefusedEmissivityKeepsTheOldObjectParametersOnly) {
  ScratchDir dir;
  OpenFile file(dir, soundValues());
  ASSERT_NE(file.handle(), nullptr);
  const IRParaSetup given = {2.0f, 31.0f, 0.45f, 40.0f, 50.0f, 3.0f, 1.0f, 2.0f};
  set(file.handle(), given);
  EXPECT_TRUE(sameBits(getIRParaSetup(file.handle()), given));

  ReferenceCalculator reference(soundValues());
  reference.handler.setEnvTemp(31.0f);
  reference.handler.setReflectTemp(40.0f);
  reference.handler.setHumidity(0.45f);
  expectSameConversions(file.handle(), reference.handler);
  EXPECT_NE(getSpotTemp(file.handle(), 25000), ReferenceCalculator(soundValues()).handler.tempFromAD(25000).temp);
}

TEST(QueryExports, AnAcceptedRecordChangesEveryParameter) {
  ScratchDir dir;
  OpenFile file(dir, soundValues());
  ASSERT_NE(file.handle(), nullptr);
  const IRParaSetup given = {0.7f, 28.0f, 0.8f, 45.0f, 80.0f, -2.5f, 0.0f, 0.0f};
  set(file.handle(), given);

  ReferenceCalculator reference(soundValues());
  irtemp::ObjectPara object;
  object.emissivity = 0.7f;
  object.distance = 80.0f;
  object.tempOffset = -2.5f;
  ASSERT_TRUE(reference.handler.setObjectPara(object));
  reference.handler.setEnvTemp(28.0f);
  reference.handler.setReflectTemp(45.0f);
  reference.handler.setHumidity(0.8f);
  expectSameConversions(file.handle(), reference.handler);

  // Setting the same record again changes no result.
  const float before = getSpotTemp(file.handle(), 21000);
  set(file.handle(), given);
  EXPECT_TRUE(sameBits(getSpotTemp(file.handle(), 21000), before));
}

// Reading the parameters or converting changes nothing.
TEST(QueryExports, QueriesLeaveTheCalculatorAsItWas) {
  ScratchDir dir;
  OpenFile file(dir, measurementFields(85, 12, 1280, 55, 1300, 1005, 1270, 0));
  ASSERT_NE(file.handle(), nullptr);
  const IRParaSetup p = getIRParaSetup(file.handle());
  const float t = getSpotTemp(file.handle(), 17000);
  for (int k = 0; k < 3; ++k) {
    getAD(file.handle(), 50.0f);
    getSpotTemp(file.handle(), 12000);
  }
  EXPECT_TRUE(sameBits(getIRParaSetup(file.handle()), p));
  EXPECT_TRUE(sameBits(getSpotTemp(file.handle(), 17000), t));
}

}  // namespace
}  // namespace irtemp::test
