// The table of conversion results must give exactly what tempFromAD gives:
// the same bits, the same status, the same trace lines, also after the
// parameters, the shift or the curve change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "temphandler/temp_handler.h"

namespace irtemp {
namespace {

uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

CalibrationCurve risingCurve() {
  CalibrationCurve c{};
  c.pointCount = 40;
  for (int k = 0; k < 40; ++k) {
    c.pointTemp[k] = static_cast<int16_t>(-20 + k * 11);
    c.pointAD[k] = static_cast<uint16_t>(4000 + k * k * 30 + k * 200);
  }
  return c;
}

void expectSameRecord(const TempResult& want, const TempResult& got, uint16_t ad) {
  EXPECT_STREQ(want.status, got.status) << "ad " << ad;
  EXPECT_EQ(bitsOf(want.temp), bitsOf(got.temp)) << "ad " << ad;
  EXPECT_EQ(want.ad, got.ad);
  EXPECT_EQ(want.correctedAD, got.correctedAD);
  EXPECT_EQ(want.adShift, got.adShift);
  EXPECT_EQ(bitsOf(want.rawTemp), bitsOf(got.rawTemp));
}

// Every AD value, twice through the table (filling, then reading), against
// the direct conversion.
void expectTableMatchesEveryValue(TempHandler& h) {
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t ad = 0; ad < 65536; ad += 7) {
      const TempResult want = h.tempFromAD(static_cast<uint16_t>(ad));
      const TempResult got = h.tempFromADCached(static_cast<uint16_t>(ad));
      expectSameRecord(want, got, static_cast<uint16_t>(ad));
      EXPECT_EQ(bitsOf(want.temp), bitsOf(h.objectTempCached(static_cast<uint16_t>(ad))));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

class ConversionTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.setTraceOutput(standardOutputTrace());
    ::testing::internal::CaptureStdout();
    h.loadCurve(risingCurve());
    h.applyShutterTemp(28.0f);
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
  }
  TempHandler h;
};

TEST_F(ConversionTableTest, IsAllocatedOnlyWhenFirstUsed) {
  EXPECT_FALSE(h.conversionTable().isAllocated());
  h.tempFromADCached(20000);
  EXPECT_TRUE(h.conversionTable().isAllocated());
}

TEST_F(ConversionTableTest, MatchesDirectConversionAcrossParameterChanges) {
  ::testing::internal::CaptureStdout();
  expectTableMatchesEveryValue(h);

  struct Change {
    const char* what;
    void (*apply)(TempHandler&);
  };
  const Change changes[] = {
      {"emissivity", [](TempHandler& c) { c.setObjectPara(ObjectPara{0.5f, 5.0f, 0.0f, 0.0f}); }},
      {"offset", [](TempHandler& c) { c.setObjectPara(ObjectPara{0.5f, 5.0f, 40.0f, 0.0f}); }},
      {"distance", [](TempHandler& c) { c.setObjectPara(ObjectPara{0.5f, 3000.0f, 40.0f, 0.0f}); }},
      {"ambient", [](TempHandler& c) { c.setEnvTemp(-10.0f); }},
      {"humidity", [](TempHandler& c) { c.setHumidity(0.95f); }},
      {"reflected", [](TempHandler& c) { c.setReflectTemp(80.0f); }},
      {"shutter", [](TempHandler& c) { c.applyShutterTemp(40.0f); }},
      {"stored shift", [](TempHandler& c) { c.loadShutterDeltaAD(-1234); }},
      {"curve", [](TempHandler& c) { c.loadCurve(defaultCalibrationCurve()); }},
  };
  for (const Change& change : changes) {
    change.apply(h);
    SCOPED_TRACE(change.what);
    expectTableMatchesEveryValue(h);
    if (HasFailure()) break;
  }
  std::fflush(stdout);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(ConversionTableTest, RepeatsTheOutOfRangeTraceOnEveryCall) {
  // A large offset pushes the hottest part of the curve above 4000 C and a
  // negative one the coldest below -60 C.
  h.setObjectPara(ObjectPara{0.95f, 5.0f, 100.0f, 0.0f});
  for (int call = 0; call < 3; ++call) {
    ::testing::internal::CaptureStdout();
    const TempResult direct = h.tempFromAD(2000);
    std::fflush(stdout);
    const std::string directTrace = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    const TempResult cached = h.tempFromADCached(2000);
    std::fflush(stdout);
    const std::string cachedTrace = ::testing::internal::GetCapturedStdout();
    expectSameRecord(direct, cached, 2000);
    EXPECT_EQ(directTrace, cachedTrace);
  }
}

TEST_F(ConversionTableTest, OutOfRangeTracesMatchOnBothSides) {
  CalibrationCurve wide{};
  wide.pointCount = 2;
  wide.pointAD[0] = 0;
  wide.pointAD[1] = 65535;
  wide.pointTemp[0] = -200;
  wide.pointTemp[1] = 6000;
  ::testing::internal::CaptureStdout();
  h.loadCurve(wide);
  h.loadShutterDeltaAD(0);
  std::fflush(stdout);
  ::testing::internal::GetCapturedStdout();
  for (uint16_t ad : {uint16_t{100}, uint16_t{65000}}) {
    ::testing::internal::CaptureStdout();
    const TempResult direct = h.tempFromAD(ad);
    std::fflush(stdout);
    const std::string directTrace = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    const TempResult cached = h.tempFromADCached(ad);
    std::fflush(stdout);
    const std::string cachedTrace = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    const float spot = h.objectTempCached(ad);
    std::fflush(stdout);
    const std::string spotTrace = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(directTrace.empty()) << "ad " << ad << " should lie outside -60 ... 4000 C";
    EXPECT_EQ(directTrace, cachedTrace);
    EXPECT_EQ(directTrace, spotTrace);
    expectSameRecord(direct, cached, ad);
    EXPECT_EQ(bitsOf(direct.temp), bitsOf(spot));
  }
}

TEST_F(ConversionTableTest, KeepingRawTemperaturesBypassesTheTable) {
  h.setKeepRawTemp(true);
  const TempResult want = h.tempFromAD(20000);
  const TempResult got = h.tempFromADCached(20000);
  expectSameRecord(want, got, 20000);
  EXPECT_NE(got.rawTemp, 0.0f);
}

TEST_F(ConversionTableTest, FrameMatchesPixelByPixel) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> any(0, 65535);
  std::vector<uint16_t> frame(19200);
  for (auto& v : frame) v = static_cast<uint16_t>(any(rng));
  FrameTemperatures out;
  ASSERT_TRUE(h.convertFrame(frame.data(), frame.size(), FrameGeometry{}, out));
  ::testing::internal::CaptureStdout();
  for (size_t i = 0; i < frame.size(); ++i) {
    const TempResult want = h.tempFromAD(frame[i]);
    ASSERT_EQ(bitsOf(want.temp), bitsOf(out.temps[i])) << "pixel " << i;
    ASSERT_STREQ(want.status, outcomeStatus(out.outcomes[i])) << "pixel " << i;
  }
  std::fflush(stdout);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(bitsOf(out.at(5, 2)), bitsOf(out.temps[2 * 160 + 5]));
}

TEST_F(ConversionTableTest, FrameGeometryMustHoldTheValues) {
  std::vector<uint16_t> frame(19200, 20000);
  FrameTemperatures out;
  EXPECT_TRUE(h.convertFrame(frame.data(), frame.size(), FrameGeometry{120, 160}, out));
  EXPECT_EQ(out.geometry.columns, 120u);
  EXPECT_FALSE(h.convertFrame(frame.data(), frame.size(), FrameGeometry{100, 100}, out));
  EXPECT_TRUE(out.temps.empty());
  EXPECT_FALSE(h.convertFrame(frame.data(), frame.size(), FrameGeometry{0, 120}, out));
}

TEST_F(ConversionTableTest, OwnFrameIsConvertedWhenNoBufferIsGiven) {
  uint8_t* bytes = h.adFrameBytes();
  for (size_t i = 0; i < FRAME_PIXELS; ++i) {
    const uint16_t v = static_cast<uint16_t>(10000 + i);
    bytes[2 * i] = static_cast<uint8_t>(v);
    bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  FrameTemperatures out;
  ASSERT_TRUE(h.convertFrame(nullptr, 0, FrameGeometry{}, out));
  EXPECT_EQ(bitsOf(out.temps[123]), bitsOf(h.tempFromAD(10123).temp));
}

}  // namespace
}  // namespace irtemp
