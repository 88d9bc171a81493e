// The table of conversion results must give exactly what tempFromAD gives:
// the same bits, the same status, the same trace lines, also after the
// parameters, the shift or the curve change, whether a value is filled one
// at a time or with a frame in passes, from scratch or from the curve part
// the table kept.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "support/capture.h"
#include "support/numbers.h"
#include "temphandler/conversion_table.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {
namespace {

CalibrationCurve risingCurve() {
  CalibrationCurve c{};
  c.pointCount = 40;
  for (int k = 0; k < 40; ++k) {
    c.pointTemp[k] = static_cast<int16_t>(-20 + k * 11);
    c.pointAD[k] = static_cast<uint16_t>(4000 + k * k * 30 + k * 200);
  }
  return c;
}

// Values converted as one frame through the calculator's table.
struct Converted {
  std::vector<float> temps;
  std::vector<ConversionOutcome> outcomes;
};

Converted convertValues(TempHandler& h, const uint16_t* ad, size_t count) {
  Converted c{std::vector<float>(count), std::vector<ConversionOutcome>(count)};
  h.conversionTable().convert(h, ad, count, c.temps.data(), c.outcomes.data());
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

// All 65536 AD values as one frame through the table, against the
// step-by-step conversion. Returns false at the first difference.
bool frameMatchesEveryValue(TempHandler& h) {
  std::vector<uint16_t> all(65536);
  for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<uint16_t>(v);
  const Converted out = convertValues(h, all.data(), all.size());
  for (size_t v = 0; v < all.size(); ++v) {
    ConversionOutcome want = ConversionOutcome::Ok;
    const float temp = h.objectTempQuietly(static_cast<uint16_t>(v), want);
    if (bitsOf(temp) != bitsOf(out.temps[v]) || want != out.outcomes[v]) {
      ADD_FAILURE() << "ad " << v << ": table " << out.temps[v] << " outcome " << int(out.outcomes[v])
                    << ", conversion " << temp << " outcome " << int(want);
      return false;
    }
  }
  return true;
}

// The same through single conversions (objectTemp, the getSpotTemp path).
bool singlesMatchEveryValue(TempHandler& h) {
  for (uint32_t v = 0; v < 65536; ++v) {
    ConversionOutcome want = ConversionOutcome::Ok;
    ConversionOutcome got = ConversionOutcome::NotYet;
    const float temp = h.objectTempQuietly(static_cast<uint16_t>(v), want);
    const float cached = h.objectTempCached(static_cast<uint16_t>(v), &got);
    if (bitsOf(temp) != bitsOf(cached) || want != got) {
      ADD_FAILURE() << "ad " << v << ": table " << cached << " outcome " << int(got) << ", conversion " << temp
                    << " outcome " << int(want);
      return false;
    }
  }
  return true;
}

// Both ways of filling: a frame first and single values reading what it
// left, then (after the inputs are marked changed again, with the same
// values) single values first and a frame reading them.
void expectBothFillsMatch(TempHandler& h) {
  bool singlesFirst = false;
  {
    StdoutCapture quiet;
    const bool frameFirst = frameMatchesEveryValue(h) && singlesMatchEveryValue(h);
    h.setReflectTemp(h.reflectTemp());
    singlesFirst = frameFirst && singlesMatchEveryValue(h) && frameMatchesEveryValue(h);
  }
  EXPECT_TRUE(singlesFirst);
}

class ConversionTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.setTraceOutput(standardOutputTrace());
    StdoutCapture quiet;
    h.loadCurve(risingCurve());
    h.applyShutterTemp(28.0f);
  }
  TempHandler h;
};

TEST_F(ConversionTableTest, IsAllocatedOnlyWhenFirstUsed) {
  EXPECT_FALSE(h.conversionTable().isAllocated());
  h.tempFromADCached(20000);
  EXPECT_TRUE(h.conversionTable().isAllocated());
}

// One change of a conversion input, as the calculator's setters make it.
struct Change {
  const char* what;
  void (*apply)(TempHandler&);
};

// Each measurement parameter, the shift (also far enough for the shifted
// values to wrap), a balance that leaves nothing for cold objects, and new
// curves, the first one again at the end.
const Change CHANGES[] = {
    {"emissivity", [](TempHandler& c) { c.setObjectPara(ObjectPara{0.5f, 5.0f, 0.0f, 0.0f}); }},
    {"offset", [](TempHandler& c) { c.setObjectPara(ObjectPara{0.5f, 5.0f, 40.0f, 0.0f}); }},
    {"distance", [](TempHandler& c) { c.setObjectPara(ObjectPara{0.5f, 3000.0f, 40.0f, 0.0f}); }},
    {"ambient", [](TempHandler& c) { c.setEnvTemp(-10.0f); }},
    {"humidity", [](TempHandler& c) { c.setHumidity(0.95f); }},
    {"reflected", [](TempHandler& c) { c.setReflectTemp(80.0f); }},
    {"no balance for cold objects",
     [](TempHandler& c) {
       c.setObjectPara(ObjectPara{0.1f, 5.0f, 0.0f, 0.0f});
       c.setReflectTemp(250.0f);
     }},
    {"shutter", [](TempHandler& c) { c.applyShutterTemp(40.0f); }},
    {"stored shift", [](TempHandler& c) { c.loadShutterDeltaAD(-1234); }},
    {"shift past the end", [](TempHandler& c) { c.loadShutterDeltaAD(40000); }},
    {"curve", [](TempHandler& c) { c.loadCurve(defaultCalibrationCurve()); }},
    {"first curve again", [](TempHandler& c) { c.loadCurve(risingCurve()); }},
    {"emissivity on the first curve", [](TempHandler& c) { c.setObjectPara(ObjectPara{0.97f, 2.0f, 0.0f, 0.0f}); }},
};

TEST_F(ConversionTableTest, MatchesDirectConversionAcrossParameterChanges) {
  StdoutCapture quiet;
  expectTableMatchesEveryValue(h);
  for (const Change& change : CHANGES) {
    change.apply(h);
    SCOPED_TRACE(change.what);
    expectTableMatchesEveryValue(h);
    if (HasFailure()) break;
  }
}

TEST_F(ConversionTableTest, EveryValueMatchesAfterEachChangeThroughFramesAndSingles) {
  expectBothFillsMatch(h);
  for (const Change& change : CHANGES) {
    silenceStdout([&] { change.apply(h); });
    SCOPED_TRACE(change.what);
    expectBothFillsMatch(h);
    if (HasFailure()) break;
  }
}

TEST_F(ConversionTableTest, RepeatsTheOutOfRangeTraceOnEveryCall) {
  // A large offset pushes the hottest part of the curve above 4000 C and a
  // negative one the coldest below -60 C.
  h.setObjectPara(ObjectPara{0.95f, 5.0f, 100.0f, 0.0f});
  for (int call = 0; call < 3; ++call) {
    StdoutCapture directOutput;
    const TempResult direct = h.tempFromAD(2000);
    const std::string directTrace = directOutput.text();
    StdoutCapture cachedOutput;
    const TempResult cached = h.tempFromADCached(2000);
    const std::string cachedTrace = cachedOutput.text();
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
  silenceStdout([&] {
    h.loadCurve(wide);
    h.loadShutterDeltaAD(0);
  });
  for (uint16_t ad : {uint16_t{100}, uint16_t{65000}}) {
    StdoutCapture directOutput;
    const TempResult direct = h.tempFromAD(ad);
    const std::string directTrace = directOutput.text();
    StdoutCapture cachedOutput;
    const TempResult cached = h.tempFromADCached(ad);
    const std::string cachedTrace = cachedOutput.text();
    StdoutCapture spotOutput;
    const float spot = h.objectTempCached(ad);
    const std::string spotTrace = spotOutput.text();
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
  const Converted out = convertValues(h, frame.data(), frame.size());
  {
    StdoutCapture quiet;
    for (size_t i = 0; i < frame.size(); ++i) {
      const TempResult want = h.tempFromAD(frame[i]);
      ASSERT_EQ(bitsOf(want.temp), bitsOf(out.temps[i])) << "pixel " << i;
      ASSERT_STREQ(want.status, outcomeStatus(out.outcomes[i])) << "pixel " << i;
    }
  }
}

// The table keeps its results while the inputs they depend on stay the
// same: a setter called with the values in use (as a repeated call with the
// same overrides makes) converts nothing again; a real change converts the
// frame again, and a frame after it first gets the values of the frame
// before converted again (a frame of new values as well as one of the same
// values gets exactly the conversion's results).
TEST_F(ConversionTableTest, KeepsResultsForTheSameInputsAndRefillsTheFrameBeforeAfterAChange) {
  std::vector<uint16_t> frame;
  for (int i = 0; i < 19200; ++i) frame.push_back(static_cast<uint16_t>(9000 + (i * 37) % 300));
  const auto expectMatches = [&h = h](const std::vector<uint16_t>& values, const char* when) {
    const Converted out = convertValues(h, values.data(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      ConversionOutcome want = ConversionOutcome::Ok;
      const float temp = h.objectTempQuietly(values[i], want);
      ASSERT_TRUE(bitsOf(temp) == bitsOf(out.temps[i]) && want == out.outcomes[i]) << when << ", ad " << values[i];
    }
  };
  expectMatches(frame, "first frame");
  const uint64_t first = h.conversionTable().filledValues();
  EXPECT_EQ(first, 300u);

  const ObjectPara object = h.objectPara();
  h.setObjectPara(object);
  h.setEnvTemp(h.envTemp());
  h.setHumidity(h.humidity());
  h.setReflectTemp(h.reflectTemp());
  expectMatches(frame, "the same values set again");
  EXPECT_EQ(h.conversionTable().filledValues(), first);

  h.setReflectTemp(h.reflectTemp() + 3.0f);
  std::vector<uint16_t> wider = frame;
  for (int i = 0; i < 40; ++i) wider.push_back(static_cast<uint16_t>(12000 + i));
  expectMatches(wider, "after a change, the frame before and 40 new values");
  EXPECT_EQ(h.conversionTable().filledValues(), first + 340);

  h.setEnvTemp(h.envTemp() + 1.0f);
  const std::vector<uint16_t> other(100, 15000);
  expectMatches(other, "after a change, a frame of one new value");
  expectMatches(wider, "the frame before, converted again with the frame of one value");
  EXPECT_EQ(h.conversionTable().filledValues(), first + 340 + 341);
}

// A frame whose shifted values wrap past 65535: the refill after a change
// reads its set in the order of the AD values, in which the shifted values
// jump back once, also after a new shift, when the curve temperatures of
// some are not kept.
TEST_F(ConversionTableTest, RefillsAFrameWhoseShiftedValuesWrap) {
  h.loadShutterDeltaAD(10000);
  std::vector<uint16_t> frame;
  for (int i = 0; i < 6000; ++i) frame.push_back(static_cast<uint16_t>(64000 + (i * 7919) % 2600));  // wraps at 1536
  for (int change = 0; change < 6; ++change) {
    const Converted out = convertValues(h, frame.data(), frame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
      ConversionOutcome want = ConversionOutcome::Ok;
      const float temp = h.objectTempQuietly(frame[i], want);
      ASSERT_TRUE(bitsOf(temp) == bitsOf(out.temps[i]) && want == out.outcomes[i])
          << "change " << change << ", ad " << frame[i];
    }
    // A new parameter, then a new shift: the values' curve temperatures
    // are kept, then partly found again.
    if (change % 2 == 0) h.setEnvTemp(change % 4 == 0 ? 35.0f : 5.0f);
    if (change % 2 == 1) h.loadShutterDeltaAD(10000 - 40 * change);
  }
}

// A frame whose values lie close together has every value of its span
// converted (the span being at most half its pixels), the values it lacks
// between them too, and the values the table held already left as they
// are; a frame with a value far off is searched pixel by pixel. Either
// way every pixel and every value of the span match the conversion.
TEST_F(ConversionTableTest, FramesOfCloseValuesConvertTheirSpanAndOthersTheirValues) {
  struct Case {
    const char* name;
    int32_t shift;
    uint16_t first;
    uint16_t stride;   // between the frame's values
    uint16_t outlier;  // a pixel far off (0: none)
    int heldBefore;    // values converted one by one before the frame
    uint64_t filled;   // the values the frame converts with vector code
    uint64_t found;    // and without (its missing values alone)
  };
  const Case cases[] = {
      {"close values, a fresh table", 0, 9000, 3, 0, 0, 598, 200},
      {"close values, some held", 0, 9000, 3, 0, 50, 598 - 50, 150},
      {"close values, shifted", -2500, 11500, 2, 0, 0, 399, 200},
      {"a value far off", 0, 9000, 3, 30000, 0, 201, 201},
  };
  for (const Case& c : cases) {
    TempHandler t;
    t.setTraceOutput(standardOutputTrace());
    StdoutCapture quiet;
    t.loadCurve(risingCurve());
    t.loadShutterDeltaAD(c.shift);
    std::vector<uint16_t> frame;
    for (int i = 0; i < 4000; ++i) frame.push_back(static_cast<uint16_t>(c.first + c.stride * (i % 200)));
    if (c.outlier != 0) frame[1234] = c.outlier;
    for (int k = 0; k < c.heldBefore; ++k) t.objectTempCached(static_cast<uint16_t>(c.first + c.stride * k));
    const uint64_t before = t.conversionTable().filledValues();
    const Converted out = convertValues(t, frame.data(), frame.size());
    const bool vectors = t.conversionTable().kernel() != BalanceKernel::Exact;
    EXPECT_EQ(t.conversionTable().filledValues() - before, vectors ? c.filled : c.found) << c.name;
    for (size_t i = 0; i < frame.size(); ++i) {
      ConversionOutcome want = ConversionOutcome::Ok;
      const float temp = t.objectTempQuietly(frame[i], want);
      ASSERT_TRUE(bitsOf(temp) == bitsOf(out.temps[i]) && want == out.outcomes[i]) << c.name << ", ad " << frame[i];
    }
    // Every value of the span, held or not, one at a time.
    for (uint32_t v = c.first; v < c.first + 200u * c.stride; ++v) {
      ConversionOutcome want = ConversionOutcome::Ok, got = ConversionOutcome::NotYet;
      const float temp = t.objectTempQuietly(static_cast<uint16_t>(v), want);
      ASSERT_EQ(bitsOf(temp), bitsOf(t.objectTempCached(static_cast<uint16_t>(v), &got))) << c.name << ", ad " << v;
      ASSERT_EQ(want, got) << c.name << ", ad " << v;
    }
    // After a change the values of the span come back first, and the frame
    // again matches.
    t.setEnvTemp(t.envTemp() + 4.0f);
    const Converted again = convertValues(t, frame.data(), frame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
      ConversionOutcome want = ConversionOutcome::Ok;
      const float temp = t.objectTempQuietly(frame[i], want);
      ASSERT_TRUE(bitsOf(temp) == bitsOf(again.temps[i]) && want == again.outcomes[i])
          << c.name << ", after a change, ad " << frame[i];
    }
  }
}

// ---------------------------------------------------------------- curves

// A curve as setCurve takes it: the AD range as given, not derived from the
// points as loadCurve derives it.
struct CurveCase {
  const char* name;
  CalibrationCurve curve;
  bool rangeAsGiven;  // install with setCurve, minAD and maxAD as set here
  int32_t shift;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

// The points given; count, when not negative, is stored instead of theirs.
CalibrationCurve curveOf(std::initializer_list<std::pair<uint16_t, int16_t>> points, int count = -1) {
  CalibrationCurve c{};
  int k = 0;
  for (const auto& p : points) {
    c.pointAD[k] = p.first;
    c.pointTemp[k] = p.second;
    ++k;
  }
  c.pointCount = static_cast<uint16_t>(count >= 0 ? count : k);
  return c;
}

CalibrationCurve withRange(CalibrationCurve c, uint16_t minAD, uint16_t maxAD) {
  c.minAD = minAD;
  c.maxAD = maxAD;
  return c;
}

CalibrationCurve sixtyFivePoints() {
  CalibrationCurve c{};
  for (int k = 0; k < CURVE_MAX_POINTS; ++k) {
    c.pointAD[k] = static_cast<uint16_t>(1000 + k * 1000);
    c.pointTemp[k] = static_cast<int16_t>(-30 + k * 9);
  }
  c.pointCount = 65;  // more than the arrays hold: read as 60
  return c;
}

const CurveCase CURVES[] = {
    {"forty_rising_points", risingCurve(), false, 0},
    {"default_two_points", defaultCalibrationCurve(), false, 0},
    {"default_shifted_down", defaultCalibrationCurve(), false, -30000},
    {"repeated_ad_and_temperature", curveOf({{5000, 0}, {9000, 20}, {9000, 25}, {14000, 25}, {14000, 25}, {30000, 90}}),
     false, 1500},
    {"descending_unusable", curveOf({{30000, 10}, {20000, 20}, {40000, 30}}), false, 0},
    {"no_points", curveOf({{20000, 10}}, 0), false, 0},
    {"one_point", curveOf({{20000, 36}}), false, 0},
    {"range_wider_than_points", withRange(curveOf({{10000, 0}, {20000, 40}, {30000, 100}}), 2000, 50000), true, 0},
    {"range_narrower_than_points", withRange(curveOf({{10000, 0}, {20000, 40}, {30000, 100}}), 15000, 25000), true,
     -700},
    {"range_outside_points", withRange(curveOf({{10000, 0}, {20000, 40}}), 40000, 60000), true, 0},
    {"points_at_both_ends", curveOf({{0, -200}, {65535, 6000}}), false, 0},
    {"count_above_sixty", sixtyFivePoints(), false, 333},
};

class TableOverCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(TableOverCurve, EveryValueMatchesTheConversion) {
  const CurveCase& c = GetParam();
  TempHandler h;
  if (c.rangeAsGiven) {
    h.setCurve(c.curve);
  } else {
    h.loadCurve(c.curve);
  }
  h.loadShutterDeltaAD(c.shift);
  expectBothFillsMatch(h);
  // The same curve after a parameter change: the curve parts are reused.
  h.setObjectPara(ObjectPara{0.6f, 10.0f, -5.0f, 0.0f});
  expectBothFillsMatch(h);
}

INSTANTIATE_TEST_SUITE_P(Curves, TableOverCurve, ::testing::ValuesIn(CURVES),
                         [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- epochs

// Results carry the epoch of their inputs in a few bits, and curve parts the
// epoch of their curve: after as many changes as those bits count, an old
// result must not read as a new one. Two parameter sets (or two curves) in
// turn, far more often than the epochs count. Round r converts the values
// of set r % sets only, so a value converted in one round is next converted
// with the other parameter set, a whole cycle of epochs later.
void expectSetMatches(TempHandler& h, int round, int sets) {
  const int set = round % sets;
  const uint16_t values[] = {static_cast<uint16_t>(4000 + set * 50), static_cast<uint16_t>(4025 + set * 50)};
  const Converted out = convertValues(h, values, 1);
  ConversionOutcome want = ConversionOutcome::Ok;
  const float first = h.objectTempQuietly(values[0], want);
  ASSERT_EQ(bitsOf(first), bitsOf(out.temps[0])) << "round " << round << ", ad " << values[0];
  ASSERT_EQ(want, out.outcomes[0]) << "round " << round;
  ConversionOutcome single = ConversionOutcome::NotYet;
  const float second = h.objectTempQuietly(values[1], want);
  ASSERT_EQ(bitsOf(second), bitsOf(h.objectTempCached(values[1], &single))) << "round " << round << ", ad " << values[1];
  ASSERT_EQ(want, single) << "round " << round;
}

TEST(ConversionTableEpochs, ManyParameterChangesNeverServeAnOldResult) {
  TempHandler h;
  h.loadCurve(risingCurve());
  for (int round = 0; round < 200; ++round) {
    h.setEnvTemp(round % 2 == 0 ? 10.0f : 30.0f);
    expectSetMatches(h, round, 31);
    if (::testing::Test::HasFatalFailure()) break;
  }
}

TEST(ConversionTableEpochs, ManyCurveChangesNeverServeAnOldCurvePart) {
  TempHandler h;
  CalibrationCurve warmer = risingCurve();
  for (int k = 0; k < 40; ++k) warmer.pointTemp[k] = static_cast<int16_t>(warmer.pointTemp[k] + 7);
  for (int round = 0; round < 1100; ++round) {
    h.loadCurve(round % 2 == 0 ? risingCurve() : warmer);
    h.loadShutterDeltaAD(0);
    expectSetMatches(h, round, 255);
    if (::testing::Test::HasFatalFailure()) break;
  }
}

// A closed file's table memory is taken by the next table the process
// makes, marks and curve parts as they were: the new table must never read
// them as its own. Each round opens a new calculator with the other curve,
// another ambient temperature and another shift, over the same AD values,
// for more rounds than the epochs of either kind count.
TEST(ConversionTableEpochs, ATableMadeAfterAnotherClosedNeverServesItsResults) {
  CalibrationCurve warmer = risingCurve();
  for (int k = 0; k < 40; ++k) warmer.pointTemp[k] = static_cast<int16_t>(warmer.pointTemp[k] + 7);
  std::vector<uint16_t> values(300);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>(5000 + 3 * i);
  for (int round = 0; round < 600; ++round) {
    TempHandler h;
    h.loadCurve(round % 2 == 0 ? risingCurve() : warmer);
    h.loadShutterDeltaAD(round % 3 == 0 ? 0 : 40);
    h.setEnvTemp(round % 5 == 0 ? 10.0f : 30.0f);
    const Converted out = convertValues(h, values.data(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      ConversionOutcome want = ConversionOutcome::Ok;
      const float temp = h.objectTempQuietly(values[i], want);
      ASSERT_EQ(bitsOf(temp), bitsOf(out.temps[i])) << "round " << round << ", ad " << values[i];
      ASSERT_EQ(want, out.outcomes[i]) << "round " << round << ", ad " << values[i];
    }
    // A value the frame did not hold, one at a time.
    ConversionOutcome want = ConversionOutcome::Ok;
    ConversionOutcome single = ConversionOutcome::NotYet;
    const float temp = h.objectTempQuietly(values[0] + 1, want);
    ASSERT_EQ(bitsOf(temp), bitsOf(h.objectTempCached(values[0] + 1, &single))) << "round " << round;
    ASSERT_EQ(want, single) << "round " << round;
  }
}

// ---------------------------------------------------------------- curve parts

// Every curve temperature of two curves (all 65536 AD values on the default
// curve, the sample-like rising one) and the pow() result of its balance
// term survive the one-word encoding bit for bit.
TEST(CurvePartWord, KeepsEveryCurveTemperatureAndPowResultBitForBit) {
  TempHandler h;
  const CalibrationCurve curves[] = {defaultCalibrationCurve(), risingCurve(), curveOf({{0, -200}, {65535, 6000}})};
  for (const CalibrationCurve& curve : curves) {
    h.loadCurve(curve);
    for (uint32_t v = 0; v < 65536; ++v) {
      float curveTemp = 0.0f;
      if (h.curveTemperature(static_cast<uint16_t>(v), curveTemp) != ConversionOutcome::Ok) continue;
      const double fourth = RadiometricCalculator::curveFourthPower(curveTemp);
      uint64_t word = 0;
      ASSERT_TRUE(CurvePartWord::encode(200, static_cast<uint16_t>(v), curveTemp, fourth, word)) << "ad " << v;
      ASSERT_TRUE(CurvePartWord::holds(word, 200, static_cast<uint16_t>(v)));
      ASSERT_FALSE(CurvePartWord::holds(word, 201, static_cast<uint16_t>(v)));
      ASSERT_FALSE(CurvePartWord::holds(word, 200, static_cast<uint16_t>(v ^ 1)));
      ASSERT_EQ(bitsOf(curveTemp), bitsOf(CurvePartWord::curveTemp(word))) << "ad " << v;
      const double back = CurvePartWord::fourth(word);
      ASSERT_EQ(0, std::memcmp(&fourth, &back, sizeof back)) << "ad " << v << ": " << fourth << " became " << back;
    }
  }
}

TEST(CurvePartWord, RefusesWhatItCannotRebuild) {
  uint64_t word = 0;
  const double exact = RadiometricCalculator::curveFourthPower(36.6f);
  EXPECT_TRUE(CurvePartWord::encode(1, 20000, 36.6f, exact, word));
  EXPECT_FALSE(CurvePartWord::encode(1, 20000, 36.6f, exact * 1.0001, word));  // far more than a byte of units
  EXPECT_FALSE(CurvePartWord::encode(1, 20000, 36.6f, -exact, word));
  EXPECT_FALSE(CurvePartWord::encode(1, 20000, 36.6f, std::numeric_limits<double>::infinity(), word));
  EXPECT_FALSE(CurvePartWord::encode(1, 20000, 36.6f, std::numeric_limits<double>::quiet_NaN(), word));
  EXPECT_FALSE(CurvePartWord::encode(1, 20000, std::numeric_limits<float>::quiet_NaN(), exact, word));
}

TEST(ConversionTableSize, StaysWithinHalfAMebibytePerFile) {
  EXPECT_LE(ConversionTable::allocatedBytes(), size_t{512} * 1024);
}

}  // namespace
}  // namespace irtemp::test
